// A fuzz target's own function, without a fuzzing engine, on the target's
// seed corpus and on every input kept from its findings, so that a fault found
// once stays fixed in both test passes.
#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

int RunTarget(const std::string& bytes)
{
    return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                  bytes.size());
}

class Replay : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (LLVMFuzzerInitialize != nullptr) {
            int argc = 0;
            char** argv = nullptr;
            ASSERT_EQ(LLVMFuzzerInitialize(&argc, &argv), 0);
        }
    }
};

TEST_F(Replay, SeedCorpus)
{
    const std::string target = FUZZ_TARGET;
    const std::vector<fuzz_seeds::Seed> seeds = target == "tools"  ? fuzz_seeds::ToolSeeds()
                                                : target == "exif" ? fuzz_seeds::ExifSeeds()
                                                                   : fuzz_seeds::ImageSeeds();
    ASSERT_GT(seeds.size(), 5u);
    for (const fuzz_seeds::Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        EXPECT_EQ(RunTarget(seed.bytes), 0);
    }
}

#ifdef FUZZ_REGRESSIONS
std::vector<std::string> FilesIn(const std::string& dir)
{
    std::vector<std::string> files;
    if (DIR* listing = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(listing))
            if (entry->d_name[0] != '.')
                files.push_back(dir + "/" + entry->d_name);
        closedir(listing);
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(Replay, KeptFindings)
{
    // FUZZ_REGRESSIONS: the folders that held kept inputs when the build was
    // configured, separated by ';' (the header and orientation readers also
    // take the open procedure's files).
    std::vector<std::string> files;
    std::string folders = FUZZ_REGRESSIONS;
    for (std::size_t end; !folders.empty(); folders.erase(0, end + 1)) {
        end = std::min(folders.find(';'), folders.size());
        const std::vector<std::string> kept = FilesIn(folders.substr(0, end));
        files.insert(files.end(), kept.begin(), kept.end());
    }
    ASSERT_FALSE(files.empty()) << "no findings kept in " << FUZZ_REGRESSIONS;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good());
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(RunTarget(bytes), 0);
    }
}
#endif

}  // namespace
