// What the run measured, and the table it prints.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// One repetition of an action, in ms from its input.
struct Sample {
    double shown = -1;    // until the result was on the screen
    double changed = -1;  // until the watched pixel first changed at all
    double cpu = -1;      // CPU time the program used until then
    double waited = -1;   // time the program was ready to run but waited for a CPU
};

struct Latency {
    std::string action;
    std::string size;
    std::vector<Sample> samples;
    double kernelMs = -1;  // the library work alone, -1 if there is none to compare with
    std::string kernel;    // what that is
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
// Median of one field of the samples.
double median(const std::vector<Sample>& samples, double Sample::*field);
void printTable(const Results& results, const std::string& program);

}  // namespace e2e
