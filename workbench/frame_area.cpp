// MyFrame's polygon area measurement and its paint phases.
#include "main_frame.h"

void MyFrame::OnAreaCalculation(wxCommandEvent&)
{
    // Part 2.4: not yet implemented (area measurement issue).
}

void MyFrame::OnColorChange(wxCommandEvent&)
{
    // Part 2.4: not yet implemented (area measurement issue).
}

void MyFrame::OnRButton(wxMouseEvent&)
{
    // Part 2.4: not yet implemented (area measurement issue).
}

void MyFrame::PaintCloseCheck()
{
    // Part 2.4: the close check, first phase of OnPaint; not yet implemented.
}

void MyFrame::PaintPolygon(wxPaintDC&)
{
    // Part 2.4: the polygon phase, last phase of OnPaint; not yet implemented.
}
