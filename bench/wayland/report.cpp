/*
 * Turns the session's tab-separated lines into maps and prints those as pipe tables. ReadResults
 * fills the samples, the meta values and the list of sizes; the two printers walk sizes and
 * actions, look each metric up by name, reduce its repetitions to a median, spread, maximum or
 * count, and hand the text to Row. The metric names are the contract with session.cpp: a name that
 * matches nothing raises no error, but prints as "-" or drops its row.
 */
#include "bench/wayland/report.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace wayland_bench {
namespace {

// Sets the order of the rows. The strings must match the action names that the session passes to
// Finish; "key" has tables of its own.
const char* const kActions[] = {"open", "sobel", "slider", "wheel"};

std::string Describe(const std::string& action)
{
    if (action == "open")
        return "open a picture (from the dialog's answer)";
    if (action == "sobel")
        return "Alt-S, Sobel";
    if (action == "slider")
        return "threshold slider step";
    if (action == "wheel")
        return "wheel notch → view moved";
    return action;
}

// The pointer goes into r's own map, so it holds only while that entry stays as it is. An empty
// vector counts as absent, which is why the callers below can take a median or a maximum without
// testing for emptiness.
const std::vector<double>* Values(const Results& r, const std::string& size,
                                  const std::string& action, const std::string& metric)
{
    auto it = r.samples.find({size, action, metric});
    return it == r.samples.end() || it->second.empty() ? nullptr : &it->second;
}

// Sorts a copy, so the stored samples keep their order. v must hold at least one value, which
// callers get from Values. {4, 1, 3} gives 3; {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives (2 + 3) /
// 2 = 2.5.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One decimal below 100 in magnitude, none from there on: 42.37 becomes "42.4", 1234.6 becomes
// "1235". The format is chosen before rounding, so 99.97 prints as "100.0".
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
    const auto [lo, hi] = std::minmax_element(v->begin(), v->end());
    return Number(Median(*v)) + " [" + Number(*lo) + "–" + Number(*hi) + "]";
}

std::string MaxOf(const Results& r, const std::string& size, const std::string& action,
                  const std::string& metric)
{
    const std::vector<double>* v = Values(r, size, action, metric);
    return v == nullptr ? "-" : Number(*std::max_element(v->begin(), v->end()));
}

// For metrics that act as flags: the values {1, 0, 1, 1, 0} print as "3/5". The total is the
// repetitions that wrote the metric.
std::string CountOf(const Results& r, const std::string& size, const std::string& action,
                    const std::string& metric)
{
    const std::vector<double>* v = Values(r, size, action, metric);
    if (v == nullptr)
        return "-";
    const auto yes = std::count_if(v->begin(), v->end(), [](double x) { return x > 0; });
    return std::to_string(yes) + "/" + std::to_string(v->size());
}

std::string MetaOf(const Results& r, const std::string& size, const std::string& key)
{
    auto it = r.meta.find({size, key});
    return it == r.meta.end() ? "-" : it->second;
}

// An empty cell still gets its bar, which keeps later cells under their headings. Cells go in
// unescaped, so their text must hold neither a bar nor a line break.
std::string Row(const std::vector<std::string>& cells)
{
    std::string row = "|";
    for (const std::string& c : cells)
        row += " " + c + " |";
    return row + "\n";
}

// n has to equal the number of cells in the header Row printed just before it. The callers pass it
// as a literal, so a new column means changing both.
std::string Rule(std::size_t n)
{
    std::string row = "|";
    for (std::size_t i = 0; i < n; ++i)
        row += " --- |";
    return row + "\n";
}

std::string ClockName(const std::string& id)
{
    if (id == "1")
        return "CLOCK_MONOTONIC";
    if (id == "4")
        return "CLOCK_MONOTONIC_RAW";
    return id == "none" ? "none (commit times used)" : "clock " + id;
}

}  // namespace

// Can be called for several streams on the same results: samples are appended to those already
// there, while a meta line replaces an earlier one with the same size and key.
void ReadResults(std::istream& in, Results& results)
{
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind, size;
        std::getline(fields, kind, '\t');
        std::getline(fields, size, '\t');
        // Tested before the size is noted, so that an unrelated line in the stream cannot add a
        // size to the tables.
        if (kind != "sample" && kind != "meta")
            continue;
        if (std::find(results.sizes.begin(), results.sizes.end(), size) == results.sizes.end())
            results.sizes.push_back(size);
        if (kind == "meta") {
            std::string key, value;
            std::getline(fields, key, '\t');
            std::getline(fields, value);
            results.meta[{size, key}] = value;
            continue;
        }
        // rep is read just to step past its field. Values are kept in the order of their lines,
        // without the repetition number.
        std::string action, rep, metric, value;
        std::getline(fields, action, '\t');
        std::getline(fields, rep, '\t');
        std::getline(fields, metric, '\t');
        std::getline(fields, value);
        // Samples of the benchmark from before the scrolled view: its
        // "whole client area" is what the view shows now.
        static const std::map<std::string, std::string> kRenamed = {
            {"whole_ms", "shown_ms"},
            {"whole_commit_ms", "shown_commit_ms"},
            {"cpu_whole_ms", "cpu_ms"},
            {"first_ms", "first_part_ms"},
            {"cpu_first_ms", "cpu_first_part_ms"}};
        // Exact names go first, since a name like "cpu_first_ms" does not begin with "first_" and
        // the prefix rule would miss it. The rule then handles the rest: "first_frames" loses its
        // first 6 characters and becomes "first_part_frames". Names that already begin with
        // "first_part_" are left alone, or they would gain the prefix twice.
        if (auto renamed = kRenamed.find(metric); renamed != kRenamed.end())
            metric = renamed->second;
        else if (metric.rfind("first_", 0) == 0 && metric.rfind("first_part_", 0) != 0)
            metric = "first_part_" + metric.substr(6);
        results.samples[{size, action, metric}].push_back(std::stod(value));
    }
}

