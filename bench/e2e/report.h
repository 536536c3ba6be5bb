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
    std::string missing;   // what was seen instead, when no repetition gave a sample
};

struct MemoryLine {
    std::string what;
    long kb;
};

// One very large picture opened through the file chooser in a fresh workbench on a fresh X server,
// then a small picture opened in its place. Times in ms from Return in the chooser, -1 where
// unknown.
struct LargeOpen {
    std::string size;
    double decodeMs = -1;  // wxImage::LoadFile of the same file in the benchmark's process
    double chooserGoneMs = -1;
    double shownMs = -1;  // see PrintLargeOpens
    double stallMs = -1;  // until the program and the X server both rested
    double programCpuMs = -1, programWaitedMs = -1,
           serverCpuMs = -1;                                 // from Return until both rested
    long programPeakKb = -1, serverPeakKb = -1;              // VmHWM once both rested
    long programAfterSmallKb = -1, serverAfterSmallKb = -1;  // VmRSS with the small picture shown
    std::string smallWrong;  // how the small picture was drawn wrong, empty if it was right
};

struct Results {
    std::string desktop;  // what ran on the X server besides the program
    std::vector<Latency> latencies;
    std::vector<MemoryLine> memory;
    std::vector<std::string> notes;  // about rows of the table
    std::vector<LargeOpen> largeOpens;
    std::string smallPicture;  // what replaced each large one
};

double Median(std::vector<double> values);
// Median of one field of the samples.
double Median(const std::vector<Sample>& samples, double Sample::*field);
void PrintTable(const Results& results, const std::string& program);
void PrintLargeOpens(const Results& results, const std::string& program);
// The medians of several runs side by side, one column a desktop.
void PrintDesktopComparison(const std::vector<Results>& runs);

}  // namespace e2e
