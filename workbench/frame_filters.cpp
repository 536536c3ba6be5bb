// MyFrame's filter commands and threshold slider.
#include "main_frame.h"

void MyFrame::OnFilter(wxCommandEvent&)
{
    // Part 2.3: not yet implemented (filter commands issue).
}

void MyFrame::makeSlider(int, int, int)
{
    // Part 2.3: not yet implemented (filter commands issue).
}

void MyFrame::sliderHandler()
{
    // Part 2.3: not yet implemented (filter commands issue).
}
