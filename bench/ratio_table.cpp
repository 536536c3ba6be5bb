/*
 * Passes each benchmark result on to the console as usual while keeping its times in milliseconds
 * under the benchmark's name, then prints comparison tables once the runs are over. The tables
 * look their numbers up by rebuilding those names from function, implementation and size, so the
 * strings here must match the registered names exactly. A row whose benchmarks were filtered out
 * or failed is left out. Medians replace single runs as soon as repetitions are seen, and that one
 * switch holds for the whole run.
 */
#include "bench/ratio_table.h"

#include <cstdio>
#include <fstream>
#include <thread>

namespace bench {
namespace {

std::string CpuModel()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    // The first match is enough, as the entry repeats for each logical CPU. The value starts two
    // characters after the colon's position, past the colon and the space.
    while (std::getline(cpuinfo, line))
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    return "unknown processor";
}

// Formats a spread given as a fraction: 0.034 becomes "  3%". A negative value means that none was
// recorded and gives a dash of the same width, which keeps the columns aligned.
std::string Noise(double cv)
{
    if (cv < 0)
        return "   -";
    char text[16];
    std::snprintf(text, sizeof text, "%3.0f%%", 100 * cv);
    return text;
}

}  // namespace

// Colour is masked out of the console's default options and the others stay; the cast is needed
// because the bit operation yields an int.
RatioTable::RatioTable(std::vector<Target> targets, std::vector<std::string> sizes,
                       std::vector<MemcpyBound> memcpyBound, std::string kernelPath)
    : ConsoleReporter(static_cast<OutputOptions>(OO_Defaults & ~OO_Color)),
      targets_(std::move(targets)),
      sizes_(std::move(sizes)),
      memcpyBound_(std::move(memcpyBound)),
      kernelPath_(std::move(kernelPath))
{
}

bool RatioTable::ReportContext(const Context& context)
{
    std::printf("Machine: %s, %u logical CPUs; kernels: %s path\n", CpuModel().c_str(),
                std::thread::hardware_concurrency(), kernelPath_.c_str());
    // The base class's answer decides whether the benchmarks run at all, so it is passed on.
    return ConsoleReporter::ReportContext(context);
}

void RatioTable::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // A failed run stores nothing, so that its missing time drops the row instead of giving a
        // false ratio.
        if (run.error_occurred)
            continue;
        // The bare function name lacks the suffixes the library adds for options, such as
        // "/real_time", which the lookups do not expect.
        const std::string& name = run.run_name.function_name;
        if (run.run_type == Run::RT_Aggregate) {
            repeated_ = true;
            if (run.aggregate_name == "median") {
                // The adjusted time is in the run's own unit and the multiplier is units per
                // second: 2500 us gives 2500 * 1e3 / 1e6 = 2.5 ms.
                timings_[name].ms = run.GetAdjustedRealTime() * 1e3 /
                                    benchmark::GetTimeUnitMultiplier(run.time_unit);
                timings_[name].cpuMs = run.GetAdjustedCPUTime() * 1e3 /
                                       benchmark::GetTimeUnitMultiplier(run.time_unit);
            } else if (run.aggregate_name == "cv")
                timings_[name].cv = run.real_accumulated_time;
        } else if (!repeated_) {
            // Single runs count only until the first aggregate arrives. One stored before that is
            // overwritten by its median.
            timings_[name].ms =
                run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            timings_[name].cpuMs =
                run.GetAdjustedCPUTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
}

// Null also for a time that is not positive, since callers divide by it.
const RatioTable::Timing* RatioTable::Find(const std::string& name) const
{
    const auto it = timings_.find(name);
    return it == timings_.end() || it->second.ms <= 0 ? nullptr : &it->second;
}

void RatioTable::Finalize()
{
    // The base class finishes its own output first, so that the tables come last.
    ConsoleReporter::Finalize();
    std::printf("\n%s, real time in ms%s; cv = spread of the repetitions (stddev / mean)\n",
                repeated_ ? "Medians of the repetitions" : "Single runs",
                repeated_ ? "" : " (no repetitions asked)");
    PrintRatios();
    PrintMemcpy();
    PrintAllocation();
    PrintInteractive();
    std::fflush(stdout);
}

