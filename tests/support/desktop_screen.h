// What the X server's screen shows, as a user sees it, and the desktop the
// test runs under. Under a compositing manager the root window's pixels are
// what the compositor drew; a window's own pixels (a client drawing context)
// can be right while the screen is not.
#pragma once

#include <functional>
#include <string>

#include <wx/gdicmn.h>
#include <wx/image.h>

class wxTopLevelWindow;
class wxWindow;

namespace gui_test {

// What the screen shows of a picture drawn in a window.
struct ScreenCheck {
    long checked = 0;   // screen pixels that show the picture in the part judged
    long wrong = 0;     // of those, pixels that differ from the picture
    std::string first;  // the first wrong one, "at (x, y): got ..., wanted ..."
    wxRect shown;       // the picture's pixels judged, in picture coordinates
    bool Exact() const { return checked > 0 && wrong == 0; }
};
std::ostream& operator<<(std::ostream& out, const ScreenCheck& check);

// Compares every screen pixel that shows the picture's part of judged (client
// coordinates of window; picture drawn with its top-left corner at origin,
// client coordinates) with the picture. Screen pixels are device pixels: with
// a scale factor s each picture pixel is an s x s block. The window must not
// be covered.
ScreenCheck CheckPictureOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin,
                                 const wxRect& judged);
// The same over the window's whole client area.
ScreenCheck CheckPictureOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin);
// The same over what the window's scrolled view shows (its client area less
// the scrollbars), for a picture drawn at origin in the window's drawing area
// (area coordinates, main_window::ScrolledView).
ScreenCheck CheckViewOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin);
// Wait until the check is exact; they return the last check.
ScreenCheck WaitUntilOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin,
                              int timeoutMs = 10000);
ScreenCheck WaitUntilViewOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin,
                                  int timeoutMs = 10000);

// Where things lie on the X server's root window, in device pixels: the
// root window itself, window's client area, a top-level window with the
// frame its window manager put round it, and the work area of window's
// display.
wxRect RootRect();
wxRect ClientRectOnRoot(wxWindow* window);
// The size of window's client area as the toolkit has laid it out (its
// drawing window), in logical pixels: what the screen shows of it, whatever
// wxWidgets reports.
wxSize LaidOutClientSize(wxWindow* window);
wxRect FramedRectOnRoot(wxTopLevelWindow* window);
wxRect WorkAreaOnRoot(wxWindow* window);

// Gives window the keyboard focus through the X server, as a window manager
// does when the user clicks it (without one, keys go nowhere), and waits
// until the toolkit has seen it.
bool FocusWindow(wxTopLevelWindow* window);

// Real pointer input through the X server (XTEST) at a client point of
// window, in device pixels whatever the scale factor: the pointer moved
// there, a click of X button (1 left, 2 middle, 3 right), and a wheel notch
// (buttons 4 up, 5 down, 6 left, 7 right; with shift held, as GTK turns a
// vertical wheel sideways). Each returns once the X server has the input,
// not once it has been handled.
void PointerTo(wxWindow* window, const wxPoint& client);
void XClickAt(wxWindow* window, const wxPoint& client, int button);
void WheelNotch(wxWindow* window, const wxPoint& client, int button, bool shift = false);
// A drag with button from one client point to another in steps, as a hand
// moves it: the press, each step and the release wait until handled(i) holds
// (0 for the press, 1..steps for the steps, steps + 1 for the release):
// motion sent before the toolkit has handled the press is lost (wxGTK's
// middle-button drag saw none of a drag sent at once). Returns whether every
// one did. On Windows the drag is sent whole and only the release is waited
// for: a scroll bar holds the press's dispatch until the release.
bool DragWith(wxWindow* window, int button, const wxPoint& from, const wxPoint& to, int steps,
              const std::function<bool(int)>& handled);

// The desktop the test was started under (DESKTOP_UNDER_TEST: "bare",
// "openbox", "composited", "mutter" or "kwin"; bare when unset), and whether
// the screen shows it: a window manager running (and the name it gives
// itself, empty without one), a compositing manager composing the screen.
std::string DesktopUnderTest();
bool WindowManagerRuns();
std::string WindowManagerName();
bool ScreenIsComposited();

}  // namespace gui_test
