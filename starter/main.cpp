// The toolkit's application entry for the starter.
#include "app.h"

wxIMPLEMENT_APP(MyApp);
