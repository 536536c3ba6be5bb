// The starter shares the workbench's loading procedure: a few hostile files
// through its File -> Open, each refused with the one message box, then a
// good file opens.
#include <utility>
#include <vector>

#include "app.h"
#include "gui_test.h"
#include "hostile_files.h"
#include "main_frame.h"

using gui_test::Bytes;
using gui_test::ExpectMessageBox;
using gui_test::ExpectOpenDialog;
using gui_test::S;

wxApp* CreateTestApp()
{
    return new MyApp;
}

namespace {

TEST(StarterHostileFiles, AreRefusedAndTheNextGoodFileOpens)
{
    auto* frame = new MyFrame("Vistaro Template App", wxPoint(50, 50), wxSize(800, 600),
                              wxDEFAULT_FRAME_STYLE);
    gui_test::ShowAndSettle(frame);
    gui_test::TempDir dir;
    const wxImage good = gui_test::MakePattern(40, 30, 4);
    const wxString good_path =
        gui_test::WriteImage(good, dir.Path("good.gif.tif"), wxBITMAP_TYPE_TIFF);
    // An empty file, a bare three-byte signature, and two headers asked to claim 65535 x 65535,
    // which at three bytes a pixel would take about 12.9 GB.
    const std::vector<std::pair<const char*, Bytes>> files = {
        {"empty.jpg", ""},
        {"pnm-signature.gif", "P6\n"},
        {"huge.gif", gui_test::GifClaiming(65535, 65535)},
        {"huge.tif", gui_test::TiffClaiming(65535, 65535)},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        // Each round opens the good picture first, so pImage is set beforehand and its null value
        // afterwards can only come from the refused open.
        wxTEST_DIALOG(gui_test::SendCommand(frame, wxID_OPEN), ExpectOpenDialog(good_path));
        ASSERT_NE(frame->pImage, nullptr);
        gui_test::LogCapture log;
        wxTEST_DIALOG(
            gui_test::SendCommand(frame, wxID_OPEN),
            ExpectOpenDialog(gui_test::WriteBytes(dir.Path(name), bytes)),
            ExpectMessageBox("File Failed to Open!", "Error", wxOK | wxICON_INFORMATION, frame));
        // The capture starts after the good open, so only the refused one's messages count.
        // front() runs only if the expectation fails, when the list has an entry.
        EXPECT_TRUE(log.messages().empty()) << log.messages().front();
        EXPECT_EQ(frame->pImage, nullptr);
        // Only the shown picture is dropped; the master image and the title of the last good file
        // stay.
        EXPECT_NE(frame->masterImage, nullptr);
        EXPECT_EQ(S(frame->GetTitle()), S(good_path));
    }
    // This open starts with pImage null, as the last refusal left it.
    wxTEST_DIALOG(gui_test::SendCommand(frame, wxID_OPEN), ExpectOpenDialog(good_path));
    EXPECT_EQ(gui_test::WaitUntilDrawn(frame, good, wxPoint(5, 29)), "");
    gui_test::DestroyAndSettle(frame);
}

}  // namespace
