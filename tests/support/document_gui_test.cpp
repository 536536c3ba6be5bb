// Either program's document on its real frame under Xvfb: files opened
// through File -> Open, where and how the picture is shown, failed and
// cancelled opens, gray conversion and repaints. Built into each program's
// tests, against the program under test.
#include <memory>

#include <wx/ffile.h>

#include "imaging/allocator_tuning.h"
#include "imaging/image_processor.h"
#include "main_window/display.h"
#include "main_window/shared_command_ids.h"
#include "tests/support/gui_test.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/program_under_test.h"
#include "tests/support/resident_memory.h"
#include "tests/support/sanitizer_build.h"

using gui_test::ExpectOpenDialog;
using gui_test::Gray;
using gui_test::Utf8;

namespace {

using DocumentTest = gui_test::MainWindowTest<MyFrame>;

// The expected numbers in these tests fit one rule: client width w * 5 / 4 and height h * 5 / 4 +
// 10, both cut down, and origin (w / 8, 25 + h / 8), both rounded up. Here 640 x 480 gives 800 x
// 610 and (80, 85).
TEST_F(DocumentTest, Opens640x480TiffIntoAn800x610ClientAt80_85)
{
    const wxImage image = gui_test::MakePattern(640, 480);
    const wxString path = gui_test::WriteImage(image, dir.Path("photo.tif"), wxBITMAP_TYPE_TIFF);
    Open(path);
    EXPECT_EQ(Utf8(frame->GetTitle()), Utf8(path));
    ASSERT_NE(frame->pImage, nullptr);
    // Both pointers name one object after an open, so code that frees the images must not delete
    // it twice.
    EXPECT_EQ(frame->pImage, frame->masterImage);
    ExpectShows(image, wxSize(800, 610), wxPoint(80, 85));
}

// Sides that don't divide evenly pin the rounding: 101 * 5 / 4 = 126.25 becomes 126, while 101 / 8
// = 12.625 becomes 13. The picture would end at row 35 + 75 = 110, so its last 7 rows fall below
// the 103-pixel client area.
TEST_F(DocumentTest, Opens101x75PngIntoA126x103ClientAt13_35)
{
    // .png is not in the dialog's filter; the content decides.
    const wxImage image = gui_test::MakePattern(101, 75, 3);
    const wxString path = gui_test::WriteImage(image, dir.Path("small.png"), wxBITMAP_TYPE_PNG);
    Open(path);
    ExpectShows(image, wxSize(126, 103), wxPoint(13, 35));
}

TEST_F(DocumentTest, Opens1x1ImageAt1_26)
{
    wxImage image(1, 1);
    image.SetRGB(0, 0, 250, 10, 20);
    const wxString path = gui_test::WriteImage(image, dir.Path("dot.png"), wxBITMAP_TYPE_PNG);
    Open(path);
    // The layout functions are checked directly too, because no picture pixel is visible here to
    // prove the origin.
    EXPECT_EQ(main_window::DisplayClientSize(1, 1), wxSize(1, 11));
    EXPECT_EQ(main_window::DisplayOrigin(1, 1), wxPoint(1, 26));
    GUI_WAIT_FOR(frame->GetClientSize() == wxSize(1, 11));
    // (1, 26) lies below the 1 x 11 client area: the pixel is drawn where it
    // cannot be seen, and the client area shows only background.
    ExpectEmpty(wxSize(1, 11));
}

TEST_F(DocumentTest, OpensJpegByItsContent)
{
    const wxString path = gui_test::WriteImage(gui_test::MakePattern(160, 120, 5),
                                               dir.Path("photo.jpg"), wxBITMAP_TYPE_JPEG);
    // JPEG is lossy, so the screen is compared with the decoded file and not with the pattern that
    // was written.
    const wxImage decoded = gui_test::ReadImage(path);
    ASSERT_TRUE(decoded.IsOk());
    Open(path);
    ExpectShows(decoded, wxSize(200, 160), wxPoint(20, 40));
}

TEST_F(DocumentTest, GifWithTransparentColourLetsTheBackgroundShowThrough)
{
    // Columns 0 to 31 are transparent. Picture pixel (0, 0) lands on client point (8, 31), which
    // is why the last check samples that point.
    const wxString path = gui_test::WriteGifWithMask(dir.Path("mask.gif"), 64, 48);
    const wxImage decoded = gui_test::ReadImage(path);
    ASSERT_TRUE(decoded.HasMask());
    Open(path);
    GUI_WAIT_FOR(frame->GetClientSize() == wxSize(80, 70));
    const wxColour background = frame->GetBackgroundColour();
    ExpectShows(decoded, wxSize(80, 70), wxPoint(8, 31), background);
    // The transparent colour itself never reaches the screen.
    EXPECT_NE(gui_test::PixelAt(frame, 8, 31),
              wxColour(decoded.GetMaskRed(), decoded.GetMaskGreen(), decoded.GetMaskBlue()));
}

TEST_F(DocumentTest, FileWithoutImageReportsKeepsTitleAndEmptiesTheWindow)
{
    const wxImage image = gui_test::MakePattern(120, 80, 1);
    const wxString good = gui_test::WriteImage(image, dir.Path("good.tif"), wxBITMAP_TYPE_TIFF);
    Open(good);
    ExpectShows(image, wxSize(150, 110), wxPoint(15, 35));
    wxImage* master = frame->masterImage;

    const wxString bad = gui_test::WriteCorruptFile(dir.Path("broken.jpg"));
    {
        gui_test::LogCapture log;  // the toolkit's diagnostics stay silent
        OpenFailing(bad);
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
    }
    EXPECT_EQ(Utf8(frame->GetTitle()), Utf8(good));
    EXPECT_EQ(frame->pImage, nullptr);
    EXPECT_EQ(frame->masterImage, master);
    // Without anything else repainting the window (the hooked dialogs take no
    // focus): the picture the window no longer holds is gone.
    ExpectEmpty(frame->GetClientSize());

    // The commands then find no image on show.
    for (int id : {ID_TO_GRAY, ID_LOWPASS, ID_UNDO}) {
        SCOPED_TRACE(id);
        ExpectNotLoaded(id);
    }
}

TEST_F(DocumentTest, EmptyFileIsReported)
{
    const wxString empty = dir.Path("empty.gif");
    // Opening for writing and closing at once leaves a file of zero bytes.
    wxFFile(empty, "wb").Close();
    OpenFailing(empty);
    EXPECT_EQ(Utf8(frame->GetTitle()), gui_test::kMainTitle);
    EXPECT_EQ(frame->pImage, nullptr);
    EXPECT_EQ(frame->masterImage, nullptr);
}

TEST_F(DocumentTest, CancelledDialogChangesNothing)
{
    const wxImage image = gui_test::MakePattern(80, 64, 2);
    const wxString path = gui_test::WriteImage(image, dir.Path("keep.tif"), wxBITMAP_TYPE_TIFF);
    Open(path);
    // The address shows that cancelling neither reloads nor replaces the image.
    wxImage* shown = frame->pImage;
    wxTEST_DIALOG(Run(wxID_OPEN), ExpectOpenDialog::Cancel());
    EXPECT_EQ(frame->pImage, shown);
    EXPECT_EQ(frame->masterImage, shown);
    EXPECT_EQ(Utf8(frame->GetTitle()), Utf8(path));
    ExpectShows(image, wxSize(100, 90), wxPoint(10, 33));
}

// No file was opened before the corrupt one, so the cancelled dialog must leave pImage null and
// must not bring up a picture.
TEST_F(DocumentTest, CancelAfterFailedLoadLeavesTheWindowEmpty)
{
    OpenFailing(gui_test::WriteCorruptFile(dir.Path("x.tif")));
    wxTEST_DIALOG(Run(wxID_OPEN), ExpectOpenDialog::Cancel());
    EXPECT_EQ(frame->pImage, nullptr);
    ExpectEmpty(frame->GetClientSize());
}

TEST_F(DocumentTest, SecondFileReplacesTheFirstAndTheProcessedImage)
{
    // The sanitizer build shows that the first file's and the processed
    // images are freed.
    const wxImage first = gui_test::MakePattern(90, 60, 4);
    const wxImage second = gui_test::MakePattern(70, 50, 9);
    Open(gui_test::WriteImage(first, dir.Path("first.tif"), wxBITMAP_TYPE_TIFF));
    Run(ID_LOWPASS);
    // Lowpass gives pImage an object of its own. Opening the second file must therefore replace
    // two images and bring both pointers back together.
    EXPECT_NE(frame->pImage, frame->masterImage);
    Run(ID_TO_GRAY);
    const wxString path = gui_test::WriteImage(second, dir.Path("second.png"), wxBITMAP_TYPE_PNG);
    Open(path);
    EXPECT_EQ(frame->pImage, frame->masterImage);
    EXPECT_EQ(Utf8(frame->GetTitle()), Utf8(path));
    ExpectShows(second, wxSize(87, 72), wxPoint(9, 32));
}

TEST_F(DocumentTest, GrayConversionShowsGrayAndKeepsTheMasterInColour)
{
    const wxImage image = gui_test::MakePattern(64, 40, 6);
    Open(gui_test::WriteImage(image, dir.Path("colour.tif"), wxBITMAP_TYPE_TIFF));
    Run(ID_TO_GRAY);
    ExpectShows(Gray(image), wxSize(80, 60), wxPoint(8, 30));
    ASSERT_NE(frame->masterImage, nullptr);
    // Compares the master in memory and not on screen, so all 64 x 40 pixels count, including the
    // rows hidden below the client area.
    EXPECT_EQ(gui_test::FindDifference(*frame->masterImage, image, wxPoint(0, 0)), "");
    // Gray of gray is the same picture.
    Run(ID_TO_GRAY);
    ExpectShows(Gray(image), wxSize(80, 60), wxPoint(8, 30));
}

TEST_F(DocumentTest, GrayConversionWithoutImageReports)
{
    ExpectNotLoaded(ID_TO_GRAY);
    EXPECT_EQ(frame->pImage, nullptr);
}

TEST_F(DocumentTest, RepaintRestoresTheClientSizeWithoutConvertingAgain)
{
    const wxImage image = gui_test::MakePattern(200, 100, 7);
    Open(gui_test::WriteImage(image, dir.Path("big.tif"), wxBITMAP_TYPE_TIFF));
    ExpectShows(image, wxSize(250, 135), wxPoint(25, 38));
    // The counter is shared by all tests in the process, so only its growth from here means
    // anything. It is read after the picture is on screen, when the first conversion has been
    // made.
    const long conversions = main_window::BitmapCache::TotalConversions();

    gui_test::PaintCounter paints(frame);
    frame->SetClientSize(400, 300);
    frame->Refresh(true);
    // Requiring a counted paint as well as the size ties the return from 400 x 300 to a repaint.
    GUI_WAIT_FOR(paints.Count() > 0 && frame->GetClientSize() == wxSize(250, 135));
    ExpectShows(image, wxSize(250, 135), wxPoint(25, 38));
    EXPECT_EQ(main_window::BitmapCache::TotalConversions(), conversions);

    // Replacing the image on show makes the next repaint convert the new one.
    Run(ID_TO_GRAY);
    ExpectShows(Gray(image), wxSize(250, 135), wxPoint(25, 38));
    // Exactly one more conversion, however many repaints ran while waiting for the gray picture.
    EXPECT_EQ(main_window::BitmapCache::TotalConversions(), conversions + 1);
}

// Memory kept ready for the first command on a picture is for pictures whose
// fresh pages would cost that command: a small one takes only what it needs.
TEST_F(DocumentTest, OpeningASmallPictureKeepsNoMemoryReady)
{
    if (test_build::kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer's allocator keeps freed memory its own way";
    OpenPicture(gui_test::MakePattern(100, 100, 4));  // the readers and dialog set up
    Settle();
    ReleaseFreedImageMemory();
    const long before = test_memory::ResidentBytes();
    ASSERT_GT(before, 0);
    OpenPicture(gui_test::MakePattern(100, 100, 5));
    ASSERT_NE(frame->pImage, nullptr);
    Settle();
    EXPECT_LT(test_memory::ResidentBytes() - before, 8l << 20) << "resident before: " << before;
}

}  // namespace
