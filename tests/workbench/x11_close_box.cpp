#include "x11_close_box.h"

#include <string>

#include <wx/toplevel.h>
#include <wx/utils.h>
// After the toolkit's headers: Xlib defines macros such as None and Status.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x11_close_box {
namespace {

// A shown top-level X window titled `title` (no window manager reparents them,
// so they are the root window's children).
Window FindByTitle(Display* display, const std::string& title)
{
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name != nullptr) {
            if (title == name)
                found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

}  // namespace

bool RequestClose(wxTopLevelWindow* window)
{
    Display* display = wxGetX11Display();
    if (display == nullptr)
        return false;
    XSync(display, False);  // the toolkit's latest title is on the server
    const Window target = FindByTitle(display, window->GetTitle().utf8_string());
    if (target == 0)
        return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
    return true;
}

}  // namespace x11_close_box
