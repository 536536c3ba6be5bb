#include "app.h"

#include <wx/image.h>

#include "allocator_tuning.h"
#include "main_frame.h"

bool MyApp::OnInit()
{
    // Every filter command makes a picture-sized result; let freed ones be
    // reused instead of paying fresh page faults each time.
    TuneAllocatorForImages();
    MyFrame* frame = new MyFrame("Vistaro Template App", wxPoint(50, 50), wxSize(800, 600),
                                 wxDEFAULT_FRAME_STYLE);
    frame->Show(true);
    wxInitAllImageHandlers();
    return true;
}
