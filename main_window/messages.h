// The modal message boxes both programs show, each
// owned by the given window.
#pragma once

class wxWindow;

namespace main_window {

// "Image is not loaded yet!", caption "Error", wxOK | wxICON_INFORMATION.
void ShowNotLoaded(wxWindow* owner);
// "File Failed to Open!", caption "Error", wxOK | wxICON_INFORMATION.
void ShowFailedToOpen(wxWindow* owner);
// "Not enough memory for this image!", caption "Error", wxOK | wxICON_INFORMATION:
// a command refused, or whose allocation failed, leaving everything as it was.
void ShowNotEnoughMemory(wxWindow* owner);
// "This is the About dialog for Vistaro.\nWelcome to <wxVERSION_STRING>",
// caption "About Vistaro", wxOK | wxICON_INFORMATION.
void ShowAbout(wxWindow* owner);

}  // namespace main_window
