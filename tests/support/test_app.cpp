// CreateTestApp() of a program's GUI test executables: the program's own MyApp.
// Built once per program, against the program under test.
#include "tests/support/gui_test.h"
#include "tests/support/program_under_test.h"

wxApp* CreateTestApp()
{
    return new MyApp;
}
