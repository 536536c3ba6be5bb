/*
 * Asks the X server where windows lie and what its screen shows, and sends pointer and key input
 * through XTEST. It works over the toolkit's own display connection, which keeps its requests in
 * order with the toolkit's. Positions and rectangles on the root window are in device pixels,
 * whereas the toolkit measures in logical ones, so ClientOnRoot joins the two. MovePointer and
 * Button only queue requests, and the functions that send a whole gesture flush at their end.
 */
#include "tests/support/desktop_screen.h"
#include "tests/support/desktop_screen_platform.h"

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

// The connection belongs to the toolkit, so nothing here closes it.
Display* XDisplayOf()
{
    return static_cast<Display*>(wxGetX11Display());
}

// The widget must be realized, as GTK gives it no GdkWindow before that.
Window XWindowOf(wxWindow* window)
{
    return GDK_WINDOW_XID(gtk_widget_get_window(window->GetHandle()));
}

}  // namespace

// A
// window manager places frames in device pixels, so with a scale factor the
// toolkit's logical position of a window may be rounded; the offset of the
// client area inside its top-level window is whole logical pixels.
wxPoint ClientOnRoot(wxWindow* window, int scale)
{
    // The server gives the top-level window's true device position, and the toolkit only the
    // offset inside it. With scale 2, a top-level at device (101, 51), which the toolkit puts at
    // (50, 25), and a client area at logical (60, 45): the offset is (10, 20) and the result (121,
    // 91). Scaling (60, 45) directly would give (120, 90), one pixel off.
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

wxImage GrabScreen(const wxRect& area)
{
    Display* display = XDisplayOf();
    // The area must lie wholly on the root window, or the server answers BadMatch.
    XImage* shot = XGetImage(display, DefaultRootWindow(display), area.x, area.y, area.width,
                             area.height, AllPlanes, ZPixmap);
    if (shot == nullptr)
        return wxImage();
    // The pixels are left uninitialized because the loop below writes all of them.
    wxImage image(area.width, area.height, false);
    unsigned char* out = image.GetData();
    // A 24-bit screen's pixels are read in place; XGetPixel costs a call each.
    const bool direct = shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst &&
                        shot->red_mask == 0xff0000 && shot->green_mask == 0xff00 &&
                        shot->blue_mask == 0xff;
    for (int y = 0; y < area.height; ++y) {
        // Rows lie bytes_per_line apart, which may include padding, so the row start is not
        // derived from the width.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            shot->data + static_cast<long>(y) * shot->bytes_per_line);
        for (int x = 0; x < area.width; ++x, out += 3) {
            const unsigned long got = direct ? row[x] : XGetPixel(shot, x, y);
            // A pixel 0x123456 becomes the bytes 0x12, 0x34, 0x56, in wxImage's red, green, blue
            // order.
            out[0] = (got >> 16) & 0xff;
            out[1] = (got >> 8) & 0xff;
            out[2] = got & 0xff;
        }
    }
    // Frees the pixel data along with the structure.
    XDestroyImage(shot);
    return image;
}

wxRect RootRect()
{
    Display* display = XDisplayOf();
    XWindowAttributes root;
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    return wxRect(0, 0, root.width, root.height);
}

wxSize LaidOutClientSize(wxWindow* window)
{
    GdkWindow* drawing = window->GTKGetDrawingWindow();
    // Without a drawing window, as before the widget is realized, the size is 0 x 0.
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
    // Only the size is used: gx and gy are relative to the parent, which is the frame once a
    // window manager has reparented the window.
    XGetGeometry(display, xwindow, &root, &gx, &gy, &width, &height, &border, &depth);
    wxRect framed(x, y, static_cast<int>(width), static_cast<int>(height));
    // EWMH: the frame's visible borders round the window (left, right, top,
    // bottom); a frame may reach further with borders that show nothing.
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // A missing property still returns Success, with no items, so the bare window rectangle stands
    // when there is no frame.
    if (XGetWindowProperty(display, xwindow, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        items == 4 && format == 32) {
        // Xlib hands format 32 items over as longs, even where a long has 64 bits. Extents 2, 2,
        // 30, 4 turn a 640 x 480 window at (100, 130) into 644 x 514 at (98, 100).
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

bool FocusWindow(wxTopLevelWindow* window)
{
    window->Raise();
    // GDK asks a window manager that supports _NET_ACTIVE_WINDOW, and otherwise sets the input
    // focus itself. The change comes back later as an event, hence the wait.
    gdk_window_focus(gtk_widget_get_window(window->GetHandle()), GDK_CURRENT_TIME);
    return WaitFor([&] { return window->IsActive(); });
}

void MovePointer(const wxPoint& onRoot)
{
    Display* display = XDisplayOf();
    // XTEST's last argument is a delay in milliseconds; CurrentTime is 0, so there is none.
    XTestFakeMotionEvent(display, DefaultScreen(display), onRoot.x, onRoot.y, CurrentTime);
}

void Button(int button, bool down)
{
    // Wheel notches pass through here too, as buttons 4 to 7.
    XTestFakeButtonEvent(XDisplayOf(), static_cast<unsigned>(button), down, CurrentTime);
}

void FlushInput()
{
    XFlush(XDisplayOf());
}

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
    // XTEST fakes physical keys, so the keysym must first become a keycode.
    const KeyCode shiftKey = XKeysymToKeycode(display, XK_Shift_L);
    MovePointer(DevicePoint(window, client));
    // Shift goes down before the button so that the button event carries the modifier, and comes
    // up afterwards so that later input is not shifted.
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
    return DragInSteps(window, button, from, to, steps, handled);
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
    // Success alone proves nothing, since an absent property also reads successfully, with no
    // items.
    const bool runs = status == Success && items == 1;
    if (data != nullptr)
        XFree(data);
    return runs;
}

std::string WindowManagerName()
{
    // EWMH: the check window carries the manager's name.
    Display* display = XDisplayOf();
    // Copies a property's raw bytes into value and leaves value alone when there is nothing to
    // read. The length counts 32-bit units, so 256 allows 1024 bytes of name.
    const auto property = [&](Window window, Atom name, Atom type, long length,
                              std::string& value) {
        Atom got = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool read = XGetWindowProperty(display, window, name, 0, length, False, type, &got,
                                             &format, &items, &after, &data) == Success &&
                          data != nullptr && items > 0;
        // Format 32 items take sizeof(long) bytes each in memory, so one window id fills 8 bytes
        // where a long has 64 bits.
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
    // The string holds the id's bytes, not its digits; it is as long as a Window, which is an
    // unsigned long.
    std::memcpy(&manager, check.data(), sizeof manager);
    std::string name;
    // The result can be ignored: if the read fails, name stays empty, which is what callers get
    // for no name.
    property(manager, XInternAtom(display, "_NET_WM_NAME", False),
             XInternAtom(display, "UTF8_STRING", False), 256, name);
    return name;
}

bool ScreenIsComposited()
{
    // GDK goes by whether a compositing manager owns the screen's _NET_WM_CM selection, so this is
    // independent of the window manager check above.
    return gdk_screen_is_composited(gdk_screen_get_default());
}

}  // namespace gui_test
