/*
 * Starts Xvfb and then drives and reads its screen through one Xlib connection. XServer has to
 * come first, since the display name it works out is what Screen opens. Windows are looked up on
 * the server at each call; Screen itself keeps just the connection, the screen size and the
 * polling pause. Timed input goes the same way throughout: whatever must come before the press is
 * synced, the clock is read, and the press is flushed. That time is the t0 the two polling waits
 * count from, as they read single pixels of the root window until the picture answers.
 */
#include "bench/e2e/x_screen.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <thread>

namespace e2e {

std::string ToString(Rgb c)
{
    // The longest text, "(255,255,255)", takes 13 characters and its terminator, so it is not cut.
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d,%d)", c.r, c.g, c.b);
    return text;
}

// Xvfb is told through -displayfd to write its display number into a pipe, and the constructor
// reads it back from the other end. The desktop's managers need that number, so they start last.
XServer::XServer(const std::string& logPath, DesktopKind desktop)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    child_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                 "1920x1080x24", "-nolisten", "tcp"},
        std::vector<std::string>{}, logPath, fds[1]);
    // With this copy of the write end left open, the read below would never see end of file, and
    // an Xvfb that dies at once would cost the whole poll timeout instead of ending the loop.
    close(fds[1]);
    // Xvfb writes the display number it took once it accepts connections.
    std::string number;
    pollfd ready = {fds[0], POLLIN, 0};
    // The number may arrive in pieces, so reading goes on up to the newline. The 20 seconds apply
    // to each wait for data, not to the whole loop; timeout, end of file and a read error all
    // leave it with what has come so far.
    while (number.find('\n') == std::string::npos && poll(&ready, 1, 20000) > 0) {
        char buffer[16];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    // Nothing read, or something that does not begin with a digit, counts as a failed start.
    // Otherwise "17\n" becomes the display name ":17".
    if (number.empty() || number[0] < '0' || number[0] > '9')
        throw std::runtime_error("Xvfb did not start (see " + logPath + ")");
    name_ = ":" + number.substr(0, number.find('\n'));
    // The desktop gets the log path without its ".log": "run.log" gives "run", while "run.txt" or
    // a bare ".log" stays as it is.
    const std::string stem =
        logPath.size() > 4 && logPath.compare(logPath.size() - 4, 4, ".log") == 0
            ? logPath.substr(0, logPath.size() - 4)
            : logPath;
    desktop_ = std::make_unique<Desktop>(desktop, name_, stem);
}

std::vector<pid_t> XServer::Pids() const
{
    std::vector<pid_t> pids = desktop_->Pids();
    // Xvfb's own process comes first, before the managers'.
    pids.insert(pids.begin(), Pid());
    return pids;
}

Screen::Screen(const std::string& displayName)
{
    // Windows come and go while they are looked at; a request about one that has just gone fails,
    // and Xlib's default handler would end the benchmark. Every such request here reports failure
    // by its result.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(displayName.c_str());
    if (display_ == nullptr)
        throw std::runtime_error("cannot open display " + displayName);
    // The extension's numbers are asked for because the call wants somewhere to put them; its
    // result alone matters.
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTEST");
    width_ = DisplayWidth(display_, DefaultScreen(display_));
    height_ = DisplayHeight(display_, DefaultScreen(display_));
}

Screen::~Screen()
{
    XCloseDisplay(display_);
}

namespace {

// IsViewable means that the window and all its ancestors are mapped. A mapped window inside an
// unmapped one is not viewable.
bool Viewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Compares the whole WM_NAME, exactly and with case. A window that has gone or has no name matches
// no title, not even an empty one.
bool HasTitle(Display* display, Window window, const std::string& title)
{
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || name == nullptr)
        return false;
    const bool same = title == name;
    XFree(name);
    return same;
}

// Children bottom to top; empty if the window has gone.
std::vector<Window> ChildrenOf(Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return {};
    // Without children the pointer stays null and the count 0, which gives an empty list.
    std::vector<Window> list(children, children + count);
    if (children != nullptr)
        XFree(children);
    return list;
}

