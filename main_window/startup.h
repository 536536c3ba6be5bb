// What both programs do as they start.
#pragma once

#include <wx/frame.h>
#include <wx/image.h>

#include "imaging/allocator_tuning.h"

namespace main_window {

// Both programs' main window title: the end-to-end benchmark and the package
// test find the window by it.
inline constexpr char kMainWindowTitle[] = "Vistaro Template App";

// Shows the program's main window (Frame: its MyFrame) at its first place and
// size, then registers every image reader.
template <class Frame>
void StartMainWindow()
{
    // Every filter command makes a picture-sized result; let freed ones be
    // reused instead of paying fresh page faults each time.
    TuneAllocatorForImages();
    Frame* frame =
        new Frame(kMainWindowTitle, wxPoint(50, 50), wxSize(800, 600), wxDEFAULT_FRAME_STYLE);
    frame->Show(true);
    wxInitAllImageHandlers();
}

}  // namespace main_window
