// What the X server's screen shows, as a user sees it, and the desktop the
// test runs under. Under a compositing manager the root window's pixels are
// what the compositor drew; a window's own pixels (a client drawing context)
// can be right while the screen is not.
#pragma once

#include <string>

#include <wx/gdicmn.h>
#include <wx/image.h>

class wxTopLevelWindow;
class wxWindow;

namespace gui_test {

// What the screen shows of a picture drawn in a window.
struct ScreenCheck {
    long checked = 0;   // picture pixels on screen in the window's client area
    long wrong = 0;     // of those, pixels that differ from the picture
    std::string first;  // the first wrong one, "at (x, y): got ..., wanted ..."
    bool Exact() const { return checked > 0 && wrong == 0; }
};
std::ostream& operator<<(std::ostream& out, const ScreenCheck& check);

// Compares every screen pixel that shows the picture's part of window's client
// area (picture drawn with its top-left corner at origin, client coordinates)
// with the picture. Screen pixels are device pixels: with a scale factor s
// each picture pixel is an s x s block. The window must not be covered.
ScreenCheck CheckPictureOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin);
// Waits until the picture is exact on screen; returns the last check.
ScreenCheck WaitUntilOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin,
                              int timeoutMs = 10000);

// Moves a top-level window by (dx, dy) through the X server, as a window
// manager does when the user drags it, and waits until the toolkit has seen
// the client area arrive there. Returns whether it did.
bool MoveWindowBy(wxTopLevelWindow* window, int dx, int dy);

// Gives window the keyboard focus through the X server, as a window manager
// does when the user clicks it (without one, keys go nowhere), and waits
// until the toolkit has seen it.
bool FocusWindow(wxTopLevelWindow* window);

// The desktop the test was started under (DESKTOP_UNDER_TEST: "bare",
// "openbox" or "composited"; bare when unset), and whether the screen shows
// it: a window manager running, a compositing manager composing the screen.
std::string DesktopUnderTest();
bool WindowManagerRuns();
bool ScreenIsComposited();

}  // namespace gui_test
