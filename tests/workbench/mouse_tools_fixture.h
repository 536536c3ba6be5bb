// The fixture of the mouse tool GUI tests: a real main window per test, a
// picture opened through File -> Open, real clicks and pixel reads.
#pragma once

#include <functional>
#include <string>

#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include "main_window/display.h"
#include "tests/support/gui_test.h"
#include "tests/support/main_window_fixture.h"
#include "workbench/main_frame.h"

namespace mouse_tools_test {

using gui_test::Utf8;

const wxColour kBlack(0, 0, 0);
const wxColour kRed(255, 0, 0);
const wxColour kGreen(0, 255, 0);
const wxColour kCyan(0, 255, 255);

using gui_test::GrayPicture;

inline wxImage Plain(int w, int h, int level)
{
    return GrayPicture(w, h, [level](int, int) { return level; });
}

inline std::string Colour(const wxColour& c)
{
    return c.IsOk() ? Utf8(c.GetAsString(wxC2S_CSS_SYNTAX)) : "none";
}

class MouseToolsTest : public gui_test::MainWindowTest<MyFrame> {
protected:
    void RestartFrame()
    {
        gui_test::DestroyAndSettle(frame);
        frame = gui_test::NewMainWindow<MyFrame>();
    }

    // Opens image through File -> Open and waits until it is on show and the
    // window has no paint pending, so drawn points are not painted over.
    void Show(const wxImage& image)
    {
        OpenPicture(image);
        origin = main_window::DisplayOrigin(image.GetWidth(), image.GetHeight());
        ASSERT_EQ(gui_test::WaitUntilDrawn(frame, image, origin), "");
        Settle();
    }

    std::string Field(int i) const { return Utf8(frame->GetStatusBar()->GetStatusText(i)); }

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

    wxPoint origin;
};

}  // namespace mouse_tools_test
