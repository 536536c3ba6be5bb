// The benchmark's own X server and what it does there as the user: keys and clicks through XTEST,
// and the screen read back from the root window, which holds exactly what a user would see.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/e2e/desktop.h"
#include "bench/e2e/processes.h"

typedef struct _XDisplay Display;
typedef unsigned long XWindow;

namespace e2e {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
    friend bool operator!=(Rgb a, Rgb b) { return !(a == b); }
};
std::string ToString(Rgb c);

struct Point {
    int x = 0, y = 0;
    friend bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(Point a, Point b) { return !(a == b); }
};

// Whether q lies within the square of half-side distance around p.
inline bool Near(Point p, Point q, int distance)
{
    return p.x > q.x - distance && p.x < q.x + distance && p.y > q.y - distance &&
           p.y < q.y + distance;
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Contains(Point p) const
    {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
};

// Xvfb on a display number it picks itself, 1920 x 1080 x 24, reachable through its local socket
// only, with the desktop's managers running on it.
class XServer {
public:
    explicit XServer(const std::string& logPath, DesktopKind desktop = DesktopKind::kBare);
    const std::string& Name() const { return name_; }
    pid_t Pid() const { return child_->Pid(); }
    // Xvfb's and the managers': everything that works for the screen besides the program.
    std::vector<pid_t> Pids() const;
    Child& ChildProcess() { return *child_; }

private:
    std::string name_;
    std::unique_ptr<Child> child_;
    // Declared after child_, so that it stops before Xvfb.
    std::unique_ptr<Desktop> desktop_;
};

// A grab of part of the screen.
struct Shot {
    Rect area;
    std::vector<Rgb> pixels;  // row-major
    Rgb At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y - area.y) * area.width + (x - area.x)];
    }
};

// A pixel to watch after an action, with the colour it must show.
struct Probe {
    Point at;
    Rgb want;
};

// When a watched pixel first changed at all and when it showed the wanted colour, in ms from the
// input; negative if it did not before the timeout.
struct Seen {
    double changed = -1;
    double shown = -1;
};

class Screen {
public:
    explicit Screen(const std::string& displayName);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // A mapped top-level window with this title, 0 if none; under a window manager, the client
    // window inside its frame.
    XWindow Find(const std::string& title);
    // Waits for it; throws on timeout.
    XWindow WaitForWindow(const std::string& title, int timeoutMs = 30000);
    bool IsMapped(XWindow window);
    // The window's own area on the screen (inside any frame).
    Rect Geometry(XWindow window);
    // The area of the top-level window that holds it: its frame under a window manager.
    Rect Outer(XWindow window);
    // The window's title as a user sees it: _NET_WM_NAME (UTF-8), else WM_NAME; empty if it has
    // none or has gone.
    std::string Title(XWindow window);
    // Asks for the keyboard focus to go to the window: from the window manager if one runs (it may
    // take a while), else directly, as a window manager would on a click in it.
    void Focus(XWindow window);
    // Whether the keyboard focus is on the window or inside it (a toolkit may focus a child of its
    // own).
    bool HasFocus(XWindow window);
    // Asks the window to close, as its close box does.
    void RequestClose(XWindow window);

    // Presses and releases a key with modifiers (X keysym names, e.g. "Alt_L"). Returns when the
    // press was sent.
    Clock::time_point PressKey(const std::string& keysym,
                               const std::vector<std::string>& modifiers = {});
    // Types printable ASCII text key by key.
    void TypeText(const std::string& text);
    void MoveTo(Point p);
    // Left click at p; returns when the press was sent.
    Clock::time_point Click(Point p);
    // Presses and releases a pointer button where the pointer is, with modifiers held (the wheel is
    // buttons 4 and 5 up and down, 6 and 7 left and right); returns when the press was sent.
    Clock::time_point PressButton(unsigned button, const std::vector<std::string>& modifiers = {});

    Rgb Pixel(Point p);
    Shot Grab(Rect area);

    // Polls the probes' pixels, from just after an input sent at t0, until each shows its colour.
    std::vector<Seen> WaitShown(const std::vector<Probe>& probes, Clock::time_point t0,
                                int timeoutMs);
    // Polls the probes' pixels, which show their colours, from just after an input sent at t0 until
    // one of them shows another; ms from t0 until then, negative if none did within the timeout.
    double WaitChanged(const std::vector<Probe>& probes, Clock::time_point t0, int timeoutMs);
    // The pause between two polls. Polling without one keeps a CPU and the X server busy, which on
    // a two-core machine delays the very program being measured.
    void SetPollPause(std::chrono::microseconds pause) { pollPause_ = pause; }

private:
    unsigned Keycode(const std::string& keysym);
    void KeyFor(unsigned long keysym);

    Display* display_ = nullptr;
    int width_ = 0, height_ = 0;
    std::chrono::microseconds pollPause_{500};
};

}  // namespace e2e
