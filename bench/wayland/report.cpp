/*
 * Turns the tab-separated lines of the sessions into Results and prints those as Markdown tables.
 * ReadResults may be called for several streams in turn, each adding to the same Results; the two
 * Print functions then only read them. Every cell goes through small helpers that look up one
 * (size, action, metric) and format its repetitions as a median, a spread, a maximum or a count. A
 * metric without samples becomes "-", so a run that was cut short can still be printed.
 */
#include "bench/wayland/report.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace wayland_bench {
namespace {

// The rows of the tables, in this order. The names must match those the session writes with its
// samples; "key" is not among them because its metrics get a table of their own.
const char* const kActions[] = {"open", "sobel", "slider"};

std::string Describe(const std::string& action)
{
    if (action == "open")
        return "open a picture (from the dialog's answer)";
    if (action == "sobel")
        return "Alt-S, Sobel";
    if (action == "slider")
        return "threshold slider step";
    return action;
}

// Null both for a metric that was never written and for an empty list, so callers test once and
// may then take a median or a maximum. The pointer leads into r and holds only as long as r is not
// changed.
const std::vector<double>* Values(const Results& r, const std::string& size,
                                  const std::string& action, const std::string& metric)
{
    auto it = r.samples.find({size, action, metric});
    return it == r.samples.end() || it->second.empty() ? nullptr : &it->second;
}

// Takes a copy because sorting would otherwise disturb the order of the repetitions. v must not be
// empty; Values sees to that for the callers here. With an even count it is the mean of the middle
// two: 1, 2, 3, 10 gives 2.5.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One decimal below 100 in size and none from there on, to keep the columns narrow: 12.34 becomes
// "12.3" and 123.4 becomes "123".
std::string Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, v >= 100 || v <= -100 ? "%.0f" : "%.1f", v);
    return text;
}

// "median" or "-" when there is nothing.
std::string Med(const Results& r, const std::string& size, const std::string& action,
                const std::string& metric)
{
    const std::vector<double>* v = Values(r, size, action, metric);
    return v == nullptr ? "-" : Number(Median(*v));
}

// "median [min–max]"
std::string Spread(const Results& r, const std::string& size, const std::string& action,
                   const std::string& metric)
{
    const std::vector<double>* v = Values(r, size, action, metric);
    if (v == nullptr)
        return "-";
    // minmax_element returns iterators into the samples, which stay in place because Median sorts
    // its own copy. Samples 10, 20 and 12 give "12.0 [10.0–20.0]".
    const auto [lo, hi] = std::minmax_element(v->begin(), v->end());
    return Number(Median(*v)) + " [" + Number(*lo) + "–" + Number(*hi) + "]";
}

// The worst repetition, for metrics where a median would hide a single bad case, such as a late
// paint or the memory peak.
std::string MaxOf(const Results& r, const std::string& size, const std::string& action,
                  const std::string& metric)
{
    const std::vector<double>* v = Values(r, size, action, metric);
    return v == nullptr ? "-" : Number(*std::max_element(v->begin(), v->end()));
}

// For metrics that are 1 or 0 in each repetition: in how many the answer was yes. Samples 1, 1, 0
// give "2/3".
std::string CountOf(const Results& r, const std::string& size, const std::string& action,
                    const std::string& metric)
{
    const std::vector<double>* v = Values(r, size, action, metric);
    if (v == nullptr)
        return "-";
    const auto yes = std::count_if(v->begin(), v->end(), [](double x) { return x > 0; });
    return std::to_string(yes) + "/" + std::to_string(v->size());
}

// Uses find because r is const and operator[] would have to insert the missing key.
std::string MetaOf(const Results& r, const std::string& size, const std::string& key)
{
    auto it = r.meta.find({size, key});
    return it == r.meta.end() ? "-" : it->second;
}

std::string Row(const std::vector<std::string>& cells)
{
    std::string row = "|";
    for (const std::string& c : cells)
        row += " " + c + " |";
    return row + "\n";
}

// The line that Markdown wants between a table's header and its body. n must equal the number of
// cells in the header row, so a new column means changing both.
std::string Rule(std::size_t n)
{
    std::string row = "|";
    for (std::size_t i = 0; i < n; ++i)
        row += " --- |";
    return row + "\n";
}

// The id is a Linux clockid_t written as decimal text, or "none" when the session had no
// wp_presentation. Any other id is printed as it stands.
std::string ClockName(const std::string& id)
{
    if (id == "1")
        return "CLOCK_MONOTONIC";
    if (id == "4")
        return "CLOCK_MONOTONIC_RAW";
    return id == "none" ? "none (commit times used)" : "clock " + id;
}

}  // namespace

