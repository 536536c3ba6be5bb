#include "app.h"

#include <wx/image.h>

#include "main_frame.h"

bool MyApp::OnInit()
{
    MyFrame* frame = new MyFrame("Vistaro Template App", wxPoint(50, 50), wxSize(800, 600),
                                 wxDEFAULT_FRAME_STYLE);
    frame->Show(true);
    wxInitAllImageHandlers();
    return true;
}
