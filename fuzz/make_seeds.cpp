// Writes the seed corpora: make_seeds DIR writes DIR/header, DIR/open (the
// image seeds), DIR/tools and DIR/exif, one file a seed.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include <wx/init.h>

#include "fuzz/seeds.h"

namespace {

// Stops at the first file that cannot be opened, fully written or closed; fclose counts because
// buffered bytes may reach the disk only then.
bool WriteAll(const std::string& dir, const std::vector<fuzz_seeds::Seed>& seeds)
{
    // The result is not looked at: an existing directory makes the call fail harmlessly, and one
    // that could not be made shows up as a failed fopen below.
    mkdir(dir.c_str(), 0755);
    for (const fuzz_seeds::Seed& seed : seeds) {
        FILE* file = std::fopen((dir + "/" + seed.name).c_str(), "wb");
        if (file == nullptr ||
            std::fwrite(seed.bytes.data(), 1, seed.bytes.size(), file) != seed.bytes.size() ||
            std::fclose(file) != 0)
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds DIR\n");
        return 2;
    }
    wxInitializer toolkit;
    const std::string dir = argv[1];
    // mkdir makes one level only, so DIR has to exist before WriteAll makes its subdirectories.
    mkdir(dir.c_str(), 0755);
    const std::vector<fuzz_seeds::Seed> images = fuzz_seeds::ImageSeeds();
    if (!WriteAll(dir + "/header", images) || !WriteAll(dir + "/open", images) ||
        !WriteAll(dir + "/tools", fuzz_seeds::ToolSeeds()) ||
        !WriteAll(dir + "/exif", fuzz_seeds::ExifSeeds())) {
        std::perror(dir.c_str());
        return 1;
    }
    return 0;
}
