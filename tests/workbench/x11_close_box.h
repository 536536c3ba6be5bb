// The close box without a window manager: the WM_DELETE_WINDOW request a
// window manager sends when the user clicks a window's close box, sent
// through the X server to the toolkit's own X window.
#pragma once

class wxTopLevelWindow;

namespace x11_close_box {

// Finds the window's X window by its title and sends the request. Returns
// false if no shown X window carries that title.
bool RequestClose(wxTopLevelWindow* window);

// The same for a shown window of another process, found by its title and the
// process id the toolkit puts on it (_NET_WM_PID).
bool IsShown(const char* title, long pid);
bool RequestClose(const char* title, long pid);

}  // namespace x11_close_box