// The line "sample", "800x600", "sobel", "0", "first_ms", "41.5", joined by tabs, appends 41.5 to
// the samples of (800x600, sobel, first_ms). Samples of a second stream join those of the first,
// while a repeated meta key keeps its last value.
void ReadResults(std::istream& in, Results& results)
{
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind, size;
        std::getline(fields, kind, '\t');
        std::getline(fields, size, '\t');
        // Tested before the size is recorded, so that other output mixed into the stream adds no
        // size to the tables.
        if (kind != "sample" && kind != "meta")
            continue;
        if (std::find(results.sizes.begin(), results.sizes.end(), size) == results.sizes.end())
            results.sizes.push_back(size);
        if (kind == "meta") {
            std::string key, value;
            std::getline(fields, key, '\t');
            // The last field is read to the end of the line, not to a tab, so a value may itself
            // contain tabs.
            std::getline(fields, value);
            results.meta[{size, key}] = value;
            continue;
        }
        std::string action, rep, metric, value;
        std::getline(fields, action, '\t');
        std::getline(fields, rep, '\t');
        std::getline(fields, metric, '\t');
        std::getline(fields, value);
        // The repetition's number was read only to get past it; order of arrival stands for it.
        // stod throws when the text does not begin with a number.
        results.samples[{size, action, metric}].push_back(std::stod(value));
    }
}

void PrintRun(const Results& r, std::ostream& out)
{
    out << "\nTimes from the input to weston's presentation of the frame that carried the "
           "first part (the client area's screen-sized top-left) and the whole client area; "
           "median [min–max] in ms. Paints after the whole (most in a repetition) should be "
           "none: a part still pending would show there.\n\n";
    out << Row({"size", "what the user does", "first part shown", "whole client right",
                "our CPU to first / whole", "waited for a CPU", "presented",
                "paints after the whole"});
    out << Rule(8);
    // Grouped by size, then action. An action without first_ms was not measured at that size and
    // gets no row, rather than a row of dashes.
    for (const std::string& size : r.sizes)
        for (const char* action : kActions)
            if (Values(r, size, action, "first_ms") != nullptr)
                out << Row({size, Describe(action), Spread(r, size, action, "first_ms"),
                            Spread(r, size, action, "whole_ms"),
                            Med(r, size, action, "cpu_first_ms") + " / " +
                                Med(r, size, action, "cpu_whole_ms"),
                            Med(r, size, action, "cpu_wait_ms"),
                            CountOf(r, size, action, "presented"),
                            MaxOf(r, size, action, "later_paints")});

    out << "\nWhere the time went, until the first part and until the whole were shown "
           "(medians, ms; in brackets the main thread's CPU time of it): the command's "
           "handler; in the frames, GTK's work before our paint handler (layout, begin-paint: "
           "a Wayland window's buffer), our paint handlers, GTK's after them until the commit "
           "(end-paint, after-paint); between frames (waiting for weston's frame callback, "
           "or for a CPU); weston's commit to presentation of the last frame. Then the "
           "frames, weston's CPU time over the action and our peak resident memory during "
           "it.\n\n";
    out << Row({"size", "what the user does", "until", "handler", "GTK before our paint",
                "our paints", "GTK after, to the commit", "between frames", "weston present",
                "frames", "weston CPU", "peak RSS MiB"});
    out << Rule(12);
    // Two rows for each action, from two sets of metrics that differ only by prefix:
    // "first_frames" counts up to the first part, plain "frames" up to the whole. The row is left
    // out when that set has no samples.
    for (const std::string& size : r.sizes)
        for (const char* action : kActions)
            for (const std::string prefix : {"first_", ""}) {
                if (Values(r, size, action, prefix + "frames") == nullptr)
                    continue;
                // A time with its CPU share: "gtk_before" in the first row reads
                // first_gtk_before_ms and first_gtk_before_cpu_ms and gives, for example, "8.0
                // (6.5)". A large gap between the two is time spent waiting, not computing.
                auto both = [&](const std::string& name) {
                    return Med(r, size, action, prefix + name + "_ms") + " (" +
                           Med(r, size, action, prefix + name + "_cpu_ms") + ")";
                };
                // Weston's CPU time and the memory peak are taken over the entire action, so they
                // stand only in the "whole" row and their cells are blank in the other. The
                // handler's time has no prefix and is the same in both.
                const bool first = !prefix.empty();
                out << Row({size, Describe(action), first ? "first part" : "whole",
                            Med(r, size, action, "handler_ms"), both("gtk_before"),
                            both("our_paint"), both("gtk_after"),
                            Med(r, size, action, prefix + "between_frames_ms"),
                            Med(r, size, action, prefix + "present_lag_ms"),
                            Med(r, size, action, prefix + "frames"),
                            first ? "" : Med(r, size, action, "weston_cpu_ms"),
                            first ? "" : MaxOf(r, size, action, "peak_rss_mib")});
            }

    out << "\nUndo given as a key (at the priority of Wayland input) 0–160 ms after the commit "
           "of the first part of Sobel's repaint: how long it waited to be handled, and from "
           "the key until its own first part and whole were shown (median [max], ms). The "
           "longest frame of Sobel's repaint (median [max]) is the longest a key given "
           "during it can wait.\n\n";
    out << Row({"size", "waited until handled", "its first part shown", "its whole",
                "Sobel's repaint still going", "longest frame of Sobel's repaint"});
    out << Rule(6);
    // The last column comes from the "sobel" samples, not from "key": it is the longest frame seen
    // when the repaint ran undisturbed, next to what the key really waited.
    for (const std::string& size : r.sizes)
        if (Values(r, size, "key", "key_wait_ms") != nullptr)
            out << Row(
                {size,
                 Med(r, size, "key", "key_wait_ms") + " [" + MaxOf(r, size, "key", "key_wait_ms") +
                     "]",
                 Med(r, size, "key", "first_ms") + " [" + MaxOf(r, size, "key", "first_ms") + "]",
                 Med(r, size, "key", "whole_ms") + " [" + MaxOf(r, size, "key", "whole_ms") + "]",
                 CountOf(r, size, "key", "repaint_going"),
                 Med(r, size, "sobel", "longest_frame_ms") + " [" +
                     MaxOf(r, size, "sobel", "longest_frame_ms") + "]"});

    out << "\n";
    for (const std::string& size : r.sizes) {
        out << size << ": screen " << MetaOf(r, size, "screen") << ", presentation clock "
            << ClockName(MetaOf(r, size, "presentation_clock")) << ", load average "
            << MetaOf(r, size, "load_at_start") << " → " << MetaOf(r, size, "load_at_end")
            << ", process peak RSS " << MetaOf(r, size, "process_peak_rss_mib") << " MiB";
        // The guess has samples only where the session wrote that metric, so the remark is dropped
        // entirely instead of showing a dash.
        if (Values(r, size, "sobel", "gtk_guess_minus_presented_ms") != nullptr)
            out << ", GTK's own presentation guess − weston's: "
                << Med(r, size, "sobel", "gtk_guess_minus_presented_ms") << " ms";
        out << "\n";
    }
}

