// The toolkit's application entry for the workbench.
#include "workbench/app.h"

wxIMPLEMENT_APP(MyApp);
