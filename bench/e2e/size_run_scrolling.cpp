// Moving the view over a picture larger than the screen: a wheel notch or Page Down until the first
// watched pixel of the picture changes. Judged on the screen alone, so that a program that does
// not scroll is measured too (and shows no change).
#include <wx/image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "bench/e2e/size_run.h"

namespace e2e {
namespace {

// What a user waits at most before taking it that nothing moves.
constexpr int kNoChangeMs = 1000;
// Inputs back towards the top-left corner before giving up on getting there again.
constexpr int kStepsBack = 40;
// Spacing of the picture points at which the screen is compared with the picture moved.
constexpr int kSampleStep = 6;

struct ViewMove {
    std::string action;  // the table's row
    bool wheel;          // under the pointer, else a key to the main window
    std::function<Clock::time_point(Screen&, Workbench&)> forward, back;
};

// "(+0, +367 + 512k)" where the picture repeats along the move.
std::string ShiftText(Point shift, bool exact)
{
    auto part = [&](int d) {
        char text[32];
        std::snprintf(text, sizeof text, "%+d%s", d,
                      exact || d == 0 ? "" : (d > 0 ? " + 512k" : " - 512k"));
        return std::string(text);
    };
    return "(" + part(shift.x) + ", " + part(shift.y) + ")";
}

}  // namespace

std::optional<ShownMove> SizeRun::ShownShift(const std::vector<Point>& samples)
{
    const Shot shot = screen_.Grab({0, 0, screen_.Width(), screen_.Height()});
    const wxImage& picture = *picture_;
    const int width = picture.GetWidth(), height = picture.GetHeight();
    // How many samples lie over the picture moved by shift, all showing it; -1 if one does not.
    auto compared = [&](Point shift) {
        long count = 0;
        for (Point p : samples) {
            const Point q = {p.x + shift.x, p.y + shift.y};
            if (q.x < 0 || q.y < 0 || q.x >= width || q.y >= height)
                continue;
            const Point s = OnScreen(p);
            if (shot.At(s.x, s.y) != ColourAt(picture, q))
                return -1L;
            ++count;
        }
        return count;
    };
    const long all = static_cast<long>(samples.size());
    if (compared({0, 0}) == all)
        return ShownMove{{0, 0}, true};
    if (const std::optional<Point> moved = Locate(shot, picture)) {
        const Point shift = {origin_.x - moved->x, origin_.y - moved->y};
        if (compared(shift) < 0)
            return std::nullopt;
        return ShownMove{shift, true};
    }
    // The noise block has gone from the screen and the gradients repeat every 512 pixels: of the
    // moves along one axis that the samples allow, the one that keeps most of them over the picture
    // (a move the other way leaves out those that went off it), then the shortest.
    std::optional<ShownMove> best;
    long bestCount = 0;
    for (int d = 1; d < std::max(width, height); ++d) {
        for (Point shift : {Point{0, d}, Point{d, 0}, Point{0, -d}, Point{-d, 0}}) {
            if (std::abs(shift.x) >= width || std::abs(shift.y) >= height)
                continue;
            const long count = compared(shift);
            if (2 * count >= all && count > bestCount) {
                best = ShownMove{shift, false};
                bestCount = count;
            }
        }
    }
    return best;
}

void SizeRun::Scrolling()
{
    // The picture opened again shows from its top-left corner, so that every move below starts
    // where the view can go further down and right.
    workbench_->Open(picturePath_);
    origin_ = LocateOnScreen(*picture_, "the picture opened again", &opened_);
    visible_ = ShownPart(opened_, *picture_, origin_);

    std::vector<Point> samples;
    for (int y = visible_.y; y < visible_.y + visible_.height; y += kSampleStep)
        for (int x = visible_.x; x < visible_.x + visible_.width; x += kSampleStep)
            if (IsClear({x, y}))
                samples.push_back({x, y});
    if (samples.empty())
        Fail("no part of the picture opened again is clear on the screen");
    auto nearest = [&](Point to, const std::function<bool(Point)>& accept) -> std::optional<Point> {
        std::optional<Point> best;
        auto distance = [&](Point p) { return std::abs(p.x - to.x) + std::abs(p.y - to.y); };
        for (Point p : samples)
            if (accept(p) && (!best || distance(p) < distance(*best)))
                best = p;
        return best;
    };
    // The wheel turns over the right of the shown picture, the pixels watched lie to its left.
    const Point centre = {visible_.x + visible_.width / 2, visible_.y + visible_.height / 2};
    const Point pointer =
        *nearest({visible_.x + visible_.width * 3 / 4, centre.y}, [](Point) { return true; });
    auto awayFromPointer = [&](Point p) { return !Near(OnScreen(p), OnScreen(pointer), 40); };
    std::vector<Probe> probes;
    // The noise block changes with any move; the gradients repeat.
    const Rect noise = {0, 0, kNoiseBlock, kNoiseBlock};
    for (Point target :
         {Point{kNoiseBlock / 2, kNoiseBlock / 2}, centre,
          Point{visible_.x + visible_.width / 4, visible_.y + visible_.height / 4},
          Point{visible_.x + visible_.width / 4, visible_.y + visible_.height * 3 / 4}}) {
        const bool inNoise = target.x < kNoiseBlock && target.y < kNoiseBlock;
        const std::optional<Point> p = nearest(
            target, [&](Point q) { return awayFromPointer(q) && (!inNoise || noise.Contains(q)); });
        if (p && std::none_of(probes.begin(), probes.end(),
                              [&](const Probe& probe) { return probe.at == OnScreen(*p); }))
            probes.push_back({OnScreen(*p), opened_.At(OnScreen(*p).x, OnScreen(*p).y)});
    }
    if (probes.empty())
        Fail("no pixel of the picture to watch away from the pointer");

    auto button = [](unsigned number, std::vector<std::string> modifiers = {}) {
        return [=](Screen& screen, Workbench&) { return screen.PressButton(number, modifiers); };
    };
    auto key = [](const char* name) {
        return [=](Screen&, Workbench& workbench) { return workbench.Command(name); };
    };
    const std::vector<ViewMove> moves = {
        {"wheel notch down -> view moved", true, button(5), button(4)},
        {"wheel notch right (button 7) -> moved", true, button(7), button(6)},
        {"Shift+wheel notch down -> view moved", true, button(5, {"Shift_L"}),
         button(4, {"Shift_L"})},
        {"Page Down -> view moved", false, key("Page_Down"), key("Page_Up")},
    };
    bool timed = false;
    for (const ViewMove& move : moves) {
        std::vector<Sample> ms;
        std::map<std::tuple<int, int, bool>, int> shifts;
        int unchanged = 0;
        for (int i = 0; i < options_.repetitions; ++i) {
            if (move.wheel) {
                screen_.MoveTo(OnScreen(pointer));
                workbench_->Settle();
            } else {
                workbench_->Park();
                workbench_->Ready();
            }
            const CpuUse before = CpuUseOf(workbench_->Pid());
            const double changed =
                screen_.WaitChanged(probes, move.forward(screen_, *workbench_), kNoChangeMs);
            const CpuUse after = CpuUseOf(workbench_->Pid());
            workbench_->Settle();
            std::optional<ShownMove> shown = ShownShift(samples);
            if (!shown)
                Fail(move.action + ": the screen changed, but not to the picture moved");
            if (changed < 0) {
                ++unchanged;
            } else {
                ms.push_back(
                    {changed, changed, after.runMs - before.runMs, after.waitMs - before.waitMs});
                ++shifts[{shown->shift.x, shown->shift.y, shown->exact}];
            }
            // Back to the top-left corner, so that the next repetition starts where this one did.
            for (int step = 0; shown->shift != Point{0, 0}; ++step) {
                if (step == kStepsBack)
                    Fail(move.action + ": the view does not come back to the top-left corner");
                move.back(screen_, *workbench_);
                workbench_->Settle();
                shown = ShownShift(samples);
                if (!shown)
                    Fail(move.action + ": going back, the screen shows no picture moved");
            }
        }
        if (ms.empty()) {
            RecordNone(move.action,
                       "no change within " + std::to_string(kNoChangeMs / 1000) + " s");
            continue;
        }
        if (unchanged > 0)
            Note(move.action + ": no change within " + std::to_string(kNoChangeMs / 1000) +
                 " s in " + std::to_string(unchanged) + " of " +
                 std::to_string(options_.repetitions));
        std::string moved;
        for (const auto& [shift, count] : shifts)
            moved += (moved.empty() ? "" : ", ") +
                     ShiftText({std::get<0>(shift), std::get<1>(shift)}, std::get<2>(shift)) +
                     (shifts.size() > 1 ? " x" + std::to_string(count) : "");
        // As (x, y) on the screen: a view moved down by d shows everywhere the picture d rows
        // further down.
        Note(move.action + ": the view moved by " + moved + " px");
        Record(move.action, ms, -1, "");
        timed = true;
    }
    if (timed)
        Note("view moved: until the first of " + std::to_string(probes.size()) +
             " watched pixels of the picture changed; the move read from the screen after it (k >= "
             "0 where the noise block has left the screen: the rest repeats every 512 px)");
    workbench_->Park();
    workbench_->Settle();
}

}  // namespace e2e
