// Child processes of the benchmark (the X server and the program under test),
// and what /proc tells about them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;

inline double MsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A started program, ended when this object goes (TERM, then KILL).
class Child {
public:
    // Runs argv[0] (a path, or a name looked up in PATH) with extra "NAME=value" entries added to
    // the environment, its output appended to logPath. keepFd, if >= 0, is left open in the child.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const std::string& logPath, int keepFd = -1);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();
    // Waits up to timeoutMs for the program to end by itself; returns whether it did.
    bool WaitExit(int timeoutMs);
    // Exit status as waitpid gave it, valid once Running() is false.
    int Status() const { return status_; }
    void Stop();

private:
    pid_t pid_ = -1;
    int status_ = 0;
};

// The command name of a process, as ps shows it.
std::string ProcessName(pid_t pid);
// Peak resident set (VmHWM) of a process in KiB, -1 if unknown.
long PeakRssKb(pid_t pid);
// Resident set now (VmRSS) in KiB, -1 if unknown.
long ResidentKb(pid_t pid);
// User + system CPU time of a process in clock ticks, -1 if unknown.
long CpuTicks(pid_t pid);

// Time the threads of a process have run on a CPU, and waited for one while ready to run (the share
// of a latency that other load on the machine caused), in ms since they started.
struct CpuUse {
    double runMs = 0;
    double waitMs = 0;
};
CpuUse CpuUseOf(pid_t pid);

// Waits until none of the processes has used CPU for quietMs, so that a timed action starts from a
// program (and an X server) with nothing left to do. Returns false on timeout.
bool WaitQuiet(const std::vector<pid_t>& pids, int quietMs = 120, int timeoutMs = 60000);

// On SIGINT, SIGTERM or SIGHUP the run stops at its next wait (ThrowIfInterrupted), ending its
// children and removing its files as after an error; a second signal kills the children and exits
// at once.
void StopOnSignal();
struct Interrupted : std::runtime_error {
    Interrupted() : std::runtime_error("interrupted") {}
};
void ThrowIfInterrupted();
// The signal that interrupted the run, 0 if none.
int InterruptingSignal();

}  // namespace e2e
