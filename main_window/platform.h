// What the display needs below the toolkit, one file per platform.
#pragma once

class wxRegion;
class wxWindow;

namespace main_window {

// Invalidates exactly region (client coordinates) of window's client area:
// the toolkit's Refresh takes one rectangle, and a path's pixels are thousands.
void InvalidateRegion(wxWindow* window, const wxRegion& region);

// Where the toolkit sends a top-level window's key presses nowhere while no
// child has the focus (wxGTK never focuses a frame itself), hands each such
// press to handler (a WXK_ code and wxMOD_ flags) until StopWatchingKeys;
// handler returns whether it used the key. Returns what StopWatchingKeys takes.
using KeyHandler = bool (*)(void* data, int keyCode, int modifiers);
unsigned long WatchKeysWithoutFocus(wxWindow* window, KeyHandler handler, void* data);
void StopWatchingKeys(wxWindow* window, unsigned long watch);

// Makes a file dialog's accept button click as soon as it is activated
// (Return, a double-click, a typed name confirmed) where the toolkit would
// first show it pressed for a while.
void ClickAcceptAtOnce(wxWindow* fileDialog);

}  // namespace main_window
