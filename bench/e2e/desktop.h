// What runs on the benchmark's X server besides the program: nothing, a window manager, or a window
// manager and a compositing manager, as on the desktops users have.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/e2e/processes.h"

namespace e2e {

enum class DesktopKind { kBare, kOpenbox, kComposited };

std::string NameOf(DesktopKind kind);
std::optional<DesktopKind> DesktopNamed(const std::string& name);

// openbox and, for kComposited, xcompmgr on a display, ready to manage windows once constructed;
// stopped with this object (and by the signal handler, as every child is).
class Desktop {
public:
    // Logs go to logStem + ".openbox.log" and logStem + ".xcompmgr.log".
    Desktop(DesktopKind kind, const std::string& display, const std::string& logStem);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    DesktopKind Kind() const { return kind_; }
    std::vector<pid_t> Pids() const;

private:
    // Starts a manager and waits until it owns the selection by which it tells the display it runs.
    std::unique_ptr<Child> StartManager(const std::vector<std::string>& argv,
                                        const std::string& selection, const std::string& logPath);

    DesktopKind kind_;
    std::string display_;
    std::unique_ptr<Child> windowManager_, compositor_;
};

}  // namespace e2e
