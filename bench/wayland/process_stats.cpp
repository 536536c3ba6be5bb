/*
 * Asks the kernel through system calls and /proc, and keeps nothing between calls, so the cost of
 * an action is the difference of two readings. Where /proc gives no figure, the times, memory and
 * load come out as -1, which cannot be mistaken for a true zero.
 */
#include "bench/wayland/process_stats.h"

#include <fstream>
#include <sstream>
#include <string>

#include <ctime>

#include <sys/resource.h>

namespace wayland_bench {

std::int64_t OwnCpuUs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto us = [](const timeval& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_usec;
    };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

std::int64_t ThreadCpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

SchedTimes ReadSchedTimes(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long cpuNs = 0;
    long long waitNs = 0;
    SchedTimes times;
    if (in >> cpuNs >> waitNs) {
        times.cpuUs = cpuNs / 1000;
        times.waitUs = waitNs / 1000;
    }
    return times;
}

double PeakRssMiB()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        // The line's value is in KiB after the six characters of the tag: 51200 gives 50 MiB.
        if (line.rfind("VmHWM:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            long kib = 0;
            fields >> kib;
            return kib / 1024.0;
        }
    }
    return -1;
}

bool ResetPeakRss()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    // The text is buffered until the flush, so only after it does the stream's state tell whether
    // the kernel took it.
    out.flush();
    return static_cast<bool>(out);
}

double LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
}

}  // namespace wayland_bench
