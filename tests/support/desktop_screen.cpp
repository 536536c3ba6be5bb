#include "tests/support/desktop_screen.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include <wx/display.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "main_window/scrolled_view.h"
#include "tests/support/gui_test.h"

// After the test framework: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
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

ScreenCheck CheckPictureOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin,
                                 const wxRect& judged)
{
    ScreenCheck check;
    Display* display = XDisplayOf();
    const int scale = static_cast<int>(window->GetContentScaleFactor());

    // The picture on the root window, cut to the part judged and the screen.
    const wxPoint client = ClientOnRoot(window, scale);
    wxRect part = judged;
    part.Intersect(wxRect(window->GetClientSize()));
    wxRect area(client + part.GetTopLeft() * scale, part.GetSize() * scale);
    area.Intersect(wxRect(client + origin * scale, picture.GetSize() * scale));
    area.Intersect(RootRect());
    if (area.IsEmpty())
        return check;
    XImage* shot = XGetImage(display, DefaultRootWindow(display), area.x, area.y, area.width,
                             area.height, AllPlanes, ZPixmap);
    if (shot == nullptr) {
        check.first = "the screen could not be read";
        check.wrong = 1;
        return check;
    }
    // A 24-bit screen's pixels are read in place; XGetPixel costs a call each.
    const bool direct = shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst &&
                        shot->red_mask == 0xff0000 && shot->green_mask == 0xff00 &&
                        shot->blue_mask == 0xff;
    const unsigned char* rgb = picture.GetData();
    // Only picture pixels whose whole block was read count as shown.
    const wxPoint from = area.GetTopLeft() - client + wxPoint(scale - 1, scale - 1);
    const wxPoint to = area.GetBottomRight() - client + wxPoint(1, 1);
    check.shown = wxRect(wxPoint(from.x / scale, from.y / scale) - origin,
                         wxPoint(to.x / scale - 1, to.y / scale - 1) - origin);
    for (int y = 0; y < area.height; ++y) {
        const int py = (area.y + y - client.y) / scale - origin.y;
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            shot->data + static_cast<long>(y) * shot->bytes_per_line);
        for (int x = 0; x < area.width; ++x) {
            const int px = (area.x + x - client.x) / scale - origin.x;
            const unsigned char* want = rgb + 3 * (static_cast<long>(py) * picture.GetWidth() + px);
            const unsigned long got = direct ? row[x] : XGetPixel(shot, x, y);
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
    }
    XDestroyImage(shot);
    return check;
}

ScreenCheck CheckPictureOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin)
{
    return CheckPictureOnScreen(window, picture, origin, wxRect(window->GetClientSize()));
}

ScreenCheck CheckViewOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin)
{
    const main_window::ScrolledView* view = main_window::ScrolledView::Of(window);
    if (view == nullptr) {
        ScreenCheck check;
        check.wrong = 1;
        check.first = "the window has no scrolled view";
        return check;
    }
    return CheckPictureOnScreen(window, picture, origin - view->ViewStart(),
                                wxRect(view->ViewRect().GetSize()));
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

ScreenCheck WaitUntilViewOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin,
                                  int timeoutMs)
{
    ScreenCheck check;
    WaitFor(
        [&] {
            check = CheckViewOnScreen(window, picture, origin);
            return check.Exact();
        },
        timeoutMs);
    return check;
}

wxRect RootRect()
{
    Display* display = XDisplayOf();
    XWindowAttributes root;
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    return wxRect(0, 0, root.width, root.height);
}

wxRect ClientRectOnRoot(wxWindow* window)
{
    const int scale = static_cast<int>(window->GetContentScaleFactor());
    return wxRect(ClientOnRoot(window, scale), window->GetClientSize() * scale);
}

wxSize LaidOutClientSize(wxWindow* window)
{
    GdkWindow* drawing = window->GTKGetDrawingWindow();
    if (drawing == nullptr)
        return wxSize();
    return wxSize(gdk_window_get_width(drawing), gdk_window_get_height(drawing));
}

wxRect FramedRectOnRoot(wxTopLevelWindow* window)
{
    Display* display = XDisplayOf();
    const Window xwindow = XWindowOf(window);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, xwindow, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    Window root;
    int gx = 0, gy = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display, xwindow, &root, &gx, &gy, &width, &height, &border, &depth);
    wxRect framed(x, y, static_cast<int>(width), static_cast<int>(height));
    // EWMH: the frame's visible borders round the window (left, right, top,
    // bottom); a frame may reach further with borders that show nothing.
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, xwindow, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        items == 4 && format == 32) {
        const long* e = reinterpret_cast<const long*>(data);
        framed.x -= static_cast<int>(e[0]);
        framed.width += static_cast<int>(e[0] + e[1]);
        framed.y -= static_cast<int>(e[2]);
        framed.height += static_cast<int>(e[2] + e[3]);
    }
    if (data != nullptr)
        XFree(data);
    return framed;
}