// The row for an action a program cannot do at a size.
std::string Unavailable(const Results& r, const std::string& size, const std::string& action)
{
    return action == "wheel" ? MetaOf(r, size, "wheel") : "-";
}

void PrintRun(const Results& r, std::ostream& out)
{
    out << "\nTimes from the input to weston's presentation of the frame that carried the "
           "action's repaint of the client area (the part that shows the picture's area); "
           "median [min–max] in ms. Where that part was larger than the screen (programs "
           "before the scrolled view painted it in parts), the frame that carried its "
           "screen-sized top-left is timed too. Paints after it (most in a repetition) "
           "should be none: a part still pending would show there.\n\n";
    out << Row({"size", "what the user does", "shown", "first screen-sized part",
                "our CPU to shown", "waited for a CPU", "presented", "paints after",
                "peak RSS MiB"});
    out << Rule(9);
    for (const std::string& size : r.sizes)
        for (const char* action : kActions) {
            // Without shown_ms there is no time to print. The row then carries the recorded reason
            // in the "shown" cell and six empty cells to fill the nine columns, or is dropped when
            // there is no reason.
            if (Values(r, size, action, "shown_ms") == nullptr) {
                if (const std::string why = Unavailable(r, size, action); why != "-")
                    out << Row({size, Describe(action), why, "", "", "", "", "", ""});
                continue;
            }
            out << Row({size, Describe(action), Spread(r, size, action, "shown_ms"),
                        Spread(r, size, action, "first_part_ms"), Med(r, size, action, "cpu_ms"),
                        Med(r, size, action, "cpu_wait_ms"), CountOf(r, size, action, "presented"),
                        MaxOf(r, size, action, "later_paints"),
                        MaxOf(r, size, action, "peak_rss_mib")});
        }

    out << "\nWhere the time went until the repaint was shown (medians, ms; in brackets "
           "the main thread's CPU time of it): the command's handler; in the frames, GTK's "
           "work before our paint handler (layout, begin-paint: a Wayland window's buffer), "
           "our paint handlers, GTK's after them until the commit (end-paint, after-paint); "
           "between frames (waiting for weston's frame callback, or for a CPU); weston's "
           "commit to presentation of the last frame. Then the frames and weston's CPU time "
           "over the action.\n\n";
    out << Row({"size", "what the user does", "until", "handler", "GTK before our paint",
                "our paints", "GTK after, to the commit", "between frames", "weston present",
                "frames", "weston CPU"});
    out << Rule(11);
    for (const std::string& size : r.sizes)
        for (const char* action : kActions)
            for (const std::string prefix : {"first_part_", ""}) {
                // The first part's metrics are the whole repaint's names with a prefix, so one
                // loop body prints both rows. Where nothing was painted in parts, the prefixed
                // metric is absent and one row remains.
                if (Values(r, size, action, prefix + "frames") == nullptr)
                    continue;
                // With the prefix "first_part_" and the name "gtk_before" this reads
                // first_part_gtk_before_ms and first_part_gtk_before_cpu_ms, and prints them as
                // "3.1 (2.8)".
                auto both = [&](const std::string& name) {
                    return Med(r, size, action, prefix + name + "_ms") + " (" +
                           Med(r, size, action, prefix + name + "_cpu_ms") + ")";
                };
                // handler_ms is looked up without the prefix for both rows, as the handler runs
                // once per action. weston_cpu_ms is measured until the window has come to rest, so
                // it goes with the whole repaint and not with its first part.
                const bool first = !prefix.empty();
                out << Row({size, Describe(action), first ? "first part" : "shown",
                            Med(r, size, action, "handler_ms"), both("gtk_before"),
                            both("our_paint"), both("gtk_after"),
                            Med(r, size, action, prefix + "between_frames_ms"),
                            Med(r, size, action, prefix + "present_lag_ms"),
                            Med(r, size, action, prefix + "frames"),
                            first ? "" : Med(r, size, action, "weston_cpu_ms")});
            }

    out << "\nUndo given as a key (at the priority of Wayland input) 0–2 ms after Sobel's "
           "repaint began: how long it waited to be handled and from the key until its own "
           "repaint was shown (median [max], ms), and how often Sobel's repaint was still "
           "to be committed at the key. The longest frame of Sobel's repaint (median [max]) "
           "is the longest a key given during it can wait.\n\n";
    out << Row({"size", "waited until handled", "its repaint shown", "Sobel's repaint still going",
                "longest frame of Sobel's repaint"});
    out << Rule(5);
    // The last column comes from the "sobel" samples, not the "key" ones: those repaints ran
    // without a key cutting in.
    for (const std::string& size : r.sizes)
        if (Values(r, size, "key", "key_wait_ms") != nullptr)
            out << Row(
                {size,
                 Med(r, size, "key", "key_wait_ms") + " [" + MaxOf(r, size, "key", "key_wait_ms") +
                     "]",
                 Med(r, size, "key", "shown_ms") + " [" + MaxOf(r, size, "key", "shown_ms") + "]",
                 CountOf(r, size, "key", "repaint_going"),
                 Med(r, size, "sobel", "longest_frame_ms") + " [" +
                     MaxOf(r, size, "sobel", "longest_frame_ms") + "]"});

    out << "\n";
    for (const std::string& size : r.sizes) {
        out << size << ": screen " << MetaOf(r, size, "screen") << ", presentation clock "
            << ClockName(MetaOf(r, size, "presentation_clock")) << ", load average "
            << MetaOf(r, size, "load_at_start") << " → " << MetaOf(r, size, "load_at_end")
            << ", process peak RSS " << MetaOf(r, size, "process_peak_rss_mib") << " MiB";
        if (Values(r, size, "wheel", "moved_px") != nullptr)
            out << ", a wheel notch moved the view " << Med(r, size, "wheel", "moved_px") << " px";
        if (Values(r, size, "sobel", "gtk_guess_minus_presented_ms") != nullptr)
            out << ", GTK's own presentation guess − weston's: "
                << Med(r, size, "sobel", "gtk_guess_minus_presented_ms") << " ms";
        out << "\n";
    }
}

