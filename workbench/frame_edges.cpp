// MyFrame's edge follower and edge tracer handlers.
#include "main_frame.h"

void MyFrame::OnbEF(wxCommandEvent&)
{
    // Part 2.5: not yet implemented (edge follower issue).
}

void MyFrame::OnLButton(wxMouseEvent&)
{
    // Part 2.5: not yet implemented (edge follower issue).
}

void MyFrame::OnET(wxCommandEvent&)
{
    // Part 2.6: not yet implemented (edge tracer issue).
}
