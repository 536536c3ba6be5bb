/*
 * Starts the workbench program on an X server and drives it as a user would, by keys, clicks and
 * window requests sent through the screen. An action first gives the right window the keyboard
 * focus and waits until program and server are at rest, then sends its input; the time of that
 * input goes back to the caller, who times from it. Waits that run out, and a program that has
 * ended, surface as exceptions.
 */
#include "bench/e2e/workbench_driver.h"

#include <wx/image.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "main_window/document.h"
#include "main_window/startup.h"
#include "resources/toolbar_pictures.h"

namespace e2e {
namespace {

// What each process used and waited for over a second, to tell which one would not rest.
std::string ActivityOf(const std::vector<pid_t>& pids)
{
    // Usage is read twice, a second apart, and the readings are paired by index, so both loops
    // must go through pids in the same order.
    std::vector<CpuUse> before;
    for (pid_t pid : pids)
        before.push_back(CpuUseOf(pid));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::string text = "CPU run + wait in 1 s:";
    for (std::size_t i = 0; i < pids.size(); ++i) {
        const CpuUse after = CpuUseOf(pids[i]);
        char part[96];
        std::snprintf(part, sizeof part, " %s %.1f + %.1f ms", ProcessName(pids[i]).c_str(),
                      after.runMs - before[i].runMs, after.waitMs - before[i].waitMs);
        text += part;
    }
    return text;
}

}  // namespace

// The condition is tested before the clock, so one that already holds returns at once without
// sleeping. The limit is checked only between calls of done, so a slow call can overrun it.
void WaitUntil(const std::function<bool()>& done, const std::string& what, int timeoutMs)
{
    const auto start = Clock::now();
    while (!done()) {
        ThrowIfInterrupted();
        if (MsBetween(start, Clock::now()) > timeoutMs)
            throw std::runtime_error("timed out waiting for " + what);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

Workbench::Workbench(Screen& screen, XServer& server, const std::string& program,
                     const std::string& logPath)
    : screen_(screen), server_(server)
{
    child_ = std::make_unique<Child>(
        std::vector<std::string>{program},
        std::vector<std::string>{"DISPLAY=" + server.Name(), "NO_AT_BRIDGE=1", "GDK_BACKEND=x11"},
        logPath);
    // The window must be known before the steps below: FindUndoTool reads its geometry, and
    // parking comes before settling so that any repaint the pointer causes is waited for too.
    main_ = screen_.WaitForWindow(main_window::kMainWindowTitle);
    Park();
    Settle();
    FindUndoTool();  // fails early if the toolbar is not where it is looked for
}

Workbench::~Workbench()
{
    if (child_->Running())
        child_->Stop();
}

void Workbench::Settle()
{
    // The server is watched along with the program, since it may still be drawing what the program
    // has already sent.
    std::vector<pid_t> pids = server_.Pids();
    pids.push_back(Pid());
    if (!WaitQuiet(pids))
        throw std::runtime_error("the program never came to rest (" + ActivityOf(pids) + ")");
    if (!child_->Running())
        throw std::runtime_error("the program ended");
}

void Workbench::Focus(XWindow window)
{
    // A focus change restyles the window and repaints it: only when needed, and never inside a
    // timing.
    if (!screen_.HasFocus(window)) {
        screen_.Focus(window);
        // Keys sent before the focus arrives would go elsewhere and the action would time out as if
        // unseen.
        WaitUntil([&] { return screen_.HasFocus(window); }, "the keyboard focus", 10000);
    }
    Settle();
}

// The time returned is that of the key press, after any focus change and settling, so neither
// counts in a measurement.
Clock::time_point Workbench::Command(const std::string& key,
                                     const std::vector<std::string>& modifiers)
{
    Focus(main_);
    return screen_.PressKey(key, modifiers);
}

// Leaves the chooser open with the path typed and everything at rest, so that ConfirmOpen has only
// Return left to send and time.
XWindow Workbench::StartOpen(const std::string& path)
{
    Command("o", {"Control_L"});
    const XWindow chooser = screen_.WaitForWindow(main_window::kOpenDialogTitle);
    Focus(chooser);
    screen_.TypeText(path);
    Settle();
    return chooser;
}

Clock::time_point Workbench::ConfirmOpen(XWindow chooser)
{
    // Only checked, not restored: going through Focus here would add a repaint and a wait right
    // before the timed key.
    if (!screen_.HasFocus(chooser))
        throw std::runtime_error("the file chooser lost the keyboard focus");
    return screen_.PressKey("Return");
}

Rect Workbench::Open(const std::string& path)
{
    const XWindow chooser = StartOpen(path);
    // Read while the chooser is still mapped; the caller gets the place it covered after it has
    // closed.
    const Rect where = screen_.Outer(chooser);
    ConfirmOpen(chooser);
    WaitUntil([&] { return !screen_.IsMapped(chooser); }, "the file chooser to close");
    Settle();
    return where;
}

void Workbench::ClickUndo()
{
    screen_.Click(FindUndoTool());
    Park();
}

void Workbench::Park()
{
    screen_.MoveTo(kParkedPointer);
}

// True if the program left by itself within 20 seconds of the close request, false if it had to be
// stopped.
bool Workbench::Quit()
{
    screen_.RequestClose(main_);
    if (child_->WaitExit(20000))
        return true;
    child_->Stop();
    return false;
}

Point Workbench::FindUndoTool()
{
    // The toolbar lies under the menu bar at the top-left of the main window.
    const Rect window = screen_.Geometry(main_);
    // Only the top-left corner is searched, at most 400 by 200 pixels, which bounds the cost of
    // comparing the icon at every position.
    const Shot shot = screen_.Grab(
        {window.x, window.y, std::min(window.width, 400), std::min(window.height, 200)});
    const wxImage icon(undo_xpm);
    const int w = icon.GetWidth(), h = icon.GetHeight();
    const bool masked = icon.HasMask();
    // Least total difference, so that a toolkit theme that tints pictures slightly still finds it.
    long best = LONG_MAX;
    Point at;
    for (int y = shot.area.y; y + h <= shot.area.y + shot.area.height; ++y) {
        for (int x = shot.area.x; x + w <= shot.area.x + shot.area.width; ++x) {
            long difference = 0;
            // A sum that has reached the best so far can only grow, so the remaining rows are
            // skipped.
            for (int j = 0; j < h && difference < best; ++j) {
                for (int i = 0; i < w; ++i) {
                    // The toolbar's own background shows through here, so these pixels say nothing
                    // about a match.
                    if (masked && icon.IsTransparent(i, j))
                        continue;
                    const Rgb s = shot.At(x + i, y + j);
                    difference += std::abs(s.r - icon.GetRed(i, j)) +
                                  std::abs(s.g - icon.GetGreen(i, j)) +
                                  std::abs(s.b - icon.GetBlue(i, j));
                }
            }
            if (difference < best) {
                best = difference;
                at = {x + w / 2, y + h / 2};
            }
        }
    }
    // The limit is 20 levels a pixel, summed over three channels: 5120 for a 16 by 16 icon. If the
    // icon fits nowhere in the shot, best is still LONG_MAX and this throws as well.
    if (best > 20L * w * h)
        throw std::runtime_error("the toolbar's undo tool is not on the screen");
    return at;
}

}  // namespace e2e
