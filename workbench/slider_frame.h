// The threshold slider window opened by the Binary Filter command. It is a
// top-level window of its own that the toolkit destroys when the user closes
// it; the main window it reports to may be gone first, so that link is cut
// from both sides (see MyFrame::ForgetSliderFrame and ~MyFrame).
#pragma once

#include <wx/frame.h>

class MySliderFrame : public wxFrame {
public:
    MySliderFrame(const wxString& title, const wxPoint& pos, const wxSize& size, long style);
    ~MySliderFrame() override;

    // The main window that receives the slider's movements; not owned.
    void MySliderSetParent(wxFrame* parent);

private:
    void OnSliderUpdate(wxCommandEvent& event);

    wxFrame* parent;

    wxDECLARE_EVENT_TABLE();
};
