// The application icon as XPM data compiled into both programs (32 x 32,
// two characters per pixel). The hicolor theme gets the same picture as PNG
// files under icons/; both come from app_icon.py.
#pragma once

extern const char* const pictarn_xpm[];
