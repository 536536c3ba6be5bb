/*
 * Maps the one known icon name to its compiled-in picture.
 */
#include "resources/icon_resource.h"

#include "resources/app_icon.h"

wxIcon FindIconResource(const wxString& name)
{
    if (name == "pictarn")
        return wxIcon(pictarn_xpm);
    return wxIcon();
}