void RatioTable::PrintRatios() const
{
    std::printf(
        "\nEach library call, wxImage in -> new wxImage out, against OpenCV with 1 thread\n");
    std::printf("%-10s %-10s %9s %9s %6s %7s %6s %9s %9s %9s %6s\n", "function", "size", "ours",
                "OpenCV", "ratio", "target", "", "cpu ratio", "ns/pixel", "plain", "cv");
    for (const Target& t : targets_) {
        for (const std::string& size : sizes_) {
            const Timing* ours = Find("filter/" + t.function + "/ours/" + size);
            const Timing* cv = Find("filter/" + t.function + "/opencv/" + size);
            const Timing* plain = Find("filter/" + t.function + "/plain/" + size);
            // Both sides are needed for a ratio; the plain path is optional and shows as a dash.
            if (!ours || !cv)
                continue;
            // Parsing stops at the first non-digit: "4000x3000" gives 4000, then 3000 from after
            // the x.
            const int w = std::stoi(size), h = std::stoi(size.substr(size.find('x') + 1));
            const double ratio = ours->ms / cv->ms;
            char plainText[16] = "-";
            if (plain)
                std::snprintf(plainText, sizeof plainText, "%.2f", plain->ms);
            // The target is cut to three characters for display, 0.600000 to "0.6", while the
            // verdict uses the full value. For ns/pixel, 24 ms over 4000 x 3000 pixels is 24e6 /
            // 12e6 = 2.
            std::printf("%-10s %-10s %9.2f %9.2f %6.2f %7s %6s %9.2f %9.3f %9s %s/%s\n",
                        t.function.c_str(), size.c_str(), ours->ms, cv->ms, ratio,
                        ("<=" + std::to_string(t.maxRatio).substr(0, 3)).c_str(),
                        ratio <= t.maxRatio ? "ok" : "OVER", ours->cpuMs / cv->cpuMs,
                        ours->ms * 1e6 / (static_cast<double>(w) * h), plainText,
                        Noise(ours->cv).c_str(), Noise(cv->cv).c_str());
        }
    }
    std::printf(
        "(ratio on real time, cpu ratio on process CPU time; plain = the same call forced onto the "
        "plain\n"
        " path; ns/pixel of ours shows how it scales; cv: ours/OpenCV)\n");
}

void RatioTable::PrintMemcpy() const
{
    std::printf(
        "\nPoint operations against a memcpy into a new buffer that moves the same bytes\n");
    std::printf("%-10s %-10s %9s %9s %12s %7s    %9s\n", "function", "size", "ours", "memcpy",
                "ours/memcpy", "target", "cpu ratio");
    for (const MemcpyBound& bound : memcpyBound_)
        for (const std::string& size : sizes_) {
            const Timing* ours = Find("filter/" + bound.function + "/ours/" + size);
            // The bound's memcpy field is text because it forms part of the name, as in
            // "memcpy/4.5/" and the size.
            const Timing* copy = Find("memcpy/" + bound.memcpy + "/" + size);
            if (!ours || !copy)
                continue;
            const double ratio = ours->ms / copy->ms;
            // The limit of 1.5 stands both in the printed text and in the test, so the two must
            // change together.
            std::printf("%-10s %-10s %9.2f %9.2f %12.2f %7s %-4s %9.2f\n", bound.function.c_str(),
                        size.c_str(), ours->ms, copy->ms, ratio, "<=1.5",
                        ratio <= 1.5 ? "ok" : "OVER", ours->cpuMs / copy->cpuMs);
        }
    std::printf(
        "(copy and Binary read and write 3 bytes a pixel: memcpy of the RGB picture;\n"
        " add reads 6 and writes 3: memcpy of 4.5 bytes a pixel)\n");
}

void RatioTable::PrintAllocation() const
{
    std::printf(
        "\nFresh output memory: malloc + write every byte + free, C library defaults vs "
        "TuneAllocatorForImages()\n");
    std::printf("%-22s %-10s %9s %9s %9s\n", "what", "size", "default", "tuned", "saved");
    for (const std::string& what : {std::string("fresh RGB buffer"), std::string("LowPass call")}) {
        // The label printed in the table differs from the part of the benchmark's name it stands
        // for.
        const std::string key = what == "fresh RGB buffer" ? "fresh-buffer" : "LowPass";
        for (const std::string& size : sizes_) {
            const Timing* plain = Find("alloc/" + key + "/default/" + size);
            const Timing* tuned = Find("alloc/" + key + "/tuned/" + size);
            if (!plain || !tuned)
                continue;
            // The last column is default minus tuned, so it turns negative where tuning costs
            // time.
            std::printf("%-22s %-10s %9.2f %9.2f %9.2f\n", what.c_str(), size.c_str(), plain->ms,
                        tuned->ms, plain->ms - tuned->ms);
        }
    }
}

void RatioTable::PrintInteractive() const
{
    std::printf("\nInteractive paths\n");
    // These have no counterpart to compare with, so they are picked by prefix, and a new one
    // appears here without a change. The 12 cut off is the length of "interactive/".
    for (const auto& [name, timing] : timings_)
        if (name.rfind("interactive/", 0) == 0)
            std::printf("%-48s %9.2f ms  cv %s\n", name.substr(12).c_str(), timing.ms,
                        Noise(timing.cv).c_str());
}

}  // namespace bench
