// The samples the sessions wrote, read back, and their tables: one run's,
// and a before/after comparison of two builds.
#pragma once

#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace wayland_bench {

struct Results {
    // (size, action, metric) -> one value per repetition
    std::map<std::tuple<std::string, std::string, std::string>, std::vector<double>> samples;
    std::map<std::pair<std::string, std::string>, std::string> meta;  // (size, key)
    std::vector<std::string> sizes;                                   // in the order first seen
};

// Adds the lines of in (see session.h) to results; other lines are ignored.
void ReadResults(std::istream& in, Results& results);

void PrintRun(const Results& results, std::ostream& out);
void PrintComparison(const Results& before, const Results& after, const std::string& beforeName,
                     const std::string& afterName, std::ostream& out);

}  // namespace wayland_bench
