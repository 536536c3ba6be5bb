// The toolkit's application entry for the starter.
#include "starter/app.h"

wxIMPLEMENT_APP(MyApp);
