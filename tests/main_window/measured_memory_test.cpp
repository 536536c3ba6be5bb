// Each command's memory estimate against what its work really takes from the
// heap: the library calls its handler makes, in the handler's order, on a
// picture large enough that one more block of a bit a pixel stands out from
// the work's small fixed costs (image objects, a reader's tables and streams).
// Where an estimate adds up every block of its work, a block added to the work
// fails here until the estimate counts it too; where it bounds the work's
// peak, a block that lifts the peak above it does.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/anidecod.h>
#include <wx/ffile.h>
#include <wx/image.h>
#include <wx/imaggif.h>
#include <wx/palette.h>
#include <wx/wfstream.h>

#include "imaging/allocator_tuning.h"
#include "imaging/image_processor.h"
#include "main_window/document.h"
#include "main_window/free_memory.h"
#include "memory/memory_budget.h"
#include "tests/main_window/allocation_count.h"
#include "tests/support/exif_bytes.h"
#include "workbench/tools/edge_maps.h"
#include "workbench/tools/edge_walk.h"

namespace {

using allocation_count::Figures;

constexpr int kWidth = 1600, kHeight = 1200;
// What a command's work may ask for beyond its estimate: image objects, a
// kernel's row buffers, the heap's rounding.
constexpr std::int64_t kFixedBytes = std::int64_t{16} << 10;
// What a file reader may: its tables and strip buffers, zlib's window.
constexpr std::int64_t kReaderBytes = std::int64_t{192} << 10;
static_assert(std::int64_t{kWidth} * kHeight / 8 > kReaderBytes,
              "a block of a bit a pixel must stand out from the fixed costs");

enum class Counted {
    EveryBlock,  // the estimate adds up every block the work asks for
    Peak,        // the estimate bounds what the work holds at once
};

struct Command {
    const char* name;
    std::int64_t estimate;
    Counted counted;
    std::function<void()> work;
    std::int64_t allowance = kFixedBytes;  // beyond the estimate
};

void ExpectWithinEstimate(const Command& command)
{
    SCOPED_TRACE(command.name);
    const Figures got = allocation_count::Measure(command.work);
    const std::string blocks = "; blocks of 4 KiB or more: " + got.large;
    EXPECT_LE(got.peak, command.estimate + command.allowance)
        << "held at once beyond the estimate of " << command.estimate << blocks;
    if (command.counted == Counted::EveryBlock) {
        EXPECT_LE(got.total, command.estimate + command.allowance)
            << "asked for a block that the estimate of " << command.estimate << " does not count"
            << blocks;
        EXPECT_GE(got.total, command.estimate)
            << "the estimate counts a block the work does not ask for" << blocks;
    }
}

// Few colours, so that a GIF holds them without quantizing; noise, so that
// the filters and the edge walk meet every kind of neighbourhood.
wxImage Noise(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> level(0, 5);
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    for (int i = 0; i < 3 * width * height; ++i)
        rgb[i] = static_cast<unsigned char>(51 * level(random));
    return image;
}

// A copy of a Noise picture with the noise's 216 colours as its palette, for
// the GIF writer.
wxImage Paletted(const wxImage& noise)
{
    unsigned char red[216], green[216], blue[216];
    for (int i = 0; i < 216; ++i) {
        red[i] = static_cast<unsigned char>(51 * (i / 36));
        green[i] = static_cast<unsigned char>(51 * (i / 6 % 6));
        blue[i] = static_cast<unsigned char>(51 * (i % 6));
    }
    wxImage paletted = noise.Copy();
    paletted.SetPalette(wxPalette(216, red, green, blue));
    return paletted;
}

class MeasuredMemoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // As both programs start.
        TuneAllocatorForImages();
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxInitAllImageHandlers();
    }
    void SetUp() override
    {
        if (!allocation_count::kCounts)
            GTEST_SKIP() << "AddressSanitizer's allocator cannot be counted";
        // The open procedure's check would read /proc on every file.
        main_window::SetFreeMemoryForTesting(std::int64_t{1} << 40);
        char pattern[] = "/tmp/measured-memory-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        main_window::SetFreeMemoryForTesting(main_window::kSystemFreeMemory);
        for (const std::string& path : written_)
            std::remove(path.c_str());
        if (!dir_.empty())
            rmdir(dir_.c_str());
    }

    std::string Save(const wxImage& image, const std::string& name, wxBitmapType type)
    {
        const std::string path = dir_ + "/" + name;
        written_.push_back(path);
        EXPECT_TRUE(image.SaveFile(path, type)) << path;
        return path;
    }
    std::string Write(const std::string& bytes, const std::string& name)
    {
        const std::string path = dir_ + "/" + name;
        written_.push_back(path);
        wxFFile file(path, "wb");
        EXPECT_TRUE(file.IsOpened() && file.Write(bytes.data(), bytes.size()) == bytes.size());
        return path;
    }

    wxImage shown = Noise(kWidth, kHeight, 1);
    wxImage master = Noise(kWidth, kHeight, 2);

    std::string dir_;
    std::vector<std::string> written_;
};