// A viewable window with this title among window and its descendants down to depth levels, 0 if
// none.
Window FindIn(Display* display, Window window, const std::string& title, int depth)
{
    // Cutting off here loses nothing: below a window that is not viewable, no descendant can be
    // viewable either.
    if (!Viewable(display, window))
        return 0;
    if (HasTitle(display, window, title))
        return window;
    if (depth == 0)
        return 0;
    // The walk goes depth first and from the top of the stacking order, so a match inside the
    // topmost child wins over one in a sibling beneath it.
    const std::vector<Window> children = ChildrenOf(display, window);
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (Window found = FindIn(display, *child, title, depth - 1))
            return found;
    return 0;
}

}  // namespace

XWindow Screen::Find(const std::string& title)
{
    // Without a window manager top-level windows are the root's children; a reparenting one puts
    // each inside a frame of its own windows, a level or two down. Last child first: the topmost of
    // several with one title.
    const std::vector<Window> children = ChildrenOf(display_, DefaultRootWindow(display_));
    // Depth 3 counts from the root's child: that window itself is tried, then up to three levels
    // inside it.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (Window found = FindIn(display_, *child, title, 3))
            return found;
    return 0;
}

// Looks again every 2 ms. The time is checked before each look, so a timeout of 0 throws without
// looking at all.
XWindow Screen::WaitForWindow(const std::string& title, int timeoutMs)
{
    const auto start = Clock::now();
    while (MsBetween(start, Clock::now()) < timeoutMs) {
        ThrowIfInterrupted();
        if (XWindow window = Find(title))
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    throw std::runtime_error("no window \"" + title + "\" appeared");
}

bool Screen::IsMapped(XWindow window)
{
    XWindowAttributes attributes;
    // A destroyed window makes the request fail; that is "not mapped" too.
    return XGetWindowAttributes(display_, window, &attributes) &&
           attributes.map_state == IsViewable;
}

// The attributes give a position relative to the parent, which under a window manager is the
// frame. Translating the window's own origin to the root gives its place on the screen. A window
// that has gone gives an empty rectangle.
Rect Screen::Geometry(XWindow window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes))
        return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

// Climbs from parent to parent until the next one up is the root; what it stands on then is the
// frame, or the window itself if nothing has reparented it.
Rect Screen::Outer(XWindow window)
{
    const Window root = DefaultRootWindow(display_);
    Window top = window;
    for (;;) {
        Window r = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, top, &r, &parent, &children, &count))
            return {};
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        top = parent;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, top, &attributes))
        return {};
    // X reports the position of the border's outer corner but a size without the border, so the
    // border is added on both sides: 400 wide with a border of 1 takes 402 on the screen.
    const int border = attributes.border_width;
    return {attributes.x, attributes.y, attributes.width + 2 * border,
            attributes.height + 2 * border};
}

std::string Screen::Title(XWindow window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    // The length is counted in 32-bit units, so 4096 allows 16384 bytes of title. If the property
    // is missing or has another type, the call still succeeds but brings no text, hence the checks
    // on data, type and format before WM_NAME is tried.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False), 0, 4096,
                           False, utf8, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        std::string title;
        if (type == utf8 && format == 8)
            title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
        if (!title.empty())
            return title;
    }
    char* name = nullptr;
    if (!XFetchName(display_, window, &name) || name == nullptr)
        return "";
    std::string title = name;
    XFree(name);
    return title;
}

void Screen::Focus(XWindow window)
{
    // By convention a window manager owns the selection WM_S0 while it manages screen 0, so no
    // owner means that nobody would interfere with setting the focus directly.
    if (XGetSelectionOwner(display_, XInternAtom(display_, "WM_S0", False)) == None) {
        XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
        XSync(display_, False);
        return;
    }
    // A window manager would take back a focus set behind its back; it is asked, as a taskbar asks
    // it.
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // from a pager: granted whatever the time stamp
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the root with the substructure masks, because that is where a window manager listens
    // for such requests. The sync below ensures that the server has handled the message, not that
    // the manager has acted on it; HasFocus tells when it has.
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display_, False);
}

