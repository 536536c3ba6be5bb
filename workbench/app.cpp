#include "app.h"

#include "main_frame.h"
#include "startup.h"

bool MyApp::OnInit()
{
    main_window::StartMainWindow<MyFrame>();
    return true;
}
