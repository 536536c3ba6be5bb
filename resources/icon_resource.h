// Icon resources compiled into the programs.
#pragma once

#include <wx/icon.h>

// The compiled-in icon called `name`, or an invalid icon (IsOk() false) when
// the programs carry none of that name. Never reads a file and never logs:
// the windows ask for "pictarn" and silently keep the platform's icon when
// this returns an invalid one. "pictarn" is the application icon (app_icon.h).
wxIcon FindIconResource(const wxString& name);
