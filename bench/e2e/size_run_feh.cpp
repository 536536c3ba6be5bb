// A plain image viewer beside the workbench's open: feh launched on the same JPEG on the same X
// server, timed until a pixel of the photo shows, as a user would wait for it.
#include <wx/image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench/e2e/size_run.h"

namespace e2e {
namespace {

const char* const kFehTitle = "e2e feh";
// feh decodes with its own library; its colours may differ from wxImage's by rounding.
constexpr int kTolerance = 2;

bool Close(Rgb a, Rgb b)
{
    return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance &&
           std::abs(a.b - b.b) <= kTolerance;
}

bool FehInstalled()
{
    return std::system("command -v feh >/dev/null 2>&1") == 0;
}

// The part of the window that is on the screen.
Rect OnScreenPart(Rect window, int screenWidth, int screenHeight)
{
    const int left = std::max(window.x, 0), top = std::max(window.y, 0);
    const int right = std::min(window.x + window.width, screenWidth);
    const int bottom = std::min(window.y + window.height, screenHeight);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// The mean difference per channel between area (screen coordinates) and the photo shown with its
// (0, 0) at origin; a pixel beyond the photo counts as wholly different.
double MeanDifference(const Shot& shot, Rect area, const wxImage& photo, Point origin)
{
    double sum = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const Point q = {x - origin.x, y - origin.y};
            if (q.x < 0 || q.y < 0 || q.x >= photo.GetWidth() || q.y >= photo.GetHeight()) {
                sum += 255;
                continue;
            }
            const Rgb seen = shot.At(x, y), want = ColourAt(photo, q);
            sum += (std::abs(seen.r - want.r) + std::abs(seen.g - want.g) +
                    std::abs(seen.b - want.b)) /
                   3.0;
        }
    }
    return sum / (static_cast<double>(area.width) * area.height);
}

}  // namespace

void SizeRun::FehOpen()
{
    const std::string action = "feh: launch until the photo shows";
    if (!FehInstalled()) {
        RecordNone(action, "feh is not installed (scripts/bootstrap.sh --bench)");
        return;
    }
    wxImage photo;
    if (photoPath_.empty() || !photo.LoadFile(photoPath_, wxBITMAP_TYPE_JPEG))
        Fail("no photo to show in feh");
    // A window the size of the screen at its top-left; feh then shows a larger picture at 1:1,
    // centred in it.
    const std::vector<std::string> argv = {
        "feh",
        "--no-xinerama",
        "--title",
        kFehTitle,
        "-g",
        std::to_string(screen_.Width()) + "x" + std::to_string(screen_.Height()) + "+0+0",
        photoPath_};
    const std::vector<std::string> env = {"DISPLAY=" + server_.Name()};
    const std::string log = options_.workDir + "/feh-" + size_.Name() + ".log";
    auto settle = [&](const std::vector<pid_t>& also) {
        std::vector<pid_t> pids = server_.Pids();
        pids.insert(pids.end(), also.begin(), also.end());
        if (!WaitQuiet(pids))
            Fail("feh or the X server never came to rest");
    };
    auto end = [&](Child& feh) {
        feh.Stop();
        WaitUntil([&] { return screen_.Find(kFehTitle) == 0; }, "feh's window to go");
        settle({});
    };

    // A first launch, untimed, finds where feh shows the photo and what colour a pixel of it has.
    settle({});
    const Rect whole = {0, 0, screen_.Width(), screen_.Height()};
    const Shot bare = screen_.Grab(whole);
    Probe probe;
    {
        Child feh(argv, env, log);
        const XWindow window = screen_.WaitForWindow(kFehTitle);
        settle({feh.Pid()});
        const Rect geometry = screen_.Geometry(window);
        const Rect area = OnScreenPart(geometry, screen_.Width(), screen_.Height());
        const Shot shot = screen_.Grab(whole);
        // Centred, rounded either way, or from the window's top-left.
        const Point centred = {geometry.x + (geometry.width - photo.GetWidth()) / 2,
                               geometry.y + (geometry.height - photo.GetHeight()) / 2};
        std::vector<Point> candidates = {{geometry.x, geometry.y}};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                candidates.push_back({centred.x + dx, centred.y + dy});
        // Shifted by a pixel, the gradients differ by about one level: the right place stands out.
        double best = std::numeric_limits<double>::max();
        Point origin;
        for (Point c : candidates) {
            const double difference = MeanDifference(shot, area, photo, c);
            if (difference < best) {
                best = difference;
                origin = c;
            }
        }
        // A picture scaled to the window, or none, matches nowhere.
        char text[400];
        std::snprintf(text, sizeof text,
                      "its window differs from the photo by %.2f levels a channel on average",
                      best);
        if (best > 1.0)
            Fail(std::string("feh does not show the photo at 1:1: at best ") + text);
        Note("feh shows the photo at 1:1 from (" + std::to_string(-origin.x) + "," +
             std::to_string(-origin.y) + "); " + text + " (its own JPEG decoding)");
        const Rect visible = {area.x - origin.x, area.y - origin.y, area.width, area.height};
        const Point at = PickPixel(visible, [&](Point p) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const Point q = {p.x + dx, p.y + dy}, s = {origin.x + q.x, origin.y + q.y};
                    if (!visible.Contains(q) || !Close(shot.At(s.x, s.y), ColourAt(photo, q)) ||
                        shot.At(s.x, s.y) == bare.At(s.x, s.y))
                        return false;
                }
            }
            return true;
        });
        const Point s = {origin.x + at.x, origin.y + at.y};
        probe = {s, shot.At(s.x, s.y)};
        end(feh);
    }

    std::vector<Sample> ms;
    long peakKb = -1;
    for (int i = 0; i < options_.repetitions; ++i) {
        if (screen_.Pixel(probe.at) == probe.want)
            Fail("the photo's colour is on the screen before feh starts");
        const Clock::time_point t0 = Clock::now();
        Child feh(argv, env, log);
        const std::vector<Seen> seen = screen_.WaitShown({probe}, t0, 60000);
        const CpuUse use = CpuUseOf(feh.Pid());
        if (seen[0].shown < 0) {
            const Rgb shows = screen_.Pixel(probe.at);
            Fail("feh never showed " + ToString(probe.want) + " at (" + std::to_string(probe.at.x) +
                 "," + std::to_string(probe.at.y) + "); it shows " + ToString(shows));
        }
        ms.push_back({seen[0].shown, seen[0].changed, use.runMs, use.waitMs});
        settle({feh.Pid()});
        peakKb = std::max(peakKb, PeakRssKb(feh.Pid()));
        end(feh);
    }
    Record(action, ms, -1, "");
    results_.memory.push_back(
        {"feh, " + size_.Name() + " JPEG shown (largest of its launches)", peakKb});
}

}  // namespace e2e
