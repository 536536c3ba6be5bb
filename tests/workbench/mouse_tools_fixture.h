// The fixture of the mouse tool GUI tests: a real main window per test, a
// picture opened through File -> Open, real clicks and pixel reads.
#pragma once

#include <functional>
#include <string>

#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include "display.h"
#include "gui_test.h"
#include "main_frame.h"

namespace mouse_tools_test {

using gui_test::S;

const wxColour kBlack(0, 0, 0);
const wxColour kRed(255, 0, 0);
const wxColour kGreen(0, 255, 0);
const wxColour kCyan(0, 255, 255);

inline MyFrame* NewMainFrame()
{
    return new MyFrame("Vistaro Template App", wxPoint(50, 50), wxSize(800, 600),
                       wxDEFAULT_FRAME_STYLE);
}

// A gray picture whose level at (x, y) is level(x, y), 0..255.
inline wxImage GrayPicture(int w, int h, const std::function<int(int, int)>& level)
{
    wxImage image(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char v = static_cast<unsigned char>(level(x, y));
            image.SetRGB(x, y, v, v, v);
        }
    return image;
}

inline wxImage Plain(int w, int h, int level)
{
    return GrayPicture(w, h, [level](int, int) { return level; });
}

inline std::string Colour(const wxColour& c)
{
    return c.IsOk() ? S(c.GetAsString(wxC2S_CSS_SYNTAX)) : "none";
}

class MouseToolsTest : public ::testing::Test {
protected:
    void SetUp() override { StartFrame(); }
    // Result windows too: every test leaves nothing behind.
    void TearDown() override { gui_test::DestroyAllTopLevels(); }

    void StartFrame()
    {
        frame = NewMainFrame();
        gui_test::ShowAndSettle(frame);
    }
    void RestartFrame()
    {
        gui_test::DestroyAndSettle(frame);
        StartFrame();
    }

    // Opens image through File -> Open and waits until it is on show and the
    // window has no paint pending, so drawn points are not painted over.
    void Show(const wxImage& image)
    {
        const wxString path = gui_test::WriteImage(
            image, dir.Path(wxString::Format("picture%d.png", ++files_)), wxBITMAP_TYPE_PNG);
        wxTEST_DIALOG(gui_test::SendCommand(frame, wxID_OPEN), gui_test::ExpectOpenDialog(path));
        origin = main_window::DisplayOrigin(image.GetWidth(), image.GetHeight());
        ASSERT_EQ(gui_test::WaitUntilDrawn(frame, image, origin), "");
        Settle();
    }
    void Settle()
    {
        frame->Update();
        gui_test::Pump();
    }

    std::string Field(int i) const { return S(frame->GetStatusBar()->GetStatusText(i)); }

    // The colour the window shows at a client point, once it is `want` (or at
    // the timeout): what a drawing left there.
    std::string PixelOnceItIs(int x, int y, const wxColour& want)
    {
        std::string got;
        gui_test::WaitFor([&] {
            got = Colour(gui_test::PixelAt(frame, x, y));
            return got == Colour(want);
        });
        return got;
    }

    // A real click that leaves the pointer where it clicked (over the client
    // area no tooltip appears), which keeps long click sequences short.
    void Click(const wxPoint& at, int button)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(frame->ClientToScreen(at));
        sim.MouseClick(button);
    }
    void RightClick(const wxPoint& at) { Click(at, wxMOUSE_BTN_RIGHT); }

    MyFrame* frame = nullptr;
    wxPoint origin;
    gui_test::TempDir dir;

private:
    int files_ = 0;
};

}  // namespace mouse_tools_test