// One picture in, one picture out: the workbench's filter commands (the
// picture on show in, or the loaded one for undo and Add), the threshold
// preview and the gray conversion of both programs.
TEST_F(MeasuredMemoryTest, PictureCommandsAskForWhatTheirEstimatesCount)
{
    using namespace memory_budget;
    wxImage* p = &shown;
    wxImage* m = &master;
    wxImage smaller = Noise(kWidth / 2, kHeight / 3, 3);
    const std::int64_t filter = FilterBytes(kWidth, kHeight);
    const Command commands[] = {
        {"Lowpass", filter, Counted::EveryBlock, [&] { delete LowPass(p); }},
        {"Enhance", filter, Counted::EveryBlock, [&] { delete Enhance(p); }},
        {"Sobel", filter, Counted::EveryBlock, [&] { delete SobelEdge(p); }},
        {"Median", filter, Counted::EveryBlock, [&] { delete nonLinear(p, kMedianFilter); }},
        {"Minimum", filter, Counted::EveryBlock, [&] { delete nonLinear(p, kMinimumFilter); }},
        {"Maximum", filter, Counted::EveryBlock, [&] { delete nonLinear(p, kMaximumFilter); }},
        {"undo", filter, Counted::EveryBlock, [&] { delete copy(m); }},
        {"Add", AddBytes(kWidth, kHeight, kWidth, kHeight), Counted::EveryBlock,
         [&] { delete add(m, p); }},
        {"Add of another size", AddBytes(kWidth, kHeight, smaller.GetWidth(), smaller.GetHeight()),
         Counted::EveryBlock, [&] { delete add(m, &smaller); }},
        {"threshold preview", ThresholdPreviewBytes(kWidth, kHeight), Counted::EveryBlock,
         [&] { delete Binary(p, 128); }},
        {"gray conversion", GrayConversionBytes(kWidth, kHeight), Counted::EveryBlock,
         [&] { delete main_window::GrayImageOf(p); }},
    };
    for (const Command& command : commands)
        ExpectWithinEstimate(command);
}

TEST_F(MeasuredMemoryTest, EdgeTracerAsksForWhatItsEstimateCounts)
{
    const int width = kWidth, height = kHeight;
    ExpectWithinEstimate(
        {"edge tracer", memory_budget::EdgeTracerBytes(width, height), Counted::EveryBlock, [&] {
             const std::size_t pixels = static_cast<std::size_t>(width) * height;
             std::unique_ptr<int[]> strength, angle;
             {
                 std::unique_ptr<int[]> gray(new int[pixels]);
                 strength.reset(new int[pixels]);
                 angle.reset(new int[pixels]);
                 wxImage2grayBuffer(&shown, gray.get());
                 edge_maps::ComputeEdgeMaps(gray.get(), width, height, strength.get(), angle.get());
             }
             std::unique_ptr<wxImage> angleImage(colorBuffer2wxImage(angle.get(), width, height));
             std::unique_ptr<wxImage> strengthImage(
                 grayBuffer2wxImage(strength.get(), width, height));
             // The copy each result window keeps (YMFrame::SetYMImage).
             const wxImage strengthKept = strengthImage->Copy();
             const wxImage angleKept = angleImage->Copy();
         }});
}

// The walk's path is as long as the picture makes it: the estimate allows an
// edge-long one, so it bounds a shorter walk's blocks rather than adding them.
TEST_F(MeasuredMemoryTest, EdgeFollowerHoldsNoMoreThanItsEstimate)
{
    const int width = kWidth, height = kHeight;
    std::size_t steps = 0;
    ExpectWithinEstimate(
        {"edge follower", memory_budget::EdgeFollowerBytes(width, height), Counted::Peak, [&] {
             std::unique_ptr<int[]> gray(new int[static_cast<std::size_t>(width) * height]);
             wxImage2grayBuffer(&shown, gray.get());
             steps = edge_walk::WalkEdge(gray.get(), width, height, width / 2, height / 2).size();
         }});
    EXPECT_GT(steps, 1u) << "the walk went nowhere";
}

