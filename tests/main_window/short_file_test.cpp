// The open procedure without a display: raw files too short for the pixels
// their header claims are refused before the toolkit's reader allocates them
// (without the check, each costs the reader close to a gigabyte, cleared, so
// resident), and a file that several readers take is tried by each in turn.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/image.h>

#include "main_window/document.h"
#include "tests/image_header/header_bytes.h"

namespace {

using namespace header_test;

long PeakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

class ShortFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddReaders();
        char pattern[] = "/tmp/short-file-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        for (const std::string& path : written)
            unlink(path.c_str());
        rmdir(dir.c_str());
    }
    wxString Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir + "/" + name;
        wxFFile file(path, "wb");
        EXPECT_TRUE(file.IsOpened() && file.Write(bytes.data(), bytes.size()) == bytes.size());
        written.push_back(path);
        return path;
    }
    std::string dir;
    std::vector<std::string> written;
};

TEST_F(ShortFileTest, IsRefusedWithoutALargeAllocation)
{
    // 25999 x 11538 is within the size limits: only the length gives them away.
    const Bytes pnmSize = "25999 11538\n255\n";
    const Bytes bmp = "BM" + Le32(0) + Le32(0) + Le32(54) + Le32(40) + Le32(20000) + Le32(14000) +
                      Le16(1) + Le16(24) + Bytes(24, '\0');
    const Bytes tga = Bytes("\0\0\x02", 3) + Bytes(9, '\0') + Le16(20000) + Le16(14000) + "\x18 ";
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"short.ppm", "P6\n" + pnmSize + Bytes(4096, '\x40')},
        {"short.pgm", "P5\n" + pnmSize + Bytes(4096, '\x40')},
        {"short-ascii.ppm", "P3\n" + pnmSize + "1 2 3 4 5 6\n"},
        {"short-ascii.pgm", "P2\n" + pnmSize + "1 2 3 4 5 6\n"},
        {"short.bmp", bmp + Bytes(4096, '\x40')},
        {"short.tga", tga + Bytes(4096, '\x40')},
    };
    const long before = PeakResidentMb();
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(main_window::ReadImageFile(Write(name, bytes)), nullptr);
    }
    EXPECT_LT(PeakResidentMb() - before, 64);

    // The same kinds of file, whole, still open.
    const std::vector<std::pair<Bytes, wxSize>> whole = {
        {"P6\n2 2\n255\n" + Bytes(12, '\x40'), wxSize(2, 2)},
        {"P2\n3 1\n255\n1 2 3\n", wxSize(3, 1)},
    };
    for (const auto& [bytes, size] : whole) {
        wxImage* image = main_window::ReadImageFile(Write("whole.pnm", bytes));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetSize(), size);
        delete image;
    }
}

TEST_F(ShortFileTest, AFileTwoReadersTakeGoesToTheSecondWhenTheFirstFails)
{
    // A TGA whose image ID length, 10, is also the PCX signature: the PCX
    // reader takes it first and fails (version 0), after emptying the image.
    const Bytes tga = Bytes("\x0a\0\x02", 3) + Bytes(9, '\0') + Le16(2) + Le16(2) + "\x18 " +
                      Bytes(10, 'i') + Bytes(12, '\x50') + Bytes(100, '\0');
    wxImage* image = main_window::ReadImageFile(Write("pcx-or.tga", tga));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetSize(), wxSize(2, 2));
    EXPECT_EQ(image->GetRed(1, 1), 0x50);
    delete image;
}

}  // namespace
