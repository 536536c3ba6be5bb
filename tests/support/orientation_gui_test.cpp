// Phone photos upright: JPEG and TIFF files whose orientation tag says how to
// turn the stored pixels, opened through File -> Open in either program and
// checked on screen against the toolkit's own rotations and mirrors of the
// stored picture. Built into each program's tests, against the program under test.
#include <cstdlib>

#include "imaging/image_processor.h"
#include "main_window/display.h"
#include "main_window/shared_command_ids.h"
#include "tests/support/exif_bytes.h"
#include "tests/support/gui_test.h"
#include "tests/support/hostile_files.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/program_under_test.h"

using exif_bytes::Bytes;
using exif_bytes::Entry;
using exif_bytes::Number;
using gui_test::Utf8;

namespace {

using OrientationTest = gui_test::MainWindowTest<MyFrame>;

// Top-left, top-right, bottom-left and bottom-right quarters of the stored
// picture: any turn shows a different one in some corner.
const wxColour kQuarters[4] = {{220, 30, 30}, {30, 200, 40}, {40, 40, 210}, {230, 220, 40}};

wxImage Quarters(int w, int h)
{
    wxImage image(w, h);
    for (int q = 0; q < 4; ++q)
        image.SetRGB(wxRect(q % 2 * w / 2, q / 2 * h / 2, w / 2, h / 2), kQuarters[q].Red(),
                     kQuarters[q].Green(), kQuarters[q].Blue());
    return image;
}

// What the tag asks of the stored picture, by the toolkit's own turns.
wxImage Turned(const wxImage& stored, unsigned value)
{
    switch (value) {
    case 2: return stored.Mirror(true);
    case 3: return stored.Rotate180();
    case 4: return stored.Mirror(false);
    case 5: return stored.Rotate90(true).Mirror(true);
    case 6: return stored.Rotate90(true);
    case 7: return stored.Rotate90(true).Mirror(false);
    case 8: return stored.Rotate90(false);
    default: return stored;
    }
}

// Which stored quarter each corner of the upright picture shows, by the Exif
// definition (6: the stored left column is the top row, read bottom up).
const int kCornerQuarters[9][4] = {
    {0, 1, 2, 3}, {0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1},
    {0, 2, 1, 3}, {2, 0, 3, 1}, {3, 1, 2, 0}, {1, 3, 0, 2},
};

bool Near(const wxImage& image, int x, int y, const wxColour& colour)
{
    return std::abs(image.GetRed(x, y) - colour.Red()) < 24 &&
           std::abs(image.GetGreen(x, y) - colour.Green()) < 24 &&
           std::abs(image.GetBlue(x, y) - colour.Blue()) < 24;
}

void ExpectCorners(const wxImage& upright, unsigned value)
{
    const int right = upright.GetWidth() - 1, bottom = upright.GetHeight() - 1;
    const wxPoint corners[4] = {{0, 0}, {right, 0}, {0, bottom}, {right, bottom}};
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(Near(upright, corners[c].x, corners[c].y, kQuarters[kCornerQuarters[value][c]]))
            << "value " << value << ", corner " << c;
}

// A JPEG of the picture at quality 100 with the tag's segment at `at` (2:
// right after SOI, or after the JFIF segment the writer puts there).
Bytes JpegWith(const wxImage& picture, const Bytes& tiff, bool afterJfif = false)
{
    wxImage copy = picture;
    copy.SetOption(wxIMAGE_OPTION_QUALITY, 100);
    const Bytes jpeg = hostile_files::Encode(copy, wxBITMAP_TYPE_JPEG);
    const std::size_t at = afterJfif ? exif_bytes::AfterJfif(jpeg) : 2;
    EXPECT_EQ(at == 2, !afterJfif) << "the writer's JPEG has no JFIF segment after SOI";
    return exif_bytes::InsertAt(jpeg, at, exif_bytes::ExifSegment(tiff));
}

// An uncompressed RGB TIFF of the picture, one strip, with an orientation
// entry (or none).
Bytes TiffWith(const wxImage& picture, bool little, const Entry* orientation)
{
    const unsigned w = picture.GetWidth(), h = picture.GetHeight();
    const unsigned entryCount = orientation != nullptr ? 9 : 8;
    const unsigned bitsAt = 8 + 2 + 12 * entryCount + 4, pixelsAt = bitsAt + 6;
    std::vector<Entry> entries = {
        {256, 3, 1, Number(little, w, 2)},      {257, 3, 1, Number(little, h, 2)},
        {258, 3, 3, Number(little, bitsAt, 4)}, {259, 3, 1, Number(little, 1, 2)},
        {262, 3, 1, Number(little, 2, 2)},      {273, 4, 1, Number(little, pixelsAt, 4)},
        {277, 3, 1, Number(little, 3, 2)},      {279, 4, 1, Number(little, 3 * w * h, 4)},
    };
    if (orientation != nullptr)
        entries.insert(entries.begin() + 6, *orientation);
    const Bytes bits = Number(little, 8, 2) + Number(little, 8, 2) + Number(little, 8, 2);
    const Bytes pixels(reinterpret_cast<const char*>(picture.GetData()), 3 * w * h);
    return exif_bytes::Tiff(little, entries, bits + pixels);
}

// Opens the file and expects the window to show `upright` by the display rule.
void ExpectOpensAs(OrientationTest& test, const wxString& path, const wxImage& upright)
{
    test.Open(path);
    ASSERT_NE(test.frame->masterImage, nullptr);
    EXPECT_EQ(test.frame->pImage, test.frame->masterImage);
    EXPECT_EQ(Utf8(test.frame->GetTitle()), Utf8(path));
    const int w = upright.GetWidth(), h = upright.GetHeight();
    EXPECT_EQ(test.frame->masterImage->GetSize(), wxSize(w, h));
    test.ExpectShows(upright, main_window::DisplayClientSize(w, h),
                     main_window::DisplayOrigin(w, h));
}

TEST_F(OrientationTest, JpegOfEveryOrientationShowsUpright)
{
    const wxImage picture = Quarters(60, 40);
    for (unsigned value = 1; value <= 8; ++value) {
        SCOPED_TRACE(testing::Message() << "value " << value);
        const bool little = value % 2 == 1;
        const wxString path =
            hostile_files::WriteBytes(dir.Path(wxString::Format("photo%u.jpg", value)),
                                      JpegWith(picture, exif_bytes::ExifTiff(little, value)));
        // The toolkit's reader alone gives the stored picture.
        const wxImage stored = gui_test::ReadImage(path);
        ASSERT_EQ(stored.GetSize(), wxSize(60, 40));
        const wxImage upright = Turned(stored, value);
        ExpectCorners(upright, value);
        ExpectOpensAs(*this, path, upright);
    }
}

TEST_F(OrientationTest, ExifSegmentAfterJfifCountsAlike)
{
    const wxImage picture = Quarters(60, 40);
    const wxString path = hostile_files::WriteBytes(
        dir.Path("jfif.jpg"), JpegWith(picture, exif_bytes::ExifTiff(false, 8), true));
    ExpectOpensAs(*this, path, Turned(gui_test::ReadImage(path), 8));
}

TEST_F(OrientationTest, TiffOfEveryOrientationShowsUprightOnce)
{
    // The TIFF reader does part of the turn itself; the picture must come out
    // as the tag says, neither half-turned nor turned twice.
    const wxImage picture = gui_test::MakePattern(60, 40, 7);
    for (unsigned value = 1; value <= 8; ++value) {
        SCOPED_TRACE(testing::Message() << "value " << value);
        const bool little = value % 2 == 0;
        const Entry tag = exif_bytes::OrientationEntry(little, value);
        const wxString path = hostile_files::WriteBytes(
            dir.Path(wxString::Format("scan%u.tif", value)), TiffWith(picture, little, &tag));
        ExpectOpensAs(*this, path, Turned(picture, value));
    }
    // libtiff also takes a LONG value, so 6 as a LONG turns too.
    const Entry asLong{274, 4, 1, Number(true, 6, 4)};
    const wxString path =
        hostile_files::WriteBytes(dir.Path("long.tif"), TiffWith(picture, true, &asLong));
    ExpectOpensAs(*this, path, Turned(picture, 6));
}

TEST_F(OrientationTest, UnusableTagOpensAsDecoded)
{
    const wxImage picture = Quarters(60, 40);
    const bool ii = true, mm = false;
    Bytes pastEnd = exif_bytes::ExifTiff(mm, 6);
    pastEnd.replace(4, 4, Number(mm, 4000, 4));
    const struct {
        const char* name;
        Bytes tiff;
    } jpegs[] = {
        {"value 9", exif_bytes::ExifTiff(mm, 9)},
        {"value 0", exif_bytes::ExifTiff(ii, 0)},
        {"LONG", exif_bytes::Tiff(ii, {{274, 4, 1, Number(ii, 6, 4)}})},
        {"count 2", exif_bytes::Tiff(mm, {{274, 3, 2, Number(mm, 6, 2) + Number(mm, 6, 2)}})},
        {"directory past the segment", pastEnd},
        {"not TIFF", Bytes(40, '\x5a')},
    };
    int n = 0;
    for (const auto& c : jpegs) {
        SCOPED_TRACE(c.name);
        const wxString path = hostile_files::WriteBytes(
            dir.Path(wxString::Format("bad%d.jpg", ++n)), JpegWith(picture, c.tiff));
        ExpectOpensAs(*this, path, gui_test::ReadImage(path));
    }
    const Entry nine = exif_bytes::OrientationEntry(mm, 9);
    const wxImage pattern = gui_test::MakePattern(60, 40, 2);
    ExpectOpensAs(*this,
                  hostile_files::WriteBytes(dir.Path("nine.tif"), TiffWith(pattern, mm, &nine)),
                  pattern);
}

TEST_F(OrientationTest, LowpassWorksOnTheUprightPicture)
{
    const wxString path = hostile_files::WriteBytes(
        dir.Path("portrait.jpg"),
        JpegWith(gui_test::MakePattern(60, 40, 4), exif_bytes::ExifTiff(true, 6)));
    const wxImage upright = Turned(gui_test::ReadImage(path), 6);
    ExpectOpensAs(*this, path, upright);
    Run(ID_LOWPASS);
    ExpectShows(gui_test::Apply(LowPass, upright), wxSize(50, 85), wxPoint(5, 33));
}

}  // namespace
