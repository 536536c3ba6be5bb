// What the run measured, and the table it prints.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct Latency {
    std::string action;
    std::string size;
    std::vector<double> ms;             // until the result was on the screen, one per repetition
    std::vector<double> firstChangeMs;  // until the watched pixel first changed at all
    double kernelMs = -1;               // the library work alone, -1 if there is none to compare with
    std::string kernel;                 // what that is
};

struct MemoryLine {
    std::string what;
    long kb;
};

struct Results {
    std::vector<Latency> latencies;
    std::vector<MemoryLine> memory;
};

double median(std::vector<double> values);
void printTable(const Results& results, const std::string& program);

}  // namespace e2e
