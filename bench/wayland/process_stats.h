// What a process has used: CPU time, time spent waiting for a CPU, memory.
#pragma once

#include <cstdint>

#include <sys/types.h>

namespace wayland_bench {

// This process's own CPU time (user + system, getrusage), in µs.
std::int64_t OwnCpuUs();
// The calling thread's CPU time, in µs: GTK paints on the main thread.
std::int64_t ThreadCpuUs();
// A process's CPU time and the time it was runnable but waited for a CPU,
// from /proc/PID/schedstat, in µs; -1 where it cannot be read.
struct SchedTimes {
    std::int64_t cpuUs = -1;
    std::int64_t waitUs = -1;
};
SchedTimes ReadSchedTimes(pid_t pid);
// Peak resident memory (VmHWM) of this process in MiB, and its reset to the
// present resident size (false where the kernel refuses).
double PeakRssMiB();
bool ResetPeakRss();
// The load average over the last minute.
double LoadAverage();

}  // namespace wayland_bench
