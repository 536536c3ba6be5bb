// The toolkit's application entry for the workbench (spec Part 2.1).
#include "app.h"

wxIMPLEMENT_APP(MyApp);
