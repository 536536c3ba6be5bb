// What the display needs below the toolkit, one file per platform.
#pragma once

#include <wx/gdicmn.h>

class wxRegion;
class wxWindow;

namespace main_window {

// The size window's client area and its top-level window, frame of the window
// manager included, really have on screen. The toolkit reports the size it
// last asked for, which a window manager that keeps windows on the screen
// may have refused without a word.
wxSize ClientSizeShown(const wxWindow* window);
wxSize OuterSizeShown(const wxWindow* window);

// Lets a top-level window's client area take any size down to a pixel,
// as the display rule may ask for: Windows keeps a window with a title bar
// at least some hundred pixels wide unless told otherwise.
void AllowAnyClientSize(wxWindow* window);

// Asks for the whole client area to be painted after its size was changed
// within a paint, where the toolkit would not: GTK repaints a window of a
// new size whole, while on Windows the paint under way takes the part the
// new size uncovered with it.
void RepaintAfterResize(wxWindow* window);

// Invalidates exactly region (in the coordinates of window's drawing context):
// the toolkit's Refresh takes one rectangle, and a path's pixels are thousands.
void InvalidateRegion(wxWindow* window, const wxRegion& region);

// Where the toolkit sends a top-level window's key presses nowhere while no
// child has the focus (wxGTK never focuses a frame itself), hands each such
// press to handler (a WXK_ code and wxMOD_ flags) until StopWatching;
// handler returns whether it used the key. Returns what StopWatching takes.
using KeyHandler = bool (*)(void* data, int keyCode, int modifiers);
unsigned long WatchKeysWithoutFocus(wxWindow* window, KeyHandler handler, void* data);
// Calls handler whenever the top-level window's size on screen has been laid
// out anew (the toolkit sends no size event when a window manager grants the
// size it asked for later), until StopWatching.
unsigned long WatchSizeShown(wxWindow* window, void (*handler)(void* data), void* data);
void StopWatching(wxWindow* window, unsigned long watch);

// Makes a file dialog's accept button click as soon as it is activated
// (Return, a double-click, a typed name confirmed) where the toolkit would
// first show it pressed for a while.
void ClickAcceptAtOnce(wxWindow* fileDialog);

}  // namespace main_window