wxRect WorkAreaOnRoot(wxWindow* window)
{
    const int scale = static_cast<int>(window->GetContentScaleFactor());
    const int index = wxDisplay::GetFromWindow(window);
    const wxRect work =
        wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    return wxRect(work.GetTopLeft() * scale, work.GetSize() * scale);
}

bool FocusWindow(wxTopLevelWindow* window)
{
    window->Raise();
    gdk_window_focus(gtk_widget_get_window(window->GetHandle()), GDK_CURRENT_TIME);
    return WaitFor([&] { return window->IsActive(); });
}

namespace {

// The middle of client pixel `client` on the root window.
wxPoint DevicePoint(wxWindow* window, const wxPoint& client)
{
    const int scale = static_cast<int>(window->GetContentScaleFactor());
    return ClientOnRoot(window, scale) + client * scale + wxPoint(scale / 2, scale / 2);
}

void MovePointer(const wxPoint& onRoot)
{
    Display* display = XDisplayOf();
    XTestFakeMotionEvent(display, DefaultScreen(display), onRoot.x, onRoot.y, CurrentTime);
}

void Button(int button, bool down)
{
    XTestFakeButtonEvent(XDisplayOf(), static_cast<unsigned>(button), down, CurrentTime);
}

}  // namespace

void PointerTo(wxWindow* window, const wxPoint& client)
{
    MovePointer(DevicePoint(window, client));
    XFlush(XDisplayOf());
}

void XClickAt(wxWindow* window, const wxPoint& client, int button)
{
    MovePointer(DevicePoint(window, client));
    Button(button, true);
    Button(button, false);
    XFlush(XDisplayOf());
}

void WheelNotch(wxWindow* window, const wxPoint& client, int button, bool shift)
{
    Display* display = XDisplayOf();
    const KeyCode shiftKey = XKeysymToKeycode(display, XK_Shift_L);
    MovePointer(DevicePoint(window, client));
    if (shift)
        XTestFakeKeyEvent(display, shiftKey, True, CurrentTime);
    Button(button, true);
    Button(button, false);
    if (shift)
        XTestFakeKeyEvent(display, shiftKey, False, CurrentTime);
    XFlush(display);
}

bool DragWith(wxWindow* window, int button, const wxPoint& from, const wxPoint& to, int steps,
              const std::function<bool(int)>& handled)
{
    Display* display = XDisplayOf();
    const wxPoint start = DevicePoint(window, from);
    const wxPoint end = DevicePoint(window, to);
    MovePointer(start);
    Button(button, true);
    XFlush(display);
    bool all = WaitFor([&] { return handled(0); });
    for (int i = 1; i <= steps && all; ++i) {
        MovePointer(start + (end - start) * i / steps);
        XFlush(display);
        all = WaitFor([&] { return handled(i); });
    }
    Button(button, false);
    XFlush(display);
    return WaitFor([&] { return handled(steps + 1); }) && all;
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

std::string WindowManagerName()
{
    // EWMH: the check window carries the manager's name.
    Display* display = XDisplayOf();
    const auto property = [&](Window window, Atom name, Atom type, long length,
                              std::string& value) {
        Atom got = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool read = XGetWindowProperty(display, window, name, 0, length, False, type, &got,
                                             &format, &items, &after, &data) == Success &&
                          data != nullptr && items > 0;
        if (read)
            value.assign(reinterpret_cast<const char*>(data),
                         format == 32 ? items * sizeof(long) : items);
        if (data != nullptr)
            XFree(data);
        return read;
    };
    std::string check;
    if (!property(DefaultRootWindow(display),
                  XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 1, check))
        return "";
    Window manager = 0;
    std::memcpy(&manager, check.data(), sizeof manager);
    std::string name;
    property(manager, XInternAtom(display, "_NET_WM_NAME", False),
             XInternAtom(display, "UTF8_STRING", False), 256, name);
    return name;
}

bool ScreenIsComposited()
{
    return gdk_screen_is_composited(gdk_screen_get_default());
}

}  // namespace gui_test
