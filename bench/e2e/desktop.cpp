/*
 * Starts the window manager and compositing manager that a desktop kind calls for, as child
 * processes on a given display. The constructor launches them in turn through StartManager, which
 * polls the X server until the newcomer owns its selection. A manager that isn't wanted stays a
 * null pointer, and Pids skips it. Start-up failures and interruptions leave the constructor as
 * exceptions.
 */
#include "bench/e2e/desktop.h"

#include <X11/Xlib.h>

#include <stdexcept>
#include <thread>

namespace e2e {

std::string NameOf(DesktopKind kind)
{
    switch (kind) {
    case DesktopKind::kBare: return "bare";
    case DesktopKind::kOpenbox: return "openbox";
    case DesktopKind::kComposited: return "composited";
    }
    return "?";
}

// Searches by NameOf, so the spellings are kept in one place. An unknown name gives nullopt, and
// so does "all", which main handles itself.
std::optional<DesktopKind> DesktopNamed(const std::string& name)
{
    for (DesktopKind kind : {DesktopKind::kBare, DesktopKind::kOpenbox, DesktopKind::kComposited})
        if (NameOf(kind) == name)
            return kind;
    return std::nullopt;
}

Desktop::Desktop(DesktopKind kind, const std::string& display, const std::string& logStem)
    : kind_(kind), display_(display)
{
    if (kind == DesktopKind::kBare)
        return;
    // No session manager to register with: without --sm-disable openbox looks for one.
    windowManager_ = StartManager({"openbox", "--sm-disable"}, "WM_S0", logStem + ".openbox.log");
    // Reached only once openbox owns its selection, so the two never start up at the same time.
    if (kind == DesktopKind::kComposited)
        compositor_ = StartManager({"xcompmgr"}, "_NET_WM_CM_S0", logStem + ".xcompmgr.log");
}

// Members go in reverse order of declaration: the compositor first, then the window manager.
Desktop::~Desktop() = default;

std::vector<pid_t> Desktop::Pids() const
{
    std::vector<pid_t> pids;
    for (const auto* child : {&windowManager_, &compositor_})
        if (*child)
            pids.push_back((*child)->Pid());
    return pids;
}

std::unique_ptr<Child> Desktop::StartManager(const std::vector<std::string>& argv,
                                             const std::string& selection,
                                             const std::string& logPath)
{
    Display* display = XOpenDisplay(display_.c_str());
    if (display == nullptr)
        throw std::runtime_error("cannot open display " + display_);
    // False creates the atom if it doesn't exist yet, so the selection can be queried before the
    // manager has ever named it.
    const Atom atom = XInternAtom(display, selection.c_str(), False);
    auto child =
        std::make_unique<Child>(argv, std::vector<std::string>{"DISPLAY=" + display_}, logPath);
    // A manager owns its selection once it has taken over the screen; before that, windows mapped
    // would not be managed, or not composited.
    const auto start = Clock::now();
    std::string failure;
    // Asks every 5 ms. An ended process is tested for first, so a crash is reported at once
    // instead of after the 20 s limit.
    while (XGetSelectionOwner(display, atom) == None) {
        if (!child->Running())
            failure = argv[0] + " ended at start-up (see " + logPath + ")";
        else if (MsBetween(start, Clock::now()) > 20000)
            failure = argv[0] + " did not take " + selection + " (see " + logPath + ")";
        else if (InterruptingSignal() != 0)
            failure = "interrupted";
        // Leaves by break rather than throwing here, so that the display connection is closed on
        // every outcome of the wait.
        if (!failure.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XCloseDisplay(display);
    // Interruption has a type of its own because main turns it into an exit status of 128 plus the
    // signal, not into an error.
    if (failure == "interrupted")
        throw Interrupted();
    if (!failure.empty())
        throw std::runtime_error(failure);
    return child;
}

}  // namespace e2e
