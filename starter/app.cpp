#include "starter/app.h"

#include "starter/main_frame.h"
#include "main_window/startup.h"

bool MyApp::OnInit()
{
    main_window::StartMainWindow<MyFrame>();
    return true;
}
