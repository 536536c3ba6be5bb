// Latency of the workbench under Wayland: from a command to weston's
// presentation of the frames that show its result, for each picture size in
// a fresh process of its own. Run it under scripts/run-under-weston.sh
// (scripts/bench-wayland.sh does both).
//   wayland_latency [--size WxH]... [--repetitions N] [--pictures DIR] [--results FILE]
//   wayland_latency --report RESULTS.tsv
//   wayland_latency --compare BEFORE.tsv AFTER.tsv [--names BEFORE AFTER]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <wx/gdicmn.h>

#include "bench/wayland/report.h"
#include "bench/wayland/session.h"

namespace {

// Reads a number, one character and a number, so "1920x1080" gives 1920, 'x' and 1080. Zero and
// negative sides are refused, and size is left untouched on failure.
bool ParseSize(const std::string& text, wxSize& size)
{
    int w = 0;
    int h = 0;
    char x = 0;
    std::istringstream in(text);
    if (!(in >> w >> x >> h) || x != 'x' || w <= 0 || h <= 0)
        return false;
    size = wxSize(w, h);
    return true;
}

// Returns the exit status as well, so that main can print the text and leave in one statement.
int Usage()
{
    std::fprintf(stderr,
                 "usage: wayland_latency [--size WxH]... [--repetitions N] [--pictures DIR] "
                 "[--results FILE]\n"
                 "       wayland_latency --report RESULTS.tsv\n"
                 "       wayland_latency --compare BEFORE.tsv AFTER.tsv [--names BEFORE AFTER]\n");
    return 2;
}

// False means that the file could not be opened; it says nothing about what was in it.
bool ReadFile(const std::string& path, wayland_bench::Results& results)
{
    std::ifstream in(path);
    if (!in)
        return false;
    wayland_bench::ReadResults(in, results);
    return true;
}

// One size in a fresh process, so its memory and start-up are its own.
int RunChild(const std::string& self, const std::string& size, int repetitions,
             const std::string& pictures, const std::string& out)
{
    // argv below holds bare pointers into this string and the parameters, so it has to live until
    // execv has copied them. The list must end in a null pointer.
    const std::string reps = std::to_string(repetitions);
    std::vector<const char*> argv = {self.c_str(), "--one-size", size.c_str(),     "--repetitions",
                                     reps.c_str(), "--pictures", pictures.c_str(), "--out",
                                     out.c_str(),  nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        // Runs the very binary that is executing now, whatever argv[0] says and wherever the
        // working directory is.
        execv("/proc/self/exe", const_cast<char* const*>(argv.data()));
        // Reached only if execv failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which would otherwise run or be written twice.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Follows the shell's convention: an exit status is passed on as it is, and a child killed by
    // signal 11 gives 128 + 11 = 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// The first mode that applies wins, in the order report, compare, one size, and then the run over
// several sizes. That last mode is the parent: it starts this program again with --one-size for
// each size, one after the other, and prints the samples the children left in a shared scratch
// file.
int main(int argc, char** argv)
{
    std::vector<std::string> sizes;
    std::vector<std::string> compare;
    std::vector<std::string> names = {"before", "after"};
    std::string oneSize, out, results, report;
    std::string pictures = "/tmp";
    int repetitions = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the following argument and moves i past it, so the loop does not see it as an
        // option. At the end of the list it gives an empty string, which leaves a mode such as
        // --report unselected.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--size")
            sizes.push_back(next());
        else if (arg == "--repetitions")
            repetitions = std::atoi(next().c_str());
        else if (arg == "--pictures")
            pictures = next();
        else if (arg == "--results")
            results = next();
        else if (arg == "--report")
            report = next();
        else if (arg == "--one-size")
            oneSize = next();
        else if (arg == "--out")
            out = next();
        else if (arg == "--compare") {
            // Two entries are pushed even when arguments run out, so compare[1] exists whenever
            // compare is not empty.
            compare.push_back(next());
            compare.push_back(next());
        } else if (arg == "--names") {
            names[0] = next();
            names[1] = next();
        } else
            return Usage();
    }
    // atoi turns text that is not a number into 0, which is refused here too.
    if (repetitions < 1)
        return Usage();

    if (!report.empty()) {
        wayland_bench::Results all;
        if (!ReadFile(report, all)) {
            std::fprintf(stderr, "cannot read %s\n", report.c_str());
            return 2;
        }
        wayland_bench::PrintRun(all, std::cout);
        return 0;
    }
    if (!compare.empty()) {
        wayland_bench::Results before, after;
        if (!ReadFile(compare[0], before) || !ReadFile(compare[1], after)) {
            std::fprintf(stderr, "cannot read %s or %s\n", compare[0].c_str(), compare[1].c_str());
            return 2;
        }
        wayland_bench::PrintComparison(before, after, names[0], names[1], std::cout);
        return 0;
    }

    if (!oneSize.empty()) {
        wayland_bench::SessionOptions options;
        options.repetitions = repetitions;
        options.pictures = pictures;
        options.program = argv[0];
        if (!ParseSize(oneSize, options.picture) || out.empty())
            return Usage();
        // Appends, because the parent passes the same file to the child of every size.
        std::ofstream file(out, std::ios::app);
        return wayland_bench::RunSession(options, file);
    }

    if (sizes.empty())
        sizes = {"1920x1080", "4000x3000", "8000x6000"};
    // Checks all sizes before the first run, so that a mistyped last one does not surface after
    // minutes of measuring.
    wxSize parsed;
    for (const std::string& size : sizes)
        if (!ParseSize(size, parsed))
            return Usage();
    // A writable array, because mkdtemp replaces the X characters in place with the name it chose.
    char scratch[] = "/tmp/wayland-latency-XXXXXX";
    if (mkdtemp(scratch) == nullptr)
        return 2;
    const std::string samples = std::string(scratch) + "/samples.tsv";
    // A size that fails does not stop the others; the samples gathered are still printed, and the
    // exit status becomes 1.
    int status = 0;
    for (const std::string& size : sizes) {
        std::fprintf(stderr, "== %s\n", size.c_str());
        const int s = RunChild(argv[0], size, repetitions, pictures, samples);
        if (s != 0) {
            std::fprintf(stderr, "== %s: the run ended with status %d\n", size.c_str(), s);
            status = 1;
        }
    }
    wayland_bench::Results all;
    ReadFile(samples, all);
    wayland_bench::PrintRun(all, std::cout);
    if (!results.empty()) {
        // The raw samples are added to the end of the results file, so repeated runs collect there
        // for --report and --compare.
        std::ifstream in(samples);
        std::ofstream keep(results, std::ios::app);
        keep << in.rdbuf();
    }
    // rmdir removes only an empty directory, so the file has to go first.
    std::remove(samples.c_str());
    rmdir(scratch);
    return status;
}
