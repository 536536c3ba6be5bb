// The actions measured at some sizes only: the edge tracer, the edge follower and opening a JPEG.
#include <wx/image.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/e2e/size_run.h"
#include "imaging/image_processor.h"
#include "workbench/tools/edge_maps.h"
#include "workbench/tools/edge_walk.h"

namespace e2e {
namespace {

const char* const kStrengthTitle = "edge strength";
const char* const kAngleTitle = "edge angle";
// Far enough along the path to lie clear of the pointer that clicked.
constexpr std::size_t kPathStep = 20;
constexpr std::size_t kLongWalk = 1000;
constexpr Rgb kPathColour = {255, 0, 0};
constexpr int kLostClickMs = 5000;

struct EdgePictures {
    std::unique_ptr<wxImage> strength, angle;
};

// What the edge tracer command computes and shows, the same way (buffers as it allocates them).
EdgePictures MakeEdgePictures(const wxImage& shown)
{
    const int width = shown.GetWidth(), height = shown.GetHeight();
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    const std::unique_ptr<int[]> gray(new int[pixels]), strength(new int[pixels]),
        angle(new int[pixels]);
    wxImage2grayBuffer(&shown, gray.get());
    edge_maps::ComputeEdgeMaps(gray.get(), width, height, strength.get(), angle.get());
    return {std::unique_ptr<wxImage>(grayBuffer2wxImage(strength.get(), width, height)),
            std::unique_ptr<wxImage>(colorBuffer2wxImage(angle.get(), width, height))};
}

std::vector<edge_walk::Pixel> WalkFrom(const wxImage& shown, Point start)
{
    const std::unique_ptr<int[]> gray(
        new int[static_cast<std::size_t>(shown.GetWidth()) * shown.GetHeight()]);
    wxImage2grayBuffer(&shown, gray.get());
    return edge_walk::WalkEdge(gray.get(), shown.GetWidth(), shown.GetHeight(), start.x, start.y);
}

}  // namespace

void SizeRun::CloseResultWindows(const std::string& why)
{
    // Edge tracer off first (it repaints the main window), then both windows by their close boxes.
    workbench_->Command("t", {"Alt_L"});
    for (const char* title : {kStrengthTitle, kAngleTitle}) {
        const XWindow window = screen_.WaitForWindow(title);
        screen_.RequestClose(window);
        WaitUntil([&] { return !screen_.IsMapped(window); }, why);
    }
    workbench_->Settle();
}

void SizeRun::EdgeTracer()
{
    const EdgePictures expected = MakeEdgePictures(*gray_);
    const double kernelMs = MedianCallMs(5, [&] { MakeEdgePictures(*gray_); });

    // Once untimed, to see where the result windows show their pictures and what is seen there
    // without them.
    workbench_->Command("t", {"Alt_L"});
    screen_.WaitForWindow(kStrengthTitle);
    const Rect angleWindow = screen_.Outer(screen_.WaitForWindow(kAngleTitle));
    workbench_->Settle();
    const Point angleOrigin = LocateOnScreen(*expected.angle, "the edge angle picture");
    const Shot shown = StableScreen();
    // A window manager may stack the angle window over all of the strength window's picture
    // (openbox puts both, larger than the screen, at its top-left corner): the user then waits for
    // the angle window only.
    const std::optional<Point> strengthOrigin = Locate(shown, *expected.strength);
    CloseResultWindows("the result windows to close");
    const Shot without = StableScreen();

    // A pixel of each picture where it is seen, with another colour there once the windows are
    // gone.
    auto pick = [&](const wxImage& picture, Point origin, int belowY) -> std::optional<Probe> {
        Rect part = VisiblePart(origin, size_, screen_.Width(), screen_.Height());
        part.height = std::min(part.height, belowY - origin.y - part.y);
        if (part.height <= 0)
            return std::nullopt;
        const Point p = PickPixel(part, [&](Point q) {
            const Point s = {origin.x + q.x, origin.y + q.y};
            const Rgb want = ColourAt(picture, q);
            return !Near(s, kParkedPointer, 40) && shown.At(s.x, s.y) == want &&
                   without.At(s.x, s.y) != want;
        });
        return Probe{{origin.x + p.x, origin.y + p.y}, ColourAt(picture, p)};
    };
    // The angle window opens below the strength window's top and covers the rest of it.
    const std::optional<Probe> strength =
        strengthOrigin ? pick(*expected.strength, *strengthOrigin, angleWindow.y) : std::nullopt;
    const std::optional<Probe> angle = pick(*expected.angle, angleOrigin, screen_.Height());
    if (!angle)
        Fail("the edge angle picture is not on the screen");
    std::vector<Probe> probes = {*angle};
    if (strength)
        probes.push_back(*strength);

    std::vector<Sample> strengthMs, angleMs;
    for (int i = 0; i < options_.repetitions; ++i) {
        workbench_->Ready();
        const std::vector<Sample> ms =
            Measure([&] { return screen_.PressKey("t", {"Alt_L"}); }, probes, "Alt-T");
        angleMs.push_back(ms[0]);
        if (strength)
            strengthMs.push_back(ms[1]);
        workbench_->Settle();
        CloseResultWindows("the result windows to close");
    }
    if (strength) {
        Record("Alt-T edge tracer: strength window", strengthMs, kernelMs,
               "gray, edge maps, both pictures");
        Record("Alt-T edge tracer: angle window", angleMs, -1, "");
    } else {
        Note(
            "the edge strength window's picture is hidden under the angle window: only the angle "
            "window timed");
        Record("Alt-T edge tracer: angle window", angleMs, kernelMs,
               "gray, edge maps, both pictures");
    }
}

void SizeRun::EdgeFollower()
{
    // Start on the edge where it is on the screen; the walk runs down it, off the screen.
    const Point start = {kEdgeColumn, visible_.y + 40};
    const std::vector<edge_walk::Pixel> path = WalkFrom(*gray_, start);
    if (path.size() < kLongWalk)
        Fail("the edge follower walks only " + std::to_string(path.size()) +
             " steps from the click");
    const Point step = {path[kPathStep].x, path[kPathStep].y};
    if (!IsClear(step))
        Fail("the edge follower's path leaves the screen at once");
    const double kernelMs = MedianCallMs(5, [&] { WalkFrom(*gray_, start); });

    const Probe red = {OnScreen(step), kPathColour};
    const Probe erased = ProbeAt(step, *gray_);
    workbench_->ClickUndo();
    WaitUntilShown(erased, "undo's gray picture");
    workbench_->Command("d", {"Alt_L"});
    std::vector<Sample> ms;
    int lost = 0;
    auto click = [&] { return screen_.Click(OnScreen(start)); };
    for (int i = 0; i < options_.repetitions; ++i) {
        // A user points at the edge, then clicks. A press that comes with the pointer's arrival in
        // the window more often draws no path (4 of 15 on a bare desktop, against 0 to 2 of 15 with
        // the pointer there first).
        screen_.MoveTo(OnScreen(start));
        workbench_->Settle();
        // Should a click still draw nothing, a user clicks again: that click is timed and the lost
        // ones counted.
        std::optional<Sample> sample = MeasureWithin(click, red, kLostClickMs);
        if (!sample) {
            ++lost;
            workbench_->Settle();
            sample =
                Measure(click, red, "the edge follower's click, made again after one drew nothing");
        }
        ms.push_back(*sample);
        workbench_->Park();
        // Leaving the mode and coming back repaints the picture without the path.
        workbench_->Command("d", {"Alt_L"});
        WaitUntilShown(erased, "the picture without the path");
        workbench_->Command("d", {"Alt_L"});
    }
    workbench_->Settle();
    if (lost > 0)
        Note(std::to_string(lost) + " of " + std::to_string(options_.repetitions) +
             " edge follower clicks drew no path in " + std::to_string(kLostClickMs / 1000) +
             " s; each was clicked again and that click timed");
    Record("edge follower click: path", ms, kernelMs,
           "gray, walk of " + std::to_string(path.size()) + " steps");
}

void SizeRun::OpenPhoto()
{
    photoPath_ = options_.workDir + "/photo-" + size_.Name() + ".jpg";
    picture_->SetOption(wxIMAGE_OPTION_QUALITY, 90);
    SaveImage(*picture_, photoPath_, wxBITMAP_TYPE_JPEG);
    // The title shows the path opened: a second name for the same file, opened in turn with the
    // first, changes it at every open.
    const std::string otherPath = options_.workDir + "/photo-" + size_.Name() + "-again.jpg";
    std::filesystem::copy_file(photoPath_, otherPath,
                               std::filesystem::copy_options::overwrite_existing);
    wxImage photo;
    const double decodeMs =
        MedianCallMs(5, [&] { photo.LoadFile(photoPath_, wxBITMAP_TYPE_JPEG); });
    if (!photo.IsOk())
        Fail("cannot read back " + photoPath_);
    const std::unique_ptr<wxImage> sobel(SobelEdge(&photo));

    chooser_ = workbench_->Open(photoPath_);
    if (LocateOnScreen(photo, "the opened photo") != origin_)
        Fail("the photo is not shown where the picture was");
    const std::string title = screen_.Title(workbench_->MainWindow());
    if (title != photoPath_)
        Fail("the window title shows \"" + title + "\", not the path opened");
    const Point at = PickPixel(
        visible_, [&](Point p) { return IsClear(p) && ColourAt(photo, p) != ColourAt(*sobel, p); });

    const Probe opened = ProbeAt(at, photo);
    const Probe filtered = ProbeAt(at, *sobel);
    std::vector<Sample> shownMs, goneMs, titledMs;
    for (int i = 0; i < options_.repetitions; ++i) {
        const std::string& path = i % 2 == 0 ? otherPath : photoPath_;
        workbench_->Command("s", {"Alt_L"});
        WaitUntilShown(filtered, "Alt-S on the photo");
        const XWindow chooser = workbench_->StartOpen(path);
        // Its parts too: when the chooser leaves the screen, when the title names the file.
        Sample shown, gone, titled;
        const CpuUse cpuBefore = CpuUseOf(workbench_->Pid());
        const Clock::time_point t0 = workbench_->ConfirmOpen(chooser);
        while (shown.shown < 0 || gone.shown < 0 || titled.shown < 0) {
            ThrowIfInterrupted();
            if (MsBetween(t0, Clock::now()) > 60000)
                Fail("the photo did not open (the title shows \"" +
                     screen_.Title(workbench_->MainWindow()) + "\")");
            if (gone.shown < 0 && !screen_.IsMapped(chooser))
                gone.shown = gone.changed = MsBetween(t0, Clock::now());
            if (titled.shown < 0 && screen_.Title(workbench_->MainWindow()) == path)
                titled.shown = titled.changed = MsBetween(t0, Clock::now());
            if (shown.shown < 0) {
                const Rgb now = screen_.Pixel(opened.at);
                const double ms = MsBetween(t0, Clock::now());
                if (shown.changed < 0 && now != filtered.want)
                    shown.changed = ms;
                if (now == opened.want) {
                    shown.shown = ms;
                    const CpuUse cpuAfter = CpuUseOf(workbench_->Pid());
                    shown.cpu = cpuAfter.runMs - cpuBefore.runMs;
                    shown.waited = cpuAfter.waitMs - cpuBefore.waitMs;
                }
            }
            if (options_.pollPauseUs > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(options_.pollPauseUs));
        }
        shownMs.push_back(shown);
        goneMs.push_back(gone);
        titledMs.push_back(titled);
    }
    workbench_->Settle();
    std::filesystem::remove(otherPath);
    Record("open: Return in the chooser, JPEG", shownMs, decodeMs, "wxImage::LoadFile");
    Record("  of which: until the chooser is gone", goneMs, -1, "");
    Record("  of which: until titled with the path", titledMs, -1, "");
}

}  // namespace e2e
