// The actions measured at one size only: the edge tracer, the edge follower and opening a JPEG.
#include <wx/image.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "edge_maps.h"
#include "edge_walk.h"
#include "image_processor.h"
#include "size_run.h"

namespace e2e {
namespace {

const char* const kStrengthTitle = "edge strength";
const char* const kAngleTitle = "edge angle";
// Far enough along the path to lie clear of the pointer that clicked.
constexpr std::size_t kPathStep = 20;
constexpr std::size_t kLongWalk = 1000;
constexpr Rgb kPathColour = {255, 0, 0};

struct EdgePictures {
    std::unique_ptr<wxImage> strength, angle;
};

// What the edge tracer command computes and shows, the same way (buffers as it allocates them).
EdgePictures MakeEdgePictures(const wxImage& shown) {
    const int width = shown.GetWidth(), height = shown.GetHeight();
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    const std::unique_ptr<int[]> gray(new int[pixels]), strength(new int[pixels]), angle(new int[pixels]);
    wxImage2grayBuffer(&shown, gray.get());
    edge_maps::ComputeEdgeMaps(gray.get(), width, height, strength.get(), angle.get());
    return {std::unique_ptr<wxImage>(grayBuffer2wxImage(strength.get(), width, height)),
            std::unique_ptr<wxImage>(colorBuffer2wxImage(angle.get(), width, height))};
}

std::vector<edge_walk::Pixel> WalkFrom(const wxImage& shown, Point start) {
    const std::unique_ptr<int[]> gray(new int[static_cast<std::size_t>(shown.GetWidth()) * shown.GetHeight()]);
    wxImage2grayBuffer(&shown, gray.get());
    return edge_walk::WalkEdge(gray.get(), shown.GetWidth(), shown.GetHeight(), start.x, start.y);
}

}  // namespace

void SizeRun::closeResultWindows(const std::string& why) {
    // Edge tracer off first (it repaints the main window), then both windows by their close boxes.
    workbench_->command("t", {"Alt_L"});
    for (const char* title : {kStrengthTitle, kAngleTitle}) {
        const XWindow window = screen_.waitFor(title);
        screen_.requestClose(window);
        WaitUntil([&] { return !screen_.isMapped(window); }, why);
    }
    workbench_->settle();
}

void SizeRun::edgeTracer() {
    const EdgePictures expected = MakeEdgePictures(*gray_);
    const double kernelMs = MedianCallMs(5, [&] { MakeEdgePictures(*gray_); });

    // Once untimed, to see where the result windows show their pictures and what is seen there without them.
    workbench_->command("t", {"Alt_L"});
    screen_.waitFor(kStrengthTitle);
    const Rect angleWindow = screen_.geometry(screen_.waitFor(kAngleTitle));
    workbench_->settle();
    const Point strengthOrigin = locateOnScreen(*expected.strength, "the edge strength picture");
    const Point angleOrigin = locateOnScreen(*expected.angle, "the edge angle picture");
    const Shot shown = screen_.grab({0, 0, screen_.width(), screen_.height()});
    closeResultWindows("the result windows to close");
    const Shot without = screen_.grab({0, 0, screen_.width(), screen_.height()});

    // A pixel of each picture where it is seen, with another colour there once the windows are gone.
    auto pick = [&](const wxImage& picture, Point origin, int belowY) {
        Rect part = VisiblePart(origin, size_, screen_.width(), screen_.height());
        part.height = std::min(part.height, belowY - origin.y - part.y);
        const Point p = PickPixel(part, [&](Point q) {
            const Point s = {origin.x + q.x, origin.y + q.y};
            const Rgb want = ColourAt(picture, q);
            return !Near(s, kParkedPointer, 40) && shown.at(s.x, s.y) == want && without.at(s.x, s.y) != want;
        });
        return Probe{{origin.x + p.x, origin.y + p.y}, ColourAt(picture, p)};
    };
    // The angle window opens below the strength window's top and covers the rest of it.
    const Probe strength = pick(*expected.strength, strengthOrigin, angleWindow.y);
    const Probe angle = pick(*expected.angle, angleOrigin, screen_.height());

    std::vector<Sample> strengthMs, angleMs;
    for (int i = 0; i < options_.repetitions; ++i) {
        workbench_->ready();
        const std::vector<Sample> ms = measure([&] { return screen_.key("t", {"Alt_L"}); }, {strength, angle}, "Alt-T");
        strengthMs.push_back(ms[0]);
        angleMs.push_back(ms[1]);
        workbench_->settle();
        closeResultWindows("the result windows to close");
    }
    record("Alt-T edge tracer: strength window", strengthMs, kernelMs, "gray, edge maps, both pictures");
    record("Alt-T edge tracer: angle window", angleMs, -1, "");
}

void SizeRun::edgeFollower() {
    // Start on the edge where it is on the screen; the walk runs down it, off the screen.
    const Point start = {kEdgeColumn, visible_.y + 40};
    const std::vector<edge_walk::Pixel> path = WalkFrom(*gray_, start);
    if (path.size() < kLongWalk)
        fail("the edge follower walks only " + std::to_string(path.size()) + " steps from the click");
    const Point step = {path[kPathStep].x, path[kPathStep].y};
    if (!clear(step)) fail("the edge follower's path leaves the screen at once");
    const double kernelMs = MedianCallMs(5, [&] { WalkFrom(*gray_, start); });

    const Probe red = {onScreen(step), kPathColour};
    const Probe erased = probe(step, *gray_);
    workbench_->clickUndo();
    show(erased, "undo's gray picture");
    workbench_->command("d", {"Alt_L"});
    std::vector<Sample> ms;
    for (int i = 0; i < options_.repetitions; ++i) {
        workbench_->settle();
        ms.push_back(measure([&] { return screen_.click(onScreen(start)); }, red, "the edge follower's click"));
        workbench_->park();
        // Leaving the mode and coming back repaints the picture without the path.
        workbench_->command("d", {"Alt_L"});
        show(erased, "the picture without the path");
        workbench_->command("d", {"Alt_L"});
    }
    workbench_->settle();
    record("edge follower click: path", ms, kernelMs, "gray, walk of " + std::to_string(path.size()) + " steps");
}

void SizeRun::openPhoto() {
    photoPath_ = options_.workDir + "/photo-" + size_.name() + ".jpg";
    picture_->SetOption(wxIMAGE_OPTION_QUALITY, 90);
    SaveImage(*picture_, photoPath_, wxBITMAP_TYPE_JPEG);
    wxImage photo;
    const double decodeMs = MedianCallMs(5, [&] { photo.LoadFile(photoPath_, wxBITMAP_TYPE_JPEG); });
    if (!photo.IsOk()) fail("cannot read back " + photoPath_);
    const std::unique_ptr<wxImage> sobel(SobelEdge(&photo));

    chooser_ = workbench_->open(photoPath_);
    if (locateOnScreen(photo, "the opened photo") != origin_) fail("the photo is not shown where the picture was");
    const Point at =
        PickPixel(visible_, [&](Point p) { return clear(p) && ColourAt(photo, p) != ColourAt(*sobel, p); });

    const Probe opened = probe(at, photo);
    const Probe filtered = probe(at, *sobel);
    std::vector<Sample> shownMs, goneMs;
    for (int i = 0; i < options_.repetitions; ++i) {
        workbench_->command("s", {"Alt_L"});
        show(filtered, "Alt-S on the photo");
        const XWindow chooser = workbench_->startOpen(photoPath_);
        // The chooser's own share too: when it leaves the screen.
        Sample shown, gone;
        const CpuUse cpuBefore = CpuUseOf(workbench_->pid());
        const Clock::time_point t0 = workbench_->confirmOpen(chooser);
        while (shown.shown < 0 || gone.shown < 0) {
            ThrowIfInterrupted();
            if (MsBetween(t0, Clock::now()) > 60000) fail("the photo did not open");
            if (gone.shown < 0 && !screen_.isMapped(chooser)) gone.shown = gone.changed = MsBetween(t0, Clock::now());
            if (shown.shown >= 0) continue;
            const Rgb now = screen_.pixel(opened.at);
            const double ms = MsBetween(t0, Clock::now());
            if (shown.changed < 0 && now != filtered.want) shown.changed = ms;
            if (now == opened.want) shown.shown = ms;
        }
        const CpuUse cpuAfter = CpuUseOf(workbench_->pid());
        shown.cpu = cpuAfter.runMs - cpuBefore.runMs;
        shown.waited = cpuAfter.waitMs - cpuBefore.waitMs;
        shownMs.push_back(shown);
        goneMs.push_back(gone);
    }
    workbench_->settle();
    record("open: Return in the chooser, JPEG", shownMs, decodeMs, "wxImage::LoadFile");
    record("  of which: until the chooser is gone", goneMs, -1, "");
}

}  // namespace e2e
