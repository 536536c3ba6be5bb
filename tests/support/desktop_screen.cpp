#include "tests/support/desktop_screen.h"

#include <cstdlib>
#include <ostream>

#include <wx/toplevel.h>
#include <wx/utils.h>

#include "tests/support/gui_test.h"

// After the test framework: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace gui_test {
namespace {

Display* XDisplayOf()
{
    return static_cast<Display*>(wxGetX11Display());
}

Window XWindowOf(wxWindow* window)
{
    return GDK_WINDOW_XID(gtk_widget_get_window(window->GetHandle()));
}

// The client area's top-left corner on the root window, in device pixels. A
// window manager places frames in device pixels, so with a scale factor the
// toolkit's logical position of a window may be rounded; the offset of the
// client area inside its top-level window is whole logical pixels.
wxPoint ClientOnRoot(wxWindow* window, int scale)
{
    wxWindow* top = wxGetTopLevelParent(window);
    Display* display = XDisplayOf();
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, XWindowOf(top), DefaultRootWindow(display), 0, 0, &x, &y,
                          &child);
    int topX = 0, topY = 0;
    gdk_window_get_origin(gtk_widget_get_window(top->GetHandle()), &topX, &topY);
    const wxPoint inside = window->ClientToScreen(wxPoint(0, 0)) - wxPoint(topX, topY);
    return wxPoint(x, y) + inside * scale;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ScreenCheck& check)
{
    return out << check.wrong << " of " << check.checked << " picture pixels on screen wrong"
               << (check.first.empty() ? "" : ", first " + check.first);
}

ScreenCheck CheckPictureOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin)
{
    ScreenCheck check;
    Display* display = XDisplayOf();
    const int scale = static_cast<int>(window->GetContentScaleFactor());
    const Window root = DefaultRootWindow(display);
    XWindowAttributes screen;
    XGetWindowAttributes(display, root, &screen);

    // The picture on the root window, cut to the client area and the screen.
    const wxPoint client = ClientOnRoot(window, scale);
    wxRect area(client, window->GetClientSize() * scale);
    area.Intersect(wxRect(client + origin * scale, picture.GetSize() * scale));
    area.Intersect(wxRect(0, 0, screen.width, screen.height));
    if (area.IsEmpty())
        return check;
    XImage* shot =
        XGetImage(display, root, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
    if (shot == nullptr) {
        check.first = "the screen could not be read";
        check.wrong = 1;
        return check;
    }
    const unsigned char* rgb = picture.GetData();
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const int px = (area.x + x - client.x) / scale - origin.x;
            const int py = (area.y + y - client.y) / scale - origin.y;
            const unsigned char* want = rgb + 3 * (static_cast<long>(py) * picture.GetWidth() + px);
            const unsigned long got = XGetPixel(shot, x, y);
            const int r = (got >> 16) & 0xff, g = (got >> 8) & 0xff, b = got & 0xff;
            ++check.checked;
            if (r == want[0] && g == want[1] && b == want[2])
                continue;
            if (check.wrong++ == 0)
                check.first = "at picture (" + std::to_string(px) + ", " + std::to_string(py) +
                              "): got (" + std::to_string(r) + "," + std::to_string(g) + "," +
                              std::to_string(b) + "), wanted (" + std::to_string(want[0]) + "," +
                              std::to_string(want[1]) + "," + std::to_string(want[2]) + ")";
        }
    XDestroyImage(shot);
    return check;
}

ScreenCheck WaitUntilOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin,
                              int timeoutMs)
{
    ScreenCheck check;
    WaitFor(
        [&] {
            check = CheckPictureOnScreen(window, picture, origin);
            return check.Exact();
        },
        timeoutMs);
    return check;
}

bool MoveWindowBy(wxTopLevelWindow* window, int dx, int dy)
{
    Display* display = XDisplayOf();
    const int scale = static_cast<int>(window->GetContentScaleFactor());
    const wxPoint before = window->ClientToScreen(wxPoint(0, 0));
    // Where the top-level X window stands on the root window; a window
    // manager reparents it into its frame.
    const Window xwindow = XWindowOf(window);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, xwindow, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    XMoveWindow(display, xwindow, x + dx * scale, y + dy * scale);
    XFlush(display);
    // A window manager may keep part of the frame on screen: any move counts,
    // and the test judges the place the window really reached.
    return WaitFor([&] {
        const wxPoint now = window->ClientToScreen(wxPoint(0, 0));
        return now.x != before.x && now.y != before.y;
    });
}

bool FocusWindow(wxTopLevelWindow* window)
{
    window->Raise();
    gdk_window_focus(gtk_widget_get_window(window->GetHandle()), GDK_CURRENT_TIME);
    return WaitFor([&] { return window->IsActive(); });
}

std::string DesktopUnderTest()
{
    const char* desktop = std::getenv("DESKTOP_UNDER_TEST");
    return desktop != nullptr && *desktop != '\0' ? desktop : "bare";
}

bool WindowManagerRuns()
{
    // EWMH: a window manager names its check window on the root window.
    Display* display = XDisplayOf();
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &items, &after, &data);
    const bool runs = status == Success && items == 1;
    if (data != nullptr)
        XFree(data);
    return runs;
}

bool ScreenIsComposited()
{
    return gdk_screen_is_composited(gdk_screen_get_default());
}

}  // namespace gui_test