// File -> Open through the procedure both programs use, with each reader the
// photos come in; the picture it opens is the document, so it counts too.
TEST_F(MeasuredMemoryTest, OpeningHoldsNoMoreThanItsEstimate)
{
    wxImage withAlpha = shown.Copy();
    withAlpha.SetAlpha();
    std::memset(withAlpha.GetAlpha(), 200, static_cast<std::size_t>(kWidth) * kHeight);
    const std::string jpeg = Save(shown, "photo.jpg", wxBITMAP_TYPE_JPEG);
    std::string jpegBytes;
    {
        wxFFile file(jpeg, "rb");
        ASSERT_TRUE(file.IsOpened());
        jpegBytes.resize(static_cast<std::size_t>(file.Length()));
        ASSERT_EQ(file.Read(&jpegBytes[0], jpegBytes.size()), jpegBytes.size());
    }
    // Exif orientation 6: stored on its side, the picture is turned into a new one.
    const std::string turned =
        Write(exif_bytes::InsertAt(jpegBytes, exif_bytes::AfterJfif(jpegBytes),
                                   exif_bytes::ExifSegment(exif_bytes::ExifTiff(false, 6))),
              "turned.jpg");
    const wxImage paletted = Paletted(shown);
    // The readers of 8 bytes a pixel (a whole-picture buffer of 4 beside the
    // picture and its alpha) are what the estimate counts; the others need less.
    const struct {
        const char* name;
        std::string path;
        bool turned;
        Counted counted;
    } files[] = {
        {"TIFF with alpha", Save(withAlpha, "alpha.tif", wxBITMAP_TYPE_TIFF), false,
         Counted::EveryBlock},
        {"PNG with alpha", Save(withAlpha, "alpha.png", wxBITMAP_TYPE_PNG), false,
         Counted::EveryBlock},
        {"TIFF", Save(shown, "photo.tif", wxBITMAP_TYPE_TIFF), false, Counted::Peak},
        {"GIF", Save(paletted, "photo.gif", wxBITMAP_TYPE_GIF), false, Counted::Peak},
        {"JPEG", jpeg, false, Counted::Peak},
        {"JPEG turned upright", turned, true, Counted::Peak},
    };
    for (const auto& file : files) {
        wxImage* opened = nullptr;
        ExpectWithinEstimate({file.name, memory_budget::OpenBytes(kWidth, kHeight, file.turned),
                              file.counted, [&] { opened = main_window::ReadImageFile(file.path); },
                              kReaderBytes});
        ASSERT_NE(opened, nullptr) << file.name;
        EXPECT_EQ(opened->GetWidth(), file.turned ? kHeight : kWidth) << file.name;
        delete opened;
    }
}

// An animated GIF's reader holds every frame it decodes until the picture is
// made: the open procedure counts them all, and refuses the file when they
// do not fit although one picture would.
TEST_F(MeasuredMemoryTest, AManyFrameGifIsCountedFrameByFrame)
{
    constexpr int kFrames = 12;
    wxImageArray frames;
    for (int i = 0; i < kFrames; ++i)
        frames.Add(Paletted(Noise(kWidth, kHeight, 10 + i)));
    const std::string path = dir_ + "/frames.gif";
    written_.push_back(path);
    {
        wxFileOutputStream out(path);
        ASSERT_TRUE(out.IsOk());
        ASSERT_TRUE(wxGIFHandler().SaveAnimation(frames, &out, false, 100));
    }
    const std::int64_t pixels = std::int64_t{kWidth} * kHeight;
    const std::int64_t all =
        memory_budget::OpenBytes(kWidth, kHeight, false, kFrames, kFrames * pixels);
    const std::int64_t one = memory_budget::OpenBytes(kWidth, kHeight);
    ASSERT_GT(all, one + (kFrames - 1) * pixels);

    wxImage* opened = nullptr;
    ExpectWithinEstimate({"GIF of 12 frames", all, Counted::Peak,
                          [&] { opened = main_window::ReadImageFile(path); }, kReaderBytes});
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetSize(), wxSize(kWidth, kHeight));
    delete opened;

    // Memory for one picture and a few frames, not for all of them.
    main_window::SetFreeMemoryForTesting(memory_budget::kHeadroomBytes + one + 2 * pixels);
    opened = main_window::ReadImageFile(path);
    EXPECT_EQ(opened, nullptr) << "opened with room for a fraction of its frames";
    delete opened;
    main_window::SetFreeMemoryForTesting(memory_budget::kHeadroomBytes + all);
    opened = main_window::ReadImageFile(path);
    EXPECT_NE(opened, nullptr) << "refused with room for every frame";
    delete opened;
}

}  // namespace
