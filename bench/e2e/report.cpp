#include "report.h"

#include <algorithm>
#include <cstdio>

namespace e2e {

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double median(const std::vector<Sample>& samples, double Sample::*field) {
    std::vector<double> values;
    for (const Sample& s : samples) values.push_back(s.*field);
    return median(values);
}

namespace {

// A time in a column of 7, or "-" where there is none.
std::string cell(double ms) {
    char text[16];
    if (ms < 0)
        std::snprintf(text, sizeof text, "%7s", "-");
    else
        std::snprintf(text, sizeof text, "%7.1f", ms);
    return text;
}

}  // namespace

void printTable(const Results& results, const std::string& program) {
    std::printf("\nKey press or click -> changed pixels on the screen, %s\n", program.c_str());
    std::printf("%-38s %-10s %7s %7s %7s %2s %7s %7s %7s  %s\n", "action", "size", "median", "min", "max", "n",
                "changed", "cpu", "waited", "library work alone (median of 5)");
    for (const Latency& row : results.latencies) {
        const auto [low, high] = std::minmax_element(
            row.samples.begin(), row.samples.end(), [](const Sample& a, const Sample& b) { return a.shown < b.shown; });
        std::printf("%-38s %-10s %s %s %s %2zu %s %s %s", row.action.c_str(), row.size.c_str(),
                    cell(median(row.samples, &Sample::shown)).c_str(), cell(low->shown).c_str(),
                    cell(high->shown).c_str(), row.samples.size(), cell(median(row.samples, &Sample::changed)).c_str(),
                    cell(median(row.samples, &Sample::cpu)).c_str(),
                    cell(median(row.samples, &Sample::waited)).c_str());
        if (row.kernelMs >= 0)
            std::printf("  %s  %s\n", cell(row.kernelMs).c_str(), row.kernel.c_str());
        else
            std::printf("\n");
    }
    std::printf(
        "(ms, medians but for min and max. changed: until the watched pixel first changed at all; cpu: CPU time of\n"
        " the program until its result showed; waited: time it was ready to run but waited for a CPU, which load\n"
        " from other programs on the machine adds)\n");
    std::printf("\nPeak resident memory (VmHWM)\n");
    for (const MemoryLine& line : results.memory)
        std::printf("  %-58s %8.1f MiB\n", line.what.c_str(), static_cast<double>(line.kb) / 1024.0);
}

}  // namespace e2e
