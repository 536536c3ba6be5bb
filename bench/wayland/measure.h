// From the recorded paints and frames since an action: when the frame that
// carried its repaint was shown, and where the time until then went.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <wx/gdicmn.h>

#include "bench/wayland/frame_watch.h"

namespace wayland_bench {

// What an action's result must repaint: the client area's drawing size then
// and, in it, the part that shows the picture's area (the view, beside any
// scrollbars). A program without a scrolled view shows the whole area.
struct Target {
    wxSize drawing;
    wxRect shown;
};

// The paints since firstPaint that made the screen-sized top-left of the
// shown part and all of it right: the union of their boxes, counted afresh
// whenever the drawing size changes and only at the target's size, covers
// it. The two differ only where the shown part is larger than the screen
// (an older program, which painted such an area in parts).
struct Coverage {
    int firstPaint = -1;
    int wholePaint = -1;
};
Coverage FindCoverage(const FrameWatch& watch, int firstPaint, const Target& target,
                      const wxSize& screenSize);

// The frame whose commit carried a paint; -1 if not committed yet.
int CommitFrameOf(const FrameWatch& watch, int paint);

// Metrics of one repetition, by name (milliseconds unless the name says).
using Metrics = std::map<std::string, double>;

struct ActionStart {
    std::int64_t t0Us = 0;          // the user's input
    std::int64_t handlerEndUs = 0;  // the command's handler returned
    std::int64_t cpuUs = 0;         // our CPU time at t0
    std::int64_t waitUs = 0;        // our CPU wait at t0
    int firstPaint = 0;             // paints before it belong to earlier actions
};

// Complete once the repaint is presented; false while something is missing.
// force: a commit that weston never presented stands in for it. The "shown"
// metrics time the frame that completed the shown part; "first_part" ones,
// written only where progressive is set, the frame that completed its
// screen-sized top-left.
bool Evaluate(const FrameWatch& watch, const ActionStart& start, const Coverage& coverage,
              bool progressive, bool force, Metrics& out);

// The frames and paints of one action, relative to its start, for a person
// who wants to see where its time went (WAYLAND_BENCH_TRACE=1).
void Trace(const FrameWatch& watch, const ActionStart& start, const Coverage& coverage,
           const char* label);

}  // namespace wayland_bench
