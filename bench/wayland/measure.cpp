/*
 * Turns the logs of paints and frames into latency figures for one action. FindCoverage picks the
 * paints that completed the picture, CommitFrameOf maps each to the frame that committed it, and
 * Evaluate measures from the input to that frame's presentation, with Breakdown splitting up the
 * time in between. Evaluate can be called repeatedly while results are still coming in, since it
 * writes no metrics until it has what it needs. Trace prints the same records for reading and
 * changes nothing.
 */
#include "bench/wayland/measure.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <wx/region.h>

namespace wayland_bench {
namespace {

// Subtracts what has been painted from the rectangle; nothing left over means it is covered,
// however many pieces the painted region consists of.
bool Covers(const wxRegion& covered, const wxRect& rect)
{
    wxRegion missing(rect);
    missing.Subtract(covered);
    return missing.IsEmpty();
}

double Ms(std::int64_t us)
{
    return us / 1000.0;
}

// Where the time from the command to the frame `frame` (carrying paint
// `last`) went: in the frames, GTK's work and our paint handlers'; between
// frames (waiting for weston's frame callback, the main loop's other work);
// weston's commit to presentation. Wall and main-thread CPU times.
void Breakdown(const FrameWatch& watch, const ActionStart& start, int last, int frame,
               std::int64_t shownUs, const std::string& prefix, Metrics& out)
{
    const std::vector<PaintRecord>& paints = watch.Paints();
    const std::vector<FrameRecord>& frames = watch.Frames();
    int firstFrame = -1;
    // Paints outside a clock cycle have frame -1 and are passed over. If no paint had a frame,
    // firstFrame stays -1, the loop over frames does not run and the sums stay 0.
    for (int i = start.firstPaint; i <= last && firstFrame < 0; ++i)
        firstFrame = paints[static_cast<std::size_t>(i)].frame;
    // Per frame: GTK before our first paint in it (layout, begin-paint), our
    // paints, GTK after our last paint until the commit (end-paint,
    // after-paint).
    double ours = 0, oursCpu = 0, before = 0, beforeCpu = 0, after = 0, afterCpu = 0;
    double inFrames = 0;
    double longest = 0;  // input waits as long, at worst
    int ownFrames = 0;
    // Frames in the range that carried none of our paints are included, since they also took up
    // main-thread time during the wait.
    for (int f = firstFrame; f >= 0 && f <= frame; ++f) {
        const FrameRecord& fr = frames[static_cast<std::size_t>(f)];
        if (fr.commitUs == 0)
            continue;
        inFrames += Ms(fr.commitUs - fr.beforePaintUs);
        longest = std::max(longest, Ms(fr.commitUs - fr.beforePaintUs));
        const PaintRecord* first = nullptr;
        const PaintRecord* lastInFrame = nullptr;
        for (int i = start.firstPaint; i <= last; ++i) {
            const PaintRecord& p = paints[static_cast<std::size_t>(i)];
            // A paint without an end time would give a large negative duration, so unfinished ones
            // are left out.
            if (p.frame != f || p.endUs == 0)
                continue;
            if (first == nullptr)
                first = &p;
            lastInFrame = &p;
            ours += Ms(p.endUs - p.startUs);
            oursCpu += Ms(p.endCpu - p.startCpu);
        }
        if (first == nullptr) {  // a frame of other widgets only: all GTK's
            before += Ms(fr.commitUs - fr.beforePaintUs);
            beforeCpu += Ms(fr.commitCpu - fr.beforePaintCpu);
            continue;
        }
        ++ownFrames;
        // With several paints in one frame, only the time before the first and after the last goes
        // to GTK. Gaps between them appear in neither these sums nor ours, but they do count in
        // inFrames.
        before += Ms(first->startUs - fr.beforePaintUs);
        beforeCpu += Ms(first->startCpu - fr.beforePaintCpu);
        after += Ms(fr.commitUs - lastInFrame->endUs);
        afterCpu += Ms(fr.commitCpu - lastInFrame->endCpu);
    }
    const FrameRecord& fr = frames[static_cast<std::size_t>(frame)];
    // Without a presentation time the commit is the end, which makes present_lag_ms 0.
    const std::int64_t end = shownUs != 0 ? shownUs : fr.commitUs;
    out[prefix + "our_paint_ms"] = ours;
    out[prefix + "our_paint_cpu_ms"] = oursCpu;
    out[prefix + "gtk_before_ms"] = before;
    out[prefix + "gtk_before_cpu_ms"] = beforeCpu;
    out[prefix + "gtk_after_ms"] = after;
    out[prefix + "gtk_after_cpu_ms"] = afterCpu;
    out[prefix + "frames"] = ownFrames;
    out[prefix + "longest_frame_ms"] = longest;
    out[prefix + "present_lag_ms"] = Ms(end - fr.commitUs);
    // What remains after the frames and the presentation lag are taken out. Say the handler ends
    // at 10 ms, frames run 12–20 and 28–36, and the second is presented at 45: 45 - 10 - 16 - 9
    // leaves 10 ms, the gaps of 2 and 8.
    out[prefix + "between_frames_ms"] =
        Ms(end - start.handlerEndUs) - inFrames - Ms(end - fr.commitUs);
}

}  // namespace

Coverage FindCoverage(const FrameWatch& watch, int firstPaint, const Target& target,
                      const wxSize& screenSize)
{
    Coverage found;
    const wxRect whole = target.shown;
    // Clipped to the shown part: on a 1920x1080 screen, a shown part of 2400x1080 gives its left
    // 1920 columns, while one smaller than the screen gives the whole part, so both indices come
    // out equal.
    const wxRect first = whole.Intersect(wxRect(whole.GetPosition(), screenSize));
    wxRegion covered;
    wxSize coveredSize;
    const std::vector<PaintRecord>& paints = watch.Paints();
    for (int i = firstPaint; i < static_cast<int>(paints.size()); ++i) {
        const PaintRecord& paint = paints[static_cast<std::size_t>(i)];
        // Runs before the size check below, so a change to another size and back also discards
        // what was painted before it.
        if (paint.drawingSize != coveredSize) {
            covered.Clear();
            coveredSize = paint.drawingSize;
        }
        if (paint.drawingSize != target.drawing)
            continue;  // a size the picture does not ask for: redrawn after
        covered.Union(paint.box.Intersect(whole));
        // Tested before the whole, so a paint that completes both at once sets both indices.
        if (found.firstPaint < 0 && Covers(covered, first))
            found.firstPaint = i;
        if (Covers(covered, whole)) {
            found.wholePaint = i;
            break;
        }
    }
    return found;
}

// Matches by feedback index and not by the paint's own frame field, so a paint made outside a
// clock cycle is still found in the frame that later committed it.
int CommitFrameOf(const FrameWatch& watch, int paint)
{
    const int feedback = watch.Paints().at(static_cast<std::size_t>(paint)).feedback;
    const std::vector<FrameRecord>& frames = watch.Frames();
    // Searches from the newest frame back. Feedback indices grow with time, so a smaller one ends
    // the search: with frames holding 3, -1 and 4, a paint waiting on 5 stops at 4 and yields -1.
    // Frames holding -1 carried none of our paints and are stepped over.
    for (int i = static_cast<int>(frames.size()) - 1; i >= 0; --i) {
        if (frames[static_cast<std::size_t>(i)].feedback == feedback)
            return i;
        if (frames[static_cast<std::size_t>(i)].feedback >= 0 &&
            frames[static_cast<std::size_t>(i)].feedback < feedback)
            break;
    }
    return -1;
}

bool Evaluate(const FrameWatch& watch, const ActionStart& start, const Coverage& coverage,
              bool progressive, bool force, Metrics& out)
{
    // Force does not help here or with the frame check below: without full coverage and a commit
    // for both paints there is nothing to measure.
    if (coverage.firstPaint < 0 || coverage.wholePaint < 0)
        return false;
    const std::vector<FrameRecord>& frames = watch.Frames();
    const int firstFrame = CommitFrameOf(watch, coverage.firstPaint);
    const int wholeFrame = CommitFrameOf(watch, coverage.wholePaint);
    if (firstFrame < 0 || wholeFrame < 0)
        return false;
    const FrameRecord& ff = frames[static_cast<std::size_t>(firstFrame)];
    const FrameRecord& wf = frames[static_cast<std::size_t>(wholeFrame)];
    const std::int64_t firstShown = watch.PresentedUs(ff.feedback);
    const std::int64_t wholeShown = watch.PresentedUs(wf.feedback);
    // Once all feedback has settled, a time that is still 0 will not come from the requests made
    // so far, so the commit is used even without force.
    if ((firstShown == 0 || wholeShown == 0) && !watch.PresentationSettled() && !force)
        return false;  // still to come

    out["handler_ms"] = Ms(start.handlerEndUs - start.t0Us);
    out["shown_commit_ms"] = Ms(wf.commitUs - start.t0Us);
    // Where weston never presented a commit, its commit stands in, and the
    // table says how often.
    out["presented"] = (firstShown != 0 && wholeShown != 0) ? 1 : 0;
    out["shown_ms"] = Ms((wholeShown != 0 ? wholeShown : wf.commitUs) - start.t0Us);
    // Process CPU time is stored only for frames that carried our feedback, and CommitFrameOf
    // returns just such frames for a paint with a valid index.
    out["cpu_ms"] = Ms(wf.cpuUs - start.cpuUs);
    // A negative reading at either end leaves the metric out of the map, so readers must allow for
    // its absence.
    if (start.waitUs >= 0 && wf.waitUs >= 0)
        out["cpu_wait_ms"] = Ms(wf.waitUs - start.waitUs);
    if (const std::int64_t gtk = watch.GtkPresentationUs(wholeFrame); gtk != 0 && wholeShown != 0)
        out["gtk_guess_minus_presented_ms"] = Ms(gtk - wholeShown);
    Breakdown(watch, start, coverage.wholePaint, wholeFrame, wholeShown, "", out);
    if (progressive) {
        out["first_part_ms"] = Ms((firstShown != 0 ? firstShown : ff.commitUs) - start.t0Us);
        out["cpu_first_part_ms"] = Ms(ff.cpuUs - start.cpuUs);
        // The same split, ended at the earlier paint and frame; the prefix keeps its entries from
        // overwriting those of the whole.
        Breakdown(watch, start, coverage.firstPaint, firstFrame, firstShown, "first_part_", out);
    }
    return true;
}

void Trace(const FrameWatch& watch, const ActionStart& start, const Coverage& coverage,
           const char* label)
{
    const auto& paints = watch.Paints();
    const auto& frames = watch.Frames();
    // Times relative to the input, in milliseconds. A zero means not recorded and prints as -1.0.
    auto rel = [&](std::int64_t us) { return us == 0 ? -1.0 : (us - start.t0Us) / 1000.0; };
    std::fprintf(stderr,
                 "-- %s: handler done %.1f, first part in paint %d, all shown in paint %d\n", label,
                 rel(start.handlerEndUs), coverage.firstPaint, coverage.wholePaint);
    int lastFrame = -1;
    // If the picture was never completed, every paint up to the latest is listed, which shows how
    // far it got.
    const int end =
        coverage.wholePaint >= 0 ? coverage.wholePaint : static_cast<int>(paints.size()) - 1;
    for (int i = start.firstPaint; i <= end; ++i) {
        const PaintRecord& p = paints[static_cast<std::size_t>(i)];
        const int f = CommitFrameOf(watch, i);
        // Paints that share a commit are grouped under one frame line, printed before the first of
        // them. A paint not committed yet gets no frame line.
        if (f >= 0 && f != lastFrame) {
            const FrameRecord& fr = frames[static_cast<std::size_t>(f)];
            std::fprintf(stderr,
                         "  frame %lld: before-paint %.1f, paint phase %.1f, paint done %.1f, "
                         "commit %.1f, presented %.1f; CPU in frame %.1f\n",
                         static_cast<long long>(fr.counter), rel(fr.beforePaintUs),
                         rel(fr.paintStartUs), rel(fr.paintEndUs), rel(fr.commitUs),
                         rel(watch.PresentedUs(fr.feedback)), Ms(fr.commitCpu - fr.beforePaintCpu));
            lastFrame = f;
        }
        std::fprintf(stderr, "    paint %d (%d,%d %dx%d of %dx%d): %.1f – %.1f, CPU %.1f%s\n", i,
                     p.box.x, p.box.y, p.box.width, p.box.height, p.drawingSize.x, p.drawingSize.y,
                     rel(p.startUs), rel(p.endUs), Ms(p.endCpu - p.startCpu),
                     p.frame < 0 ? " outside a frame" : "");
    }
}

}  // namespace wayland_bench