void PrintComparison(const Results& before, const Results& after, const std::string& beforeName,
                     const std::string& afterName, std::ostream& out)
{
    out << "\nBefore (" << beforeName << ") and after (" << afterName
        << "): medians in ms [min–max] until the action's repaint was shown (and, where a "
           "build painted in parts, its first screen-sized part); our CPU time until "
           "shown; peak RSS during the action.\n\n";
    out << Row({"what the user does", "size", "before: shown (first part)", "after: shown",
                "before / after CPU", "before / after peak RSS MiB"});
    out << Rule(6);
    // Gives the spread with the first part's median behind it, such as "120 [110–135] (45.0)", or
    // the reason why the action could not be timed.
    auto shown = [](const Results& r, const std::string& size, const char* action) {
        if (Values(r, size, action, "shown_ms") == nullptr)
            return Unavailable(r, size, action);
        std::string text = Spread(r, size, action, "shown_ms");
        if (Values(r, size, action, "first_part_ms") != nullptr)
            text += " (" + Med(r, size, action, "first_part_ms") + ")";
        return text;
    };
    // Actions are the outer loop here, unlike in PrintRun, so that one action's sizes sit
    // together. The sizes are those of after: one measured just in before gets no row.
    for (const char* action : kActions)
        for (const std::string& size : after.sizes) {
            if (Values(after, size, action, "shown_ms") == nullptr &&
                Values(before, size, action, "shown_ms") == nullptr)
                continue;
            out << Row(
                {Describe(action), size, shown(before, size, action), shown(after, size, action),
                 Med(before, size, action, "cpu_ms") + " / " + Med(after, size, action, "cpu_ms"),
                 MaxOf(before, size, action, "peak_rss_mib") + " / " +
                     MaxOf(after, size, action, "peak_rss_mib")});
        }
    out << "\nUndo given as a key during Sobel's repaint: waited until handled / until its "
           "repaint was shown (the first part, for a build that painted in parts); and the "
           "longest frame of Sobel's repaint, the longest a key given during it can wait "
           "(medians, ms). The two builds may give the key at different moments of the "
           "repaint: each its own benchmark's.\n\n";
    out << Row({"size", "before", "after", "before: longest frame", "after: longest frame"});
    out << Rule(5);
    auto key = [](const Results& r, const std::string& size) {
        // Where first_part_ms exists, it takes the place of the whole repaint's time. The choice
        // hangs on the metric being there at all, which is why KeyDuringRepaint copies it only
        // when it was measured.
        const bool parts = Values(r, size, "key", "first_part_ms") != nullptr;
        return Med(r, size, "key", "key_wait_ms") + " / " +
               Med(r, size, "key", parts ? "first_part_ms" : "shown_ms");
    };
    for (const std::string& size : after.sizes)
        out << Row({size, key(before, size), key(after, size),
                    Med(before, size, "sobel", "longest_frame_ms"),
                    Med(after, size, "sobel", "longest_frame_ms")});
}

}  // namespace wayland_bench
