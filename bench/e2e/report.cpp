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

void printTable(const Results& results, const std::string& program) {
    std::printf("\nKey press or click -> changed pixels on the screen, %s\n", program.c_str());
    std::printf("%-38s %-10s %8s %8s %8s %3s %8s  %s\n", "action", "size", "median", "min", "max", "n", "changed",
                "library work alone (median of 5)");
    for (const Latency& row : results.latencies) {
        const auto [low, high] = std::minmax_element(row.ms.begin(), row.ms.end());
        std::printf("%-38s %-10s %8.1f %8.1f %8.1f %3zu %8.1f", row.action.c_str(), row.size.c_str(), median(row.ms),
                    *low, *high, row.ms.size(), median(row.firstChangeMs));
        if (row.kernelMs >= 0)
            std::printf("  %8.1f  %s\n", row.kernelMs, row.kernel.c_str());
        else
            std::printf("\n");
    }
    std::printf("(ms; \"changed\": median time until the watched pixel first changed at all)\n");
    std::printf("\nPeak resident memory (VmHWM)\n");
    for (const MemoryLine& line : results.memory)
        std::printf("  %-58s %8.1f MiB\n", line.what.c_str(), static_cast<double>(line.kb) / 1024.0);
}

}  // namespace e2e
