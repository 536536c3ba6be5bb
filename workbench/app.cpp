/*
 * Starts the application on a MyFrame main window.
 */
#include "workbench/app.h"

#include "main_window/startup.h"
#include "workbench/main_frame.h"

bool MyApp::OnInit()
{
    main_window::StartMainWindow<MyFrame>();
    // False would end the program before its event loop.
    return true;
}
