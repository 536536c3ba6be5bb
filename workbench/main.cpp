// The toolkit's application entry for the workbench.
#include "app.h"

wxIMPLEMENT_APP(MyApp);
