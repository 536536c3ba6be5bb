// The modal message boxes both programs show, each owned by the given window:
// why a command did nothing, and the About box.
#pragma once

class wxWindow;

namespace main_window {

// A command or mouse tool that works on the picture on show was used while
// none is.
void ShowNotLoaded(wxWindow* owner);
// File -> Open: the chosen file could not be made into a picture
// (ReadImageFile gave none); the window shows nothing.
void ShowFailedToOpen(wxWindow* owner);
// A command refused for want of memory, or whose allocation failed anyway;
// everything is left as it was.
void ShowNotEnoughMemory(wxWindow* owner);
// Help -> About: names the program and the toolkit version it was built with.
void ShowAbout(wxWindow* owner);

}  // namespace main_window
