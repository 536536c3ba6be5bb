// The toolkit's application entry for the starter (spec Part 3.1).
#include "app.h"

wxIMPLEMENT_APP(MyApp);
