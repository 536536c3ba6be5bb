#include "workbench/slider_frame.h"

#include "main_window/frame_parts.h"
#include "workbench/command_ids.h"
#include "workbench/main_frame.h"

wxBEGIN_EVENT_TABLE(MySliderFrame, wxFrame)
    EVT_SLIDER(ID_SLIDER, MySliderFrame::OnSliderUpdate)
wxEND_EVENT_TABLE()

MySliderFrame::MySliderFrame(const wxString& title, const wxPoint& pos, const wxSize& size,
                             long style)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, style), parent(nullptr)
{
    main_window::ApplyPictarnIcon(this);
}

MySliderFrame::~MySliderFrame()
{
    if (auto* main = dynamic_cast<MyFrame*>(parent))
        main->ForgetSliderFrame(this);
}

void MySliderFrame::MySliderSetParent(wxFrame* newParent)
{
    parent = newParent;
}

void MySliderFrame::OnSliderUpdate(wxCommandEvent& event)
{
    // The threshold comes with the event, from the slider that moved: an older
    // slider window may be moved after the newest one was closed.
    if (auto* main = dynamic_cast<MyFrame*>(parent))
        main->sliderHandler(event.GetInt());
}
