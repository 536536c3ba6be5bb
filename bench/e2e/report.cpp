/*
 * Prints measured results as fixed-width text tables on standard output and leaves the results
 * unchanged. Median reduces the samples of a row to one number and gives -1 for an empty list; the
 * cell helpers turn any negative number into a dash, so the two fit together without a separate
 * test. Two of the printers take a single run, the third sets several runs side by side and looks
 * up matching rows by action and size.
 */
#include "bench/e2e/report.h"

#include <algorithm>
#include <cstdio>

namespace e2e {

// Takes its argument by value because it sorts it, so the caller's order is kept. An empty list
// gives -1, which Cell prints as a dash.
double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An odd count has one middle value: 9, 2, 4 sorts to 2, 4, 9 and gives index 1, so 4. An even
    // count averages the two in the middle: 2, 4, 6, 9 gives (4 + 6) / 2 = 5.
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The member pointer chooses which field is collected, as in &Sample::shown. Fields still at -1
// are not filtered out and count as ordinary values.
double Median(const std::vector<Sample>& samples, double Sample::*field)
{
    std::vector<double> values;
    for (const Sample& s : samples)
        values.push_back(s.*field);
    return Median(values);
}

namespace {

// A value with one decimal right-aligned in a column of the width, or "-" where there is none
// (negative).
std::string Cell(double value, int width = 7)
{
    char text[16];
    // Zero is a real measurement and prints as 0.0; only values below it become the dash.
    if (value < 0)
        std::snprintf(text, sizeof text, "%*s", width, "-");
    else
        std::snprintf(text, sizeof text, "%*.1f", width, value);
    return text;
}

// Nine wide, to line up with the %9s headings of the large picture table.
std::string CellMs(double ms)
{
    return Cell(ms, 9);
}

// Takes KiB, so 2560 prints as 2.5. Ten wide, to match the %10s headings of the memory table.
std::string CellMiB(long kb)
{
    return Cell(kb < 0 ? -1 : static_cast<double>(kb) / 1024.0, 10);
}

}  // namespace

void PrintTable(const Results& results, const std::string& program)
{
    std::printf("\nKey press or click -> changed pixels on the screen, %s desktop, %s\n",
                results.desktop.c_str(), program.c_str());
    std::printf("%-38s %-10s %7s %7s %7s %2s %7s %7s %7s  %s\n", "action", "size", "median", "min",
                "max", "n", "changed", "cpu", "waited", "library work alone (median of 5)");
    for (const Latency& row : results.latencies) {
        // This must come before the search for the extremes: with no samples both iterators would
        // be end() and could not be dereferenced.
        if (row.samples.empty()) {
            std::printf("%-38s %-10s %s\n", row.action.c_str(), row.size.c_str(),
                        row.missing.c_str());
            continue;
        }
        // The extremes are ordered by the shown time alone. The medians further along the row are
        // taken field by field, so the numbers in one row need not come from the same repetition.
        const auto [low, high] =
            std::minmax_element(row.samples.begin(), row.samples.end(),
                                [](const Sample& a, const Sample& b) { return a.shown < b.shown; });
        // The cells arrive already padded, hence plain %s here; a change to the width in Cell has
        // to be made in the heading too. The temporary strings live until the call returns, which
        // keeps their c_str() pointers valid.
        std::printf("%-38s %-10s %s %s %s %2zu %s %s %s", row.action.c_str(), row.size.c_str(),
                    Cell(Median(row.samples, &Sample::shown)).c_str(), Cell(low->shown).c_str(),
                    Cell(high->shown).c_str(), row.samples.size(),
                    Cell(Median(row.samples, &Sample::changed)).c_str(),
                    Cell(Median(row.samples, &Sample::cpu)).c_str(),
                    Cell(Median(row.samples, &Sample::waited)).c_str());
        // A negative kernelMs means there is no library call to compare with, and the row simply
        // ends.
        if (row.kernelMs >= 0)
            std::printf("  %s  %s\n", Cell(row.kernelMs).c_str(), row.kernel.c_str());
        else
            std::printf("\n");
    }
    std::printf(
        "(ms, medians but for min and max. changed: until the watched pixel first changed at all; "
        "cpu: CPU time of\n"
        " the program until its result showed; waited: time it was ready to run but waited for a "
        "CPU, which load\n"
        " from other programs on the machine adds)\n");
    for (const std::string& note : results.notes)
        std::printf("%s\n", note.c_str());
    std::printf("\nPeak resident memory (VmHWM)\n");
    for (const MemoryLine& line : results.memory)
        std::printf("  %-58s %8.1f MiB\n", line.what.c_str(),
                    static_cast<double>(line.kb) / 1024.0);
}

// Prints two tables from the same rows, times first and then memory, followed by a line for each
// small picture that was drawn wrong.
void PrintLargeOpens(const Results& results, const std::string& program)
{
    std::printf(
        "\nOpening a very large picture: Return in the file chooser -> ..., %s desktop, %s\n",
        results.desktop.c_str(), program.c_str());
    std::printf("(one open each, in a fresh workbench on a fresh Xvfb; flat-colour PNG)\n");
    std::printf("%-12s %9s %9s %9s %9s %9s %9s %9s\n", "size", "decode", "chooser", "shown",
                "stall", "prog cpu", "waited", "Xvfb cpu");
    // Second heading line, which completes the split titles "decode alone" and "chooser gone".
    std::printf("%-12s %9s %9s\n", "", "alone", "gone");
    for (const LargeOpen& row : results.largeOpens)
        std::printf("%-12s %s %s %s %s %s %s %s\n", row.size.c_str(), CellMs(row.decodeMs).c_str(),
                    CellMs(row.chooserGoneMs).c_str(), CellMs(row.shownMs).c_str(),
                    CellMs(row.stallMs).c_str(), CellMs(row.programCpuMs).c_str(),
                    CellMs(row.programWaitedMs).c_str(), CellMs(row.serverCpuMs).c_str());
    std::printf(
        "(ms from Return. decode alone: wxImage::LoadFile of the same file in the benchmark's "
        "process, median of 3.\n"
        " shown: the chooser gone, the program at rest for 200 ms (no more CPU than 0.5 ms between "
        "polls 2 ms apart)\n"
        " and then every on-screen pixel of its client area as the display rule says (the window's "
        "background, and\n"
        " the picture where it reaches the screen); counted from when that state began: the later "
        "of the program's\n"
        " last work and the X server's last work before the screen was read. stall: until the "
        "program and Xvfb both\n"
        " last worked before resting together for 200 ms (the benchmark's own screen reads left "
        "out). cpu: CPU time\n"
        " of each from Return to the end of the stall; waited: time the program was ready to run "
        "but waited for a\n"
        " CPU, which other load on the machine adds)\n");
    std::printf("\n%-12s   %-23s   %s\n", "memory, MiB", "peak once shown (VmHWM)",
                ("now, with a " + results.smallPicture + " opened after it (VmRSS)").c_str());
    std::printf("%-12s %10s %10s   %10s %10s\n", "", "workbench", "Xvfb", "workbench", "Xvfb");
    for (const LargeOpen& row : results.largeOpens)
        std::printf("%-12s %s %s   %s %s\n", row.size.c_str(), CellMiB(row.programPeakKb).c_str(),
                    CellMiB(row.serverPeakKb).c_str(), CellMiB(row.programAfterSmallKb).c_str(),
                    CellMiB(row.serverAfterSmallKb).c_str());
    for (const LargeOpen& row : results.largeOpens)
        if (!row.smallWrong.empty())
            std::printf("%s: the %s opened after it is drawn wrong: %s\n", row.size.c_str(),
                        results.smallPicture.c_str(), row.smallWrong.c_str());
}

// Needs at least one run, since the first supplies the rows. An action or size found only in a
// later run gets no row.
void PrintDesktopComparison(const std::vector<Results>& runs)
{
    std::printf(
        "\nMedians by desktop, ms until the result showed (large opens: until shown; none: in no "
        "repetition)\n%-38s %-10s",
        "action", "size");
    for (const Results& run : runs)
        std::printf(" %10s", run.desktop.c_str());
    std::printf("\n");
    // Rows as the first run has them; a run that stopped early leaves dashes.
    auto latency = [](const Results& run, const Latency& row) -> std::string {
        // Two kinds of gap are kept apart: "none" when the run has the row but no samples, a dash
        // when it has no such row. The word is padded by hand to the same 10 characters as the
        // numbers.
        for (const Latency& other : run.latencies)
            if (other.action == row.action && other.size == row.size)
                return other.samples.empty() ? "      none"
                                             : Cell(Median(other.samples, &Sample::shown), 10);
        return Cell(-1, 10);
    };
    for (const Latency& row : runs.front().latencies) {
        std::printf("%-38s %-10s", row.action.c_str(), row.size.c_str());
        for (const Results& run : runs)
            std::printf(" %s", latency(run, row).c_str());
        std::printf("\n");
    }
    auto largeOpen = [](const Results& run, const LargeOpen& row) {
        for (const LargeOpen& other : run.largeOpens)
            if (other.size == row.size)
                return other.shownMs;
        // Written as a double because both returns of the lambda must have the same type for it to
        // be deduced.
        return -1.0;
    };
    // Large pictures are matched by size alone, and their shown time is a single measurement, not
    // a median.
    for (const LargeOpen& row : runs.front().largeOpens) {
        std::printf("%-38s %-10s", "open a very large picture", row.size.c_str());
        for (const Results& run : runs)
            std::printf(" %s", Cell(largeOpen(run, row), 10).c_str());
        std::printf("\n");
    }
}

}  // namespace e2e
