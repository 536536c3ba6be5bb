// What desktop_screen.cpp needs of the display server, one file per platform
// (desktop_screen_x11.cpp, desktop_screen_msw.cpp).
#pragma once

#include <functional>

#include <wx/gdicmn.h>
#include <wx/image.h>

class wxWindow;

namespace gui_test {

// The client area's top-left corner on the screen, in device pixels.
wxPoint ClientOnRoot(wxWindow* window, int scale);
// The screen's pixels in area (device pixels) as the user sees them; not
// IsOk() when they cannot be read.
wxImage GrabScreen(const wxRect& area);
// Real pointer input: the pointer to a screen point, a button (1 left,
// 2 middle, 3 right) down or up; FlushInput hands what was sent to the
// display server.
void MovePointer(const wxPoint& onRoot);
void Button(int button, bool down);
void FlushInput();
// DragWith as a hand drags: each input waits until handled(i) holds.
bool DragInSteps(wxWindow* window, int button, const wxPoint& from, const wxPoint& to, int steps,
                 const std::function<bool(int)>& handled);
// The middle of client pixel `client` on the screen.
wxPoint DevicePoint(wxWindow* window, const wxPoint& client);

}  // namespace gui_test
