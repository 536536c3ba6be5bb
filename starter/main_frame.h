// The starter's main window: open, show, Lowpass, undo, About. Its command
// identifiers come from shared_command_ids.h, and wxID_OPEN, wxID_EXIT and
// wxID_ABOUT.
#pragma once

#include <wx/frame.h>

#include "main_window/display.h"

class wxImage;

class MyFrame : public wxFrame {
public:
    MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size, long style);
    ~MyFrame() override;

    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnLoad(wxCommandEvent& event);
    void OnToGray(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    // Repaints what the view shows (main_window::ScrolledView).
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // Handles ID_LOWPASS and ID_UNDO.
    void OnFilter(wxCommandEvent& event);

    wxImage* masterImage = nullptr;  // the image as read from the file
    wxImage* pImage = nullptr;       // the image on show

private:
    // pImage = next (freeing the old one unless it is masterImage) and drops
    // the cached bitmap.
    void ReplaceShownImage(wxImage* next);

    main_window::BitmapCache shownBitmap_;
    // Last, so it is the first to go: it leaves the window's handler stack.
    main_window::ScrolledView view_{this};

    wxDECLARE_EVENT_TABLE();
};