// Groups by action first, unlike PrintRun, so that one action can be followed over the sizes. The
// sizes are those of after, in its order: a size found only in before gets no row.
void PrintComparison(const Results& before, const Results& after, const std::string& beforeName,
                     const std::string& afterName, std::ostream& out)
{
    out << "\nBefore (" << beforeName << ") and after (" << afterName
        << "): medians in ms, first part shown / whole client right; our CPU time to first "
           "/ whole; peak RSS during the action.\n\n";
    out << Row({"what the user does", "size", "before: first / whole", "after: first / whole",
                "before CPU", "after CPU", "before / after peak RSS MiB"});
    out << Rule(7);
    for (const char* action : kActions)
        for (const std::string& size : after.sizes) {
            // One side with samples is enough for a row; the other side then shows "- / -", so an
            // action that failed in one build stays visible.
            if (Values(after, size, action, "first_ms") == nullptr &&
                Values(before, size, action, "first_ms") == nullptr)
                continue;
            // Medians of two metrics of the same run in one cell: 41.3 and 130.4 give "41.3 /
            // 130".
            auto pair = [&](const Results& r, const char* a, const char* b) {
                return Med(r, size, action, a) + " / " + Med(r, size, action, b);
            };
            out << Row({Describe(action), size, pair(before, "first_ms", "whole_ms"),
                        pair(after, "first_ms", "whole_ms"),
                        pair(before, "cpu_first_ms", "cpu_whole_ms"),
                        pair(after, "cpu_first_ms", "cpu_whole_ms"),
                        MaxOf(before, size, action, "peak_rss_mib") + " / " +
                            MaxOf(after, size, action, "peak_rss_mib")});
        }
    out << "\nUndo given as a key just after Sobel's first part was committed: waited until "
           "handled / until its first part was shown; and the longest frame of Sobel's "
           "repaint, the longest a key given during it can wait (medians, ms).\n\n";
    out << Row({"size", "before", "after", "before: longest frame", "after: longest frame"});
    out << Rule(5);
    for (const std::string& size : after.sizes)
        out << Row(
            {size,
             Med(before, size, "key", "key_wait_ms") + " / " + Med(before, size, "key", "first_ms"),
             Med(after, size, "key", "key_wait_ms") + " / " + Med(after, size, "key", "first_ms"),
             Med(before, size, "sobel", "longest_frame_ms"),
             Med(after, size, "sobel", "longest_frame_ms")});
}

}  // namespace wayland_bench
