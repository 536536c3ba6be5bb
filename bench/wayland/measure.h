// From the recorded paints and frames since a command: when the part the
// user sees first and the whole client area were right, and where the time
// until then went.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <wx/gdicmn.h>

#include "bench/wayland/frame_watch.h"

namespace wayland_bench {

// The paints since firstPaint that made the part seen first (the client
// area's top-left, screen-sized) and the whole client area right: the
// union of their boxes, counted afresh whenever the client area's size
// changes and only at the size the picture asks for, covers it.
struct Coverage {
    int firstPaint = -1;
    int wholePaint = -1;
};
Coverage FindCoverage(const FrameWatch& watch, int firstPaint, const wxSize& clientSize,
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

// Complete once both parts are presented; false while something is
// missing. force: a commit that weston never presented stands in for it.
bool Evaluate(const FrameWatch& watch, const ActionStart& start, const Coverage& coverage,
              bool force, Metrics& out);

// The frames and paints of one action, relative to its start, for a person
// who wants to see where its time went (WAYLAND_BENCH_TRACE=1).
void Trace(const FrameWatch& watch, const ActionStart& start, const Coverage& coverage,
           const char* label);

}  // namespace wayland_bench
