#include "tests/workbench/x11_close_box.h"

#include <string>

#include <wx/toplevel.h>
#include <wx/utils.h>
// After the toolkit's headers: Xlib defines macros such as None and Status.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x11_close_box {
namespace {

// The process id on a window, 0 if none.
long PidOf(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
        data != nullptr) {
        if (format == 32 && items == 1)
            pid = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    return pid;
}

// A shown top-level X window titled `title`, of process `pid` unless that is
// 0 (no window manager reparents them, so they are the root window's children).
Window FindByTitle(Display* display, const std::string& title, long pid = 0)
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
            if (title == name && (pid == 0 || PidOf(display, children[i]) == pid))
                found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

bool SendRequest(Display* display, Window target)
{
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

}  // namespace

bool RequestClose(wxTopLevelWindow* window)
{
    Display* display = wxGetX11Display();
    XSync(display, False);  // the toolkit's latest title is on the server
    return SendRequest(display, FindByTitle(display, window->GetTitle().utf8_string()));
}

bool IsShown(const char* title, long pid)
{
    Display* display = wxGetX11Display();
    return FindByTitle(display, title, pid) != 0;
}

bool RequestClose(const char* title, long pid)
{
    Display* display = wxGetX11Display();
    return SendRequest(display, FindByTitle(display, title, pid));
}

}  // namespace x11_close_box
