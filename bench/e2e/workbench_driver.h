// The real workbench program on the benchmark's X server, used as a user uses it: keys to its main
// window, the file chooser filled in by typing, clicks on its toolbar. Knows nothing of its
// insides.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/e2e/processes.h"
#include "bench/e2e/x_screen.h"

namespace e2e {

// Where the pointer waits between clicks: the bottom-left corner of the screen, below the file
// chooser and left of a main window at (50, 50), or over the status bar's first field of one that
// fills the work area (its text fits, so no tooltip; no view under it, nothing watched there).
constexpr Point kParkedPointer = {4, 1076};

// Waits until done() holds; throws with what on timeout.
void WaitUntil(const std::function<bool()>& done, const std::string& what, int timeoutMs = 60000);

class Workbench {
public:
    Workbench(Screen& screen, XServer& server, const std::string& program,
              const std::string& logPath);
    ~Workbench();

    pid_t Pid() const { return child_->Pid(); }
    XWindow MainWindow() const { return main_; }

    // Waits until the program and the X server have had nothing to do for a while, so that the next
    // action starts from rest.
    void Settle();
    // Gives window the keyboard focus unless it has it; settles either way.
    void Focus(XWindow window);
    // The main window focused and everything settled, for a key.
    void Ready() { Focus(main_); }
    // A key with modifiers for the main window; returns when it was pressed.
    Clock::time_point Command(const std::string& key,
                              const std::vector<std::string>& modifiers = {});

    // Ctrl-O and the path typed into the file chooser (a "/" opens its location field); returns the
    // chooser with everything settled, ready for Return.
    XWindow StartOpen(const std::string& path);
    // Return in the chooser; returns when it was pressed.
    Clock::time_point ConfirmOpen(XWindow chooser);
    // The whole open without timing, until the chooser has gone and all is settled; returns where
    // the chooser was on the screen, with its frame.
    Rect Open(const std::string& path);

    // A click on the toolbar's undo tool (found on the screen by its picture each time: opening a
    // picture may move the window), then the pointer parked.
    void ClickUndo();
    // The pointer where it covers nothing that is read and wakes no tooltip.
    void Park();

    // Closes the main window as its close box does and waits for the program to end; ends it
    // otherwise and returns false.
    bool Quit();

private:
    Point FindUndoTool();

    Screen& screen_;
    XServer& server_;
    std::unique_ptr<Child> child_;
    XWindow main_ = 0;
};

}  // namespace e2e
