/*
 * Starts and ends child processes, reads their memory and CPU figures from /proc, and turns
 * signals into an orderly stop. A Child enters its pid in a fixed table after the fork and takes
 * it out once waitpid has reaped it, so that the signal handler finds the living children without
 * touching a Child. The first signal sets a flag, which ThrowIfInterrupted turns into an
 * exception; a second one ends the children straight from the table.
 */
#include "bench/e2e/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

// Children alive now, for the signal handler: plain slots, written before a child can be told
// about.
constexpr int kSlots = 8;
// Zero marks a free slot. The slots are atomic because the handler may read one while Remember or
// Forget is changing it.
std::atomic<pid_t> childPids[kSlots];

void Remember(pid_t pid)
{
    for (auto& slot : childPids) {
        // A failed exchange overwrites its first argument with the slot's value, so empty starts
        // from 0 again for each slot.
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid))
            return;
    }
}

void Forget(pid_t pid)
{
    for (auto& slot : childPids) {
        pid_t mine = pid;
        slot.compare_exchange_strong(mine, 0);
    }
}

volatile sig_atomic_t interruptSignal = 0;

void EndChildren()
{
    // TERM first, so that Xvfb removes its lock file and socket; KILL what is left after a second.
    for (auto& slot : childPids) {
        const pid_t pid = slot.load();
        if (pid > 0)
            kill(pid, SIGTERM);
    }
    // 100 rounds of 10 ms make up the second. waitpid returns 0 for a child that still runs; one
    // that has ended is reaped here and no longer holds up the loop.
    for (int round = 0; round < 100; ++round) {
        bool left = false;
        for (auto& slot : childPids) {
            const pid_t pid = slot.load();
            if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0)
                left = true;
        }
        if (!left)
            break;
        const timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    for (auto& slot : childPids) {
        const pid_t pid = slot.load();
        if (pid > 0)
            kill(pid, SIGKILL);
    }
}

void OnSignal(int sig)
{
    // The first signal lets the run stop at its next wait and clean up; a second one ends it at
    // once.
    if (interruptSignal == 0) {
        interruptSignal = sig;
        return;
    }
    EndChildren();
    // _exit skips destructors and atexit handlers, which must not run inside a signal handler. The
    // status follows the shell's convention, 130 for SIGINT (2).
    _exit(128 + sig);
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& logPath, int keepFd)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // O_CLOEXEC closes this descriptor at exec; the copies that dup2 puts on stdout and stderr do
    // not carry the flag and stay open.
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0)
        throw std::runtime_error("cannot write " + logPath);
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Its own process group, so that a terminal's Ctrl-C reaches the benchmark only, which ends
        // it.
        setpgid(0, 0);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        const int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            dup2(devnull, STDIN_FILENO);
        if (keepFd >= 0)
            fcntl(keepFd, F_SETFD, 0);
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        execvp(args[0], args.data());
        // Reached only if execvp failed. 127 is the shell's status for a command that was not
        // found, and _exit keeps the child from running the parent's exit handlers.
        std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
        _exit(127);
    }
    close(log);
    Remember(pid_);
}

Child::~Child()
{
    Stop();
}

bool Child::Running()
{
    if (pid_ <= 0)
        return false;
    // 0 means still running; the pid, or -1 on an error, counts as ended. Clearing pid_ afterwards
    // keeps later calls away from a number the system may have given to another process.
    const pid_t got = waitpid(pid_, &status_, WNOHANG);
    if (got == 0)
        return true;
    Forget(pid_);
    pid_ = -1;
    return false;
}

bool Child::WaitExit(int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Running()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Waits up to about six seconds, three after TERM and three after KILL. It does nothing once the
// child has ended, so the destructor may follow an explicit Stop.
void Child::Stop()
{
    if (!Running())
        return;
    kill(pid_, SIGTERM);
    if (WaitExit(3000))
        return;
    kill(pid_, SIGKILL);
    WaitExit(3000);
}

namespace {

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

namespace {

long StatusKb(pid_t pid, const std::string& field)
{
    const std::string status = ReadWholeFile("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find(field + ":");
    if (at == std::string::npos)
        return -1;
    // In "VmHWM:   5120 kB" parsing starts after the colon; strtol skips the blanks and stops at
    // the unit, giving 5120.
    return std::strtol(status.c_str() + at + field.size() + 1, nullptr, 10);
}

}  // namespace

std::string ProcessName(pid_t pid)
{
    std::string name = ReadWholeFile("/proc/" + std::to_string(pid) + "/comm");
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name.empty() ? std::to_string(pid) : name;
}

long PeakRssKb(pid_t pid)
{
    return StatusKb(pid, "VmHWM");
}

long ResidentKb(pid_t pid)
{
    return StatusKb(pid, "VmRSS");
}

long CpuTicks(pid_t pid)
{
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name may hold spaces; the fields after it start past its closing parenthesis.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Skipping two characters, the parenthesis and a blank, makes the first word read field 3, the
    // state.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Fields 3..15 of stat(5): utime is the 14th, stime the 15th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::atol(field.c_str());
        if (i == 15)
            stime = std::atol(field.c_str());
    }
    return utime + stime;
}

CpuUse CpuUseOf(pid_t pid)
{
    CpuUse use;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        double runNs = 0, waitNs = 0;
        if (in >> runNs >> waitNs) {
            use.runMs += runNs / 1e6;
            use.waitMs += waitNs / 1e6;
        }
    }
    return use;
}

bool WaitQuiet(const std::vector<pid_t>& pids, int quietMs, int timeoutMs)
{
    const auto start = Clock::now();
    auto sum = [&] {
        long total = 0;
        for (pid_t pid : pids)
            total += CpuTicks(pid);
        return total;
    };
    long last = sum();
    auto quietSince = Clock::now();
    while (MsBetween(start, Clock::now()) < timeoutMs) {
        ThrowIfInterrupted();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const long now = sum();
        // A change in the sum restarts the quiet period. A process that cannot be read adds a
        // constant -1 and so looks quiet.
        if (now != last) {
            last = now;
            quietSince = Clock::now();
        } else if (MsBetween(quietSince, Clock::now()) >= quietMs) {
            return true;
        }
    }
    return false;
}

void ThrowIfInterrupted()
{
    if (interruptSignal != 0)
        throw Interrupted();
}

int InterruptingSignal()
{
    return interruptSignal;
}

void StopOnSignal()
{
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

}  // namespace e2e
