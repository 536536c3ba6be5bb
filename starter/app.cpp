/*
 * Starts the program by handing the frame class to StartMainWindow.
 */
#include "starter/app.h"

#include "main_window/startup.h"
#include "starter/main_frame.h"

bool MyApp::OnInit()
{
    main_window::StartMainWindow<MyFrame>();
    return true;
}
