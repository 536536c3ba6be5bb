#include "icon_resource.h"

wxIcon FindIconResource(const wxString& name)
{
    // Add compiled-in icons here as `if (name == "...") return wxIcon(some_xpm);`.
    (void)name;
    return wxIcon();
}
