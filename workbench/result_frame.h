// A result window of the edge tracer: shows one image at its natural size.
// It owns a copy of its image and has no link back to the main window, so it
// outlives later traces and the main window itself.
#pragma once

#include <wx/frame.h>

#include "main_window/display.h"

class wxImage;

class YMFrame : public wxFrame {
public:
    YMFrame(const wxString& title, const wxPoint& pos, const wxSize& size, long style);
    ~YMFrame() override;

    // Takes a copy of image, freeing the one held before.
    void SetYMImage(const wxImage& image);

    void OnYMQuit(wxCommandEvent& event);
    void OnYMAbout(wxCommandEvent& event);
    void OnYMPaint(wxPaintEvent& event);

    wxImage* YMpImage;  // owned

private:
    main_window::BitmapCache bitmap_;  // screen bitmap of what the view shows of YMpImage
    // Last, so it is the first to go: it leaves the window's handler stack.
    main_window::ScrolledView view_{this};

    wxDECLARE_EVENT_TABLE();
};
