#include "workbench_driver.h"

#include <wx/image.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "toolbar_pictures.h"

namespace e2e {
namespace {

const char* const kMainTitle = "Vistaro Template App";
const char* const kChooserTitle = "Choose a file to load ...";

}  // namespace

void WaitUntil(const std::function<bool()>& done, const std::string& what, int timeoutMs) {
    const auto start = Clock::now();
    while (!done()) {
        ThrowIfInterrupted();
        if (MsBetween(start, Clock::now()) > timeoutMs) throw std::runtime_error("timed out waiting for " + what);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

Workbench::Workbench(Screen& screen, XServer& server, const std::string& program, const std::string& logPath)
    : screen_(screen), server_(server) {
    child_ = std::make_unique<Child>(
        std::vector<std::string>{program},
        std::vector<std::string>{"DISPLAY=" + server.name(), "NO_AT_BRIDGE=1", "GDK_BACKEND=x11"}, logPath);
    main_ = screen_.waitFor(kMainTitle);
    park();
    settle();
    undoTool_ = findUndoTool();
}

Workbench::~Workbench() {
    if (child_->running()) child_->stop();
}

void Workbench::settle() {
    if (!WaitQuiet({pid(), server_.pid()})) throw std::runtime_error("the program never came to rest");
    if (!child_->running()) throw std::runtime_error("the program ended");
}

void Workbench::focus(XWindow window) {
    // A focus change restyles the window and repaints it: only when needed, and never inside a timing.
    if (screen_.focused() != window) screen_.focus(window);
    settle();
}

Clock::time_point Workbench::command(const std::string& key, const std::vector<std::string>& modifiers) {
    focus(main_);
    return screen_.key(key, modifiers);
}

XWindow Workbench::startOpen(const std::string& path) {
    command("o", {"Control_L"});
    const XWindow chooser = screen_.waitFor(kChooserTitle);
    focus(chooser);
    screen_.type(path);
    settle();
    return chooser;
}

Clock::time_point Workbench::confirmOpen(XWindow chooser) {
    if (screen_.focused() != chooser) throw std::runtime_error("the file chooser lost the keyboard focus");
    return screen_.key("Return");
}

Rect Workbench::open(const std::string& path) {
    const XWindow chooser = startOpen(path);
    const Rect where = screen_.geometry(chooser);
    confirmOpen(chooser);
    WaitUntil([&] { return !screen_.isMapped(chooser); }, "the file chooser to close");
    settle();
    return where;
}

void Workbench::clickUndo() {
    screen_.click(undoTool_);
    park();
}

void Workbench::park() { screen_.moveTo(kParkedPointer); }

bool Workbench::quit() {
    screen_.requestClose(main_);
    if (child_->waitExit(20000)) return true;
    child_->stop();
    return false;
}

Point Workbench::findUndoTool() {
    // The toolbar lies under the menu bar at the top-left of the main window.
    const Rect window = screen_.geometry(main_);
    const Shot shot = screen_.grab({window.x, window.y, std::min(window.width, 400), std::min(window.height, 200)});
    const wxImage icon(undo_xpm);
    const int w = icon.GetWidth(), h = icon.GetHeight();
    const bool masked = icon.HasMask();
    // Least total difference, so that a toolkit theme that tints pictures slightly still finds it.
    long best = LONG_MAX;
    Point at;
    for (int y = shot.area.y; y + h <= shot.area.y + shot.area.height; ++y) {
        for (int x = shot.area.x; x + w <= shot.area.x + shot.area.width; ++x) {
            long difference = 0;
            for (int j = 0; j < h && difference < best; ++j) {
                for (int i = 0; i < w; ++i) {
                    if (masked && icon.IsTransparent(i, j)) continue;
                    const Rgb s = shot.at(x + i, y + j);
                    difference += std::abs(s.r - icon.GetRed(i, j)) + std::abs(s.g - icon.GetGreen(i, j)) +
                                  std::abs(s.b - icon.GetBlue(i, j));
                }
            }
            if (difference < best) {
                best = difference;
                at = {x + w / 2, y + h / 2};
            }
        }
    }
    if (best > 20L * w * h) throw std::runtime_error("the toolbar's undo tool is not on the screen");
    return at;
}

}  // namespace e2e
