// CreateTestApp() of a program's GUI test executables: the program's own MyApp.
// Built once per program, against that program's app.h.
#include "app.h"
#include "gui_test.h"

wxApp* CreateTestApp()
{
    return new MyApp;
}