// Climbs from the focused window towards the root and looks for the given one on the way. No
// focus, or focus that follows the pointer, counts as not having it, and so does a focused window
// that vanishes during the climb.
bool Screen::HasFocus(XWindow window)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    const Window root = DefaultRootWindow(display_);
    while (focus != None && focus != PointerRoot && focus != root) {
        if (focus == window)
            return true;
        Window r = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, focus, &r, &parent, &children, &count))
            return false;
        if (children != nullptr)
            XFree(children);
        focus = parent;
    }
    return false;
}

void Screen::RequestClose(XWindow window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window. The program
    // decides what to do with it, and nothing here waits for the window to close.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

// 0 is never a valid X keycode, so it stands both for a name Xlib does not know and for a keysym
// that no key of the layout produces.
unsigned Screen::Keycode(const std::string& keysym)
{
    const KeySym sym = XStringToKeysym(keysym.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
    if (code == 0)
        throw std::runtime_error("no key for " + keysym);
    return code;
}

Clock::time_point Screen::PressKey(const std::string& keysym,
                                   const std::vector<std::string>& modifiers)
{
    // Looked up before any modifier goes down, so that an unknown key throws with nothing held.
    const unsigned code = Keycode(keysym);
    for (const std::string& m : modifiers)
        XTestFakeKeyEvent(display_, Keycode(m), True, CurrentTime);
    // The server has handled the modifiers before the clock is read, so their cost stays out of
    // the measured time.
    XSync(display_, False);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    // Read while the press is still in Xlib's buffer, so a latency counted from here includes
    // sending it. The release follows in a flush of its own.
    const Clock::time_point pressed = Clock::now();
    XFlush(display_);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    // Modifiers come up in reverse order: Control then Shift down, Shift then Control up.
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
        XTestFakeKeyEvent(display_, Keycode(*m), False, CurrentTime);
    XFlush(display_);
    return pressed;
}

void Screen::KeyFor(unsigned long sym)
{
    const KeyCode code = XKeysymToKeycode(display_, sym);
    if (code == 0)
        throw std::runtime_error("no key for a character to type");
    // A key whose unshifted symbol is not the wanted one is taken to need Shift. For "A" the key
    // is that of "a", whose first symbol is 0x61 and not 0x41, so Shift is held; for "a" itself it
    // is not.
    const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != sym;
    const unsigned shift = Keycode("Shift_L");
    if (shifted)
        XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    XSync(display_, False);
}

void Screen::TypeText(const std::string& text)
{
    // Latin-1 keysyms are the characters' own codes.
    for (char c : text)
        KeyFor(static_cast<unsigned char>(c));
}

void Screen::MoveTo(Point p)
{
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(display_, -1, p.x, p.y, CurrentTime);
    XSync(display_, False);
}

Clock::time_point Screen::Click(Point p)
{
    // This syncs, so the pointer is already at p when the clock is read and the motion is not part
    // of the timing.
    MoveTo(p);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    const Clock::time_point pressed = Clock::now();
    XFlush(display_);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
    return pressed;
}

Clock::time_point Screen::PressButton(unsigned button, const std::vector<std::string>& modifiers)
{
    for (const std::string& m : modifiers)
        XTestFakeKeyEvent(display_, Keycode(m), True, CurrentTime);
    XSync(display_, False);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    const Clock::time_point pressed = Clock::now();
    XFlush(display_);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
        XTestFakeKeyEvent(display_, Keycode(*m), False, CurrentTime);
    XFlush(display_);
    return pressed;
}

namespace {

int shiftOf(unsigned long mask)
{
    int shift = 0;
    // A mask of 0xff00 gives 8. The test against 0 keeps an empty mask from looping for ever.
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

Rgb colourOf(XImage* image, int x, int y)
{
    // Works for any order of the channels, as the image's masks say where each one sits: with a
    // red mask of 0xff0000, the value 0x123456 has red 0x12.
    const unsigned long value = XGetPixel(image, x, y);
    auto channel = [&](unsigned long mask) {
        return static_cast<std::uint8_t>((value & mask) >> shiftOf(mask));
    };
    return {channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)};
}

}  // namespace

// Each call is a round trip to the server. The root's image includes the windows visible on it; a
// point outside the screen makes the request fail and so throws.
Rgb Screen::Pixel(Point p)
{
    XImage* image =
        XGetImage(display_, DefaultRootWindow(display_), p.x, p.y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        throw std::runtime_error("cannot read the screen");
    const Rgb colour = colourOf(image, 0, 0);
    XDestroyImage(image);
    return colour;
}

// The area must lie wholly on the screen, or the request fails. The shot keeps the area, so that
// its pixels are addressed by screen coordinates.
Shot Screen::Grab(Rect area)
{
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y,
                              static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        throw std::runtime_error("cannot read the screen");
    Shot shot{area, {}};
    shot.pixels.reserve(static_cast<std::size_t>(area.width) * area.height);
    // Xvfb's 24-bit depth comes as 32-bit little-endian words; read them directly, as a grab of the
    // whole screen pixel by pixel through XGetPixel takes the best part of a second.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                        image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
                        image->blue_mask == 0xff;
    for (int y = 0; y < area.height; ++y) {
        // Rows are stepped by bytes_per_line, as they may be padded. In a little-endian word
        // 0x00rrggbb the bytes lie as blue, green, red, unused, which is why red is read at offset
        // 2.
        const auto* row = reinterpret_cast<const std::uint8_t*>(image->data) +
                          static_cast<long>(y) * image->bytes_per_line;
        for (int x = 0; x < area.width; ++x)
            shot.pixels.push_back(direct ? Rgb{row[4 * x + 2], row[4 * x + 1], row[4 * x]}
                                         : colourOf(image, x, y));
    }
    XDestroyImage(image);
    return shot;
}

// A pixel that goes from white to grey at 12 ms and to black, the wanted colour, at 20 ms gives
// changed 12 and shown 20. One that has its colour from the start gets shown in the first round,
// with changed left at -1. A timeout does not throw: whatever did not happen stays negative.
std::vector<Seen> Screen::WaitShown(const std::vector<Probe>& probes, Clock::time_point t0,
                                    int timeoutMs)
{
    std::vector<Seen> seen(probes.size());
    // No program answers an input within the first poll, so what it reads is the state before.
    std::vector<Rgb> before;
    for (const Probe& probe : probes)
        before.push_back(Pixel(probe.at));
    std::size_t left = probes.size();
    while (left > 0 && MsBetween(t0, Clock::now()) < timeoutMs) {
        ThrowIfInterrupted();
        for (std::size_t i = 0; i < probes.size(); ++i) {
            // A pixel that has shown its colour is not read again, so later changes do not alter
            // its result and the remaining pixels are polled more often.
            if (seen[i].shown >= 0)
                continue;
            const Rgb now = Pixel(probes[i].at);
            // Read after the pixel has come back, so a reported time is never earlier than the
            // change itself.
            const double ms = MsBetween(t0, Clock::now());
            if (seen[i].changed < 0 && now != before[i])
                seen[i].changed = ms;
            if (now == probes[i].want) {
                seen[i].shown = ms;
                --left;
            }
        }
        if (left > 0 && pollPause_.count() > 0)
            std::this_thread::sleep_for(pollPause_);
    }
    return seen;
}

// Here the probes' colours are those before the input, so no first reading is needed, and a change
// that came before this call still counts. The first differing pixel ends the wait, whichever
// probe it belongs to.
double Screen::WaitChanged(const std::vector<Probe>& probes, Clock::time_point t0, int timeoutMs)
{
    while (MsBetween(t0, Clock::now()) < timeoutMs) {
        ThrowIfInterrupted();
        for (const Probe& probe : probes)
            if (Pixel(probe.at) != probe.want)
                return MsBetween(t0, Clock::now());
        if (pollPause_.count() > 0)
            std::this_thread::sleep_for(pollPause_);
    }
    return -1;
}

}  // namespace e2e
