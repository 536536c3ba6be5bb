// The workbench GUI tests' fixture: a real MyFrame shown under Xvfb, with
// helpers that open files through the real dialog and check what is drawn.
#pragma once

#include <memory>

#include "app.h"
#include "gui_test.h"
#include "image_processor.h"
#include "main_frame.h"

namespace workbench_test {

inline MyFrame* NewMainFrame()
{
    return new MyFrame("Vistaro Template App", wxPoint(50, 50), wxSize(800, 600),
                       wxDEFAULT_FRAME_STYLE);
}

// The gray picture the library makes of image.
inline wxImage Gray(const wxImage& image)
{
    std::unique_ptr<int[]> buffer(new int[image.GetWidth() * image.GetHeight()]);
    wxImage2grayBuffer(&image, buffer.get());
    std::unique_ptr<wxImage> gray(
        grayBuffer2wxImage(buffer.get(), image.GetWidth(), image.GetHeight()));
    return *gray;
}

class WorkbenchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = NewMainFrame();
        gui_test::ShowAndSettle(frame);
    }
    void TearDown() override { gui_test::DestroyAndSettle(frame); }

    // File -> Open with the dialog answered by path.
    void Open(const wxString& path)
    {
        wxTEST_DIALOG(gui_test::SendCommand(frame, wxID_OPEN), gui_test::ExpectOpenDialog(path));
    }
    // File -> Open of a file that holds no image.
    void OpenFailing(const wxString& path)
    {
        wxTEST_DIALOG(gui_test::SendCommand(frame, wxID_OPEN), gui_test::ExpectOpenDialog(path),
                      gui_test::ExpectMessageBox("File Failed to Open!", "Error",
                                                 wxOK | wxICON_INFORMATION, frame));
    }
    // The window shows want with the display procedure's size and position.
    void ExpectShows(const wxImage& want, const wxSize& client, const wxPoint& at,
                     const wxColour& background = wxNullColour)
    {
        const std::string difference = gui_test::WaitUntilDrawn(frame, want, at, background);
        EXPECT_EQ(difference, "");
        EXPECT_EQ(frame->GetClientSize(), client);
    }
    // The window shows no image: everything is the background colour.
    void ExpectEmpty(const wxSize& area)
    {
        const wxColour background = frame->GetBackgroundColour();
        wxImage plain(area.x, area.y);
        plain.SetRGB(wxRect(0, 0, area.x, area.y), background.Red(), background.Green(),
                     background.Blue());
        EXPECT_EQ(gui_test::WaitUntilDrawn(frame, plain, wxPoint(0, 0)), "");
    }

    MyFrame* frame = nullptr;
    gui_test::TempDir dir;
};

}  // namespace workbench_test
