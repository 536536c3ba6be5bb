// Console output of Google Benchmark, followed by the side-by-side table:
// our time / OpenCV's single-thread time per function and size, our time /
// memcpy for the point operations, the cost of fresh output memory, and the
// interactive paths. Uses the median when repetitions are asked for.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioTable : public benchmark::ConsoleReporter {
public:
    // Function names as registered, with the ratio each must stay under.
    struct Target {
        std::string function;
        double maxRatio;
    };
    // A point operation and the memcpy that moves as many bytes as it does.
    struct MemcpyBound {
        std::string function;
        std::string memcpy;
    };
    RatioTable(std::vector<Target> targets, std::vector<std::string> sizes,
               std::vector<MemcpyBound> memcpyBound, std::string kernelPath);

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Timing {
        double ms = 0;
        double cpuMs = 0;  // process CPU time: what the call cost when others share the machine
        double cv = -1;    // coefficient of variation over repetitions, -1 if unknown
    };
    const Timing* Find(const std::string& name) const;
    void PrintRatios() const;
    void PrintMemcpy() const;
    void PrintAllocation() const;
    void PrintInteractive() const;

    std::vector<Target> targets_;
    std::vector<std::string> sizes_;
    std::vector<MemcpyBound> memcpyBound_;
    std::string kernelPath_;
    std::map<std::string, Timing> timings_;
    bool repeated_ = false;
};

}  // namespace bench
