#include "bench/e2e/large_open.h"

#include <unistd.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench/e2e/processes.h"
#include "bench/e2e/workbench_driver.h"
#include "bench/e2e/x_screen.h"
#include "main_window/display.h"

namespace e2e {
namespace {

constexpr Rgb kFlatColour = {90, 120, 150};
const PictureSize kSmallSize = {640, 480};
constexpr double kRestMs = 200;
// The old program takes half a minute and more for 250 megapixels.
constexpr double kOpenTimeoutMs = 600000;
constexpr double kRecheckMs = 100;

// Where the main window's client area lies within the window, and the colour the window shows where
// it draws no picture: found once, by the program under test, from a small picture it shows.
struct ClientLayout {
    Point offset;
    Rgb background;
};

// The picture's colour at a point of it.
using PictureColour = std::function<Rgb(Point)>;

std::string PointText(Point p)
{
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// What differs between the screen and the display rule, over the on-screen part of the client area
// of a window showing a picture of size; empty when nothing does. *readAt, if given, is when the X
// server answered the read.
std::string ClientMismatch(Screen& screen, XWindow window, const ClientLayout& layout,
                           PictureSize size, const PictureColour& picture,
                           Clock::time_point* readAt = nullptr)
{
    const Rect frame = screen.Geometry(window);
    const Point client = {frame.x + layout.offset.x, frame.y + layout.offset.y};
    const wxSize extent = main_window::DisplayClientSize(size.width, size.height);
    const wxPoint origin = main_window::DisplayOrigin(size.width, size.height);
    const int left = std::max(client.x, 0), top = std::max(client.y, 0);
    const int right = std::min(client.x + extent.x, screen.Width());
    const int bottom = std::min(client.y + extent.y, screen.Height());
    if (right <= left || bottom <= top)
        return "the client area at " + PointText(client) + " is off the screen";
    const Shot shot = screen.Grab({left, top, right - left, bottom - top});
    if (readAt != nullptr)
        *readAt = Clock::now();
    long wrong = 0;
    std::string first;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const Point q = {x - client.x - origin.x, y - client.y - origin.y};
            const bool inPicture = q.x >= 0 && q.y >= 0 && q.x < size.width && q.y < size.height;
            const Rgb want = inPicture ? picture(q) : layout.background;
            const Rgb seen = shot.At(x, y);
            if (seen == want)
                continue;
            if (wrong++ == 0)
                first = PointText({x, y}) + " shows " + ToString(seen) + ", not " + ToString(want);
        }
    }
    if (wrong == 0)
        return "";
    return std::to_string(wrong) + " of " +
           std::to_string(static_cast<long>(right - left) * (bottom - top)) +
           " pixels of the client area are wrong; first " + first;
}

[[noreturn]] void Fail(Screen& screen, const RunOptions& options, const std::string& name,
                       const std::string& what)
{
    const std::string shot = options.workDir + "/failure-large-" + name + ".png";
    SaveScreen(screen, shot);
    throw std::runtime_error(name + ": " + what + " (screen saved in " + shot + ")");
}

// Waits a while for the client area to show the small picture as the display rule says; what is
// still wrong then.
std::string WaitForSmall(Screen& screen, const Workbench& workbench, const ClientLayout& layout,
                         const wxImage& small)
{
    std::string mismatch;
    const auto start = Clock::now();
    while (!(mismatch = ClientMismatch(screen, workbench.MainWindow(), layout, kSmallSize,
                                       [&](Point p) { return ColourAt(small, p); }))
                .empty()) {
        ThrowIfInterrupted();
        if (MsBetween(start, Clock::now()) > 10000)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return mismatch;
}

ClientLayout FindClientLayout(const RunOptions& options, const std::string& smallPath,
                              const wxImage& small)
{
    std::fprintf(stderr, "finding the client area with a %s picture\n", kSmallSize.Name().c_str());
    XServer server(options.workDir + "/xvfb-layout.log", options.desktop);
    Screen screen(server.Name());
    Workbench workbench(screen, server, options.program, options.workDir + "/workbench-layout.log");
    workbench.Open(smallPath);
    std::optional<Point> found;
    WaitUntil(
        [&] {
            return (found = Locate(screen.Grab({0, 0, screen.Width(), screen.Height()}), small))
                .has_value();
        },
        "the small picture on the screen", 30000);
    const Rect frame = screen.Geometry(workbench.MainWindow());
    const wxPoint origin = main_window::DisplayOrigin(kSmallSize.width, kSmallSize.height);
    const Point client = {found->x - origin.x, found->y - origin.y};
    // Above the picture's left end: inside the client area whatever its origin.
    ClientLayout layout = {{client.x - frame.x, client.y - frame.y},
                           screen.Pixel({client.x + 2, client.y + 2})};
    // Every other pixel of the client area must agree, or the client area is not where it was taken
    // to be.
    workbench.Settle();
    const std::string mismatch = ClientMismatch(screen, workbench.MainWindow(), layout, kSmallSize,
                                                [&](Point p) { return ColourAt(small, p); });
    if (!mismatch.empty())
        Fail(screen, options, "layout", "the client area is not where it seemed: " + mismatch);
    if (!workbench.Quit())
        std::fprintf(stderr, "the layout's program did not end when its window closed\n");
    return layout;
}

// When a process last worked (its threads' run times, from schedstat), as it is polled every few
// ms. The program wakes now and then for a few tens of microseconds (its toolkit's timers): that is
// not work.
constexpr double kWakeUpMs = 0.5;
class Activity {
public:
    explicit Activity(pid_t pid) : pid_(pid), last_(CpuUseOf(pid).runMs) {}
    // ms: the time of this poll. Up to oursMs of the use since the last poll was the benchmark's
    // own doing.
    void Poll(double ms, double oursMs = 0)
    {
        const double now = CpuUseOf(pid_).runMs, used = now - last_;
        if (used - oursMs > kWakeUpMs)
            lastBusy_ = ms;
        oursMs_ += std::max(0.0, std::min(used, oursMs));
        last_ = now;
    }
    double LastBusy() const { return lastBusy_; }
    double OursMs() const { return oursMs_; }

private:
    pid_t pid_;
    double last_;
    double lastBusy_ = 0;
    double oursMs_ = 0;
};

double TicksMs(long ticks)
{
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

LargeOpen OpenLarge(const RunOptions& options, const ClientLayout& layout, PictureSize size,
                    const std::string& smallPath, const wxImage& small)
{
    const std::string name = size.Name();
    LargeOpen result;
    result.size = name;
    std::fprintf(stderr, "%s: writing the picture, timing its decoding\n", name.c_str());
    const std::string path = options.workDir + "/large-" + name + ".png";
    WriteFlatPng(path, size, kFlatColour);
    result.decodeMs = MedianCallMs(3, [&] {
        wxImage image;
        if (!image.LoadFile(path, wxBITMAP_TYPE_PNG))
            throw std::runtime_error("cannot read back " + path);
    });

    std::fprintf(stderr, "%s: opening it\n", name.c_str());
    XServer server(options.workDir + "/xvfb-" + name + ".log", options.desktop);
    Screen screen(server.Name());
    Workbench workbench(screen, server, options.program,
                        options.workDir + "/workbench-" + name + ".log");
    const XWindow chooser = workbench.StartOpen(path);
    // What a check costs the X server at rest, the largest of a few whole-screen reads with some
    // room: the rest of its use while a check runs is its own.
    double checkCostMs = 0;
    for (int i = 0; i < 3; ++i) {
        const double before = CpuUseOf(server.Pid()).runMs;
        screen.Grab({0, 0, screen.Width(), screen.Height()});
        checkCostMs = std::max(checkCostMs, CpuUseOf(server.Pid()).runMs - before);
    }
    checkCostMs = 2 * checkCostMs + 1;
    Activity program(workbench.Pid()), xvfb(server.Pid());
    const long ticksBefore = CpuTicks(workbench.Pid());
    const CpuUse programBefore = CpuUseOf(workbench.Pid()), serverBefore = CpuUseOf(server.Pid());
    const Clock::time_point t0 = workbench.ConfirmOpen(chooser);
    struct Check {
        std::string mismatch;
        double readMs;  // when the X server answered the read
    };
    // The X server's use while a check runs counts as the check's up to checkCostMs.
    auto check = [&] {
        Clock::time_point readAt;
        Check done{ClientMismatch(
                       screen, workbench.MainWindow(), layout, size,
                       [](Point) { return kFlatColour; }, &readAt),
                   MsBetween(t0, readAt)};
        xvfb.Poll(MsBetween(t0, Clock::now()), checkCostMs);
        return done;
    };

    // The program rests from its last use of CPU or from when the chooser left, whichever is later.
    // Once it has rested for kRestMs the screen is checked; when it is right, the picture counts as
    // shown since the program started resting or since the X server last changed the screen before
    // the read, whichever is later (only the X server's work changes the screen; work during the
    // read itself puts that at the read).
    double gone = -1, lastCheck = -kOpenTimeoutMs, lastWrongRead = -1;
    std::string mismatch = "never checked";
    while (true) {
        ThrowIfInterrupted();
        const double ms = MsBetween(t0, Clock::now());
        if (ms > kOpenTimeoutMs) {
            const std::string state = gone < 0 ? "the chooser never closed"
                                      : result.shownMs < 0
                                          ? "not shown: " + mismatch
                                          : "the program and Xvfb never rested together";
            Fail(screen, options, name,
                 state + " after " + std::to_string(static_cast<int>(ms / 1000)) + " s");
        }
        if (gone < 0 && !screen.IsMapped(chooser))
            gone = result.chooserGoneMs = ms;
        program.Poll(ms);
        xvfb.Poll(ms);
        if (gone >= 0) {
            const double restSince = std::max(gone, program.LastBusy());
            if (result.shownMs < 0 && ms - restSince >= kRestMs && ms - lastCheck >= kRecheckMs) {
                lastCheck = ms;
                const double serverBusy = xvfb.LastBusy();
                const Check c = check();
                mismatch = c.mismatch;
                if (!mismatch.empty()) {
                    lastWrongRead = c.readMs;
                } else {
                    const double changed = xvfb.LastBusy() == serverBusy ? serverBusy : c.readMs;
                    result.shownMs = std::max({restSince, changed, lastWrongRead});
                }
            }
            const double bothRestSince = std::max(restSince, xvfb.LastBusy());
            if (result.shownMs >= 0 && ms - bothRestSince >= kRestMs) {
                // Nothing is left to draw: what is on the screen now stays.
                if (!(mismatch = check().mismatch).empty())
                    Fail(screen, options, name,
                         "shown, but wrong once the program and Xvfb rested: " + mismatch);
                result.stallMs = bothRestSince;
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const CpuUse programAfter = CpuUseOf(workbench.Pid()), serverAfter = CpuUseOf(server.Pid());
    // Ticks count threads that have ended too.
    result.programCpuMs = TicksMs(CpuTicks(workbench.Pid()) - ticksBefore);
    result.programWaitedMs = programAfter.waitMs - programBefore.waitMs;
    result.serverCpuMs = serverAfter.runMs - serverBefore.runMs - xvfb.OursMs();
    result.programPeakKb = PeakRssKb(workbench.Pid());
    result.serverPeakKb = PeakRssKb(server.Pid());
    std::fprintf(stderr, "%s: shown %.0f ms, stall %.0f ms after Return\n", name.c_str(),
                 result.shownMs, result.stallMs);

    workbench.Open(smallPath);
    // A program that draws it wrong still has its memory measured, with the fault shown beside it.
    result.smallWrong = WaitForSmall(screen, workbench, layout, small);
    if (!result.smallWrong.empty()) {
        const std::string shot = options.workDir + "/small-after-" + name + ".png";
        SaveScreen(screen, shot);
        std::fprintf(stderr,
                     "%s: the small picture is drawn wrong (screen saved in %s; --keep keeps it)\n",
                     name.c_str(), shot.c_str());
    }
    workbench.Settle();
    result.programAfterSmallKb = ResidentKb(workbench.Pid());
    result.serverAfterSmallKb = ResidentKb(server.Pid());
    if (!workbench.Quit())
        std::fprintf(stderr, "%s: the program did not end when its window closed\n", name.c_str());
    std::filesystem::remove(path);
    return result;
}

}  // namespace

void MeasureLargeOpens(const RunOptions& options, const std::vector<PictureSize>& sizes,
                       Results& results)
{
    const std::unique_ptr<wxImage> small = MakePicture(kSmallSize);
    const std::string smallPath = options.workDir + "/small-" + kSmallSize.Name() + ".png";
    SaveImage(*small, smallPath, wxBITMAP_TYPE_PNG);
    results.smallPicture = kSmallSize.Name() + " PNG";
    const ClientLayout layout = FindClientLayout(options, smallPath, *small);
    for (const PictureSize& size : sizes)
        results.largeOpens.push_back(OpenLarge(options, layout, size, smallPath, *small));
}

}  // namespace e2e
