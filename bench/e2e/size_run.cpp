/*
 * Drives the program under test through timed actions on one picture size and checks the results
 * by the colours of screen pixels. Prepare computes the expected images, Start opens the picture
 * and finds its place on the screen, and the action methods rely on both having run, in that
 * order. An action picks a pixel whose colour tells its states apart, sends the input through
 * Measure and hands the samples to Record. Finish takes the last memory reading and closes the
 * program. Rows go into the caller's Results, while a pixel that fails to appear ends the run by
 * an exception.
 */
#include "bench/e2e/size_run.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

#include "imaging/image_processor.h"

namespace e2e {
namespace {

// The slider window asks for (10, 10) and 200 x 200; its frame may add a little.
constexpr Rect kSliderArea = {0, 0, 260, 260};

// Moves the corner out by the margin and adds it twice to each dimension, so all four sides grow:
// {20, 20, 5, 5} by 10 becomes {10, 10, 25, 25}.
Rect Grown(Rect r, int by)
{
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

}  // namespace

// The screen, server and results are held by reference and must outlive this object; the options
// are copied.
SizeRun::SizeRun(Screen& screen, XServer& server, const RunOptions& options, PictureSize size,
                 Results& results)
    : screen_(screen), server_(server), options_(options), size_(size), results_(results)
{
}

SizeRun::~SizeRun() = default;

void SizeRun::Prepare()
{
    std::fprintf(stderr, "%s: making the picture and what each command shows\n",
                 size_.Name().c_str());
    picture_ = MakePicture(size_);
    // PNM stores the pixels without loss, so the colours computed from picture_ can be compared
    // exactly with what the program loads and shows.
    picturePath_ = options_.workDir + "/picture-" + size_.Name() + ".ppm";
    SaveImage(*picture_, picturePath_, wxBITMAP_TYPE_PNM);

    // As the program computes them: undo gives the gray copy, Sobel filters what is shown, add sums
    // the loaded picture and what is shown, the slider previews a threshold of what is shown.
    gray_.reset(copy(picture_.get()));
    // The order matters: sobel_ is made from gray_, and sum_ from picture_ and sobel_.
    sobel_.reset(SobelEdge(gray_.get()));
    sum_.reset(add(picture_.get(), sobel_.get()));
    below_.reset(Binary(gray_.get(), 128));
    above_.reset(Binary(gray_.get(), 129));

    // The returned image is deleted inside the timed call, so the figure includes freeing it.
    sobelMs_ = MedianCallMs(5, [&] { delete SobelEdge(gray_.get()); });
    addMs_ = MedianCallMs(5, [&] { delete add(picture_.get(), sobel_.get()); });
    binaryMs_ = MedianCallMs(5, [&] { delete Binary(gray_.get(), 129); });
}

void SizeRun::Start()
{
    workbench_ =
        std::make_unique<Workbench>(screen_, server_, options_.program,
                                    options_.workDir + "/workbench-" + size_.Name() + ".log");
    chooser_ = workbench_->Open(picturePath_);
    // opened_ receives the very grab in which the origin was found. ShownPart and later IsClear
    // need the two to agree.
    origin_ = LocateOnScreen(*picture_, "the opened picture", &opened_);
    visible_ = ShownPart(opened_, *picture_, origin_);
    // Read before any action, because a peak does not fall again and would otherwise include the
    // work of the filters.
    results_.memory.push_back(
        {"workbench, " + size_.Name() + " picture shown", PeakRssKb(workbench_->Pid())});
}

void SizeRun::Filters()
{
    // The watched pixel must change at every step of the cycle: loaded to gray at the first undo,
    // gray to Sobel, Sobel to sum, and sum back to gray at the next undo. If two neighbouring
    // states shared a colour, the wait would succeed on the old picture and report too short a
    // time.
    const Point at = PickPixel(visible_, [&](Point p) {
        const Rgb loaded = ColourAt(*picture_, p), gray = ColourAt(*gray_, p);
        const Rgb sobel = ColourAt(*sobel_, p), sum = ColourAt(*sum_, p);
        return IsClear(p) && loaded != gray && gray != sobel && sobel != sum && sum != gray;
    });
    std::vector<Sample> sobelMs, addMs;
    for (int i = 0; i < options_.repetitions; ++i) {
        // The undo is waited for but not timed; it puts the gray picture back so that each
        // repetition starts from the same state.
        workbench_->ClickUndo();
        WaitUntilShown(ProbeAt(at, *gray_), "undo's gray picture");
        workbench_->Ready();
        sobelMs.push_back(Measure([&] { return screen_.PressKey("s", {"Alt_L"}); },
                                  ProbeAt(at, *sobel_), "Alt-S"));
        workbench_->Ready();
        addMs.push_back(
            Measure([&] { return screen_.PressKey("a", {"Alt_L"}); }, ProbeAt(at, *sum_), "Alt-A"));
    }
    Record("Alt-S Sobel", sobelMs, sobelMs_, "SobelEdge");
    Record("Alt-A add", addMs, addMs_, "add");
}

void SizeRun::FirstFilterAfterOpen()
{
    const std::string smallPath = options_.workDir + "/picture-before-" + size_.Name() + ".ppm";
    SaveImage(*MakePicture({320, 240}), smallPath, wxBITMAP_TYPE_PNM);
    // Made from the loaded picture, not from gray_ as sobel_ is, because no undo comes between
    // opening and the key press here.
    const std::unique_ptr<wxImage> sobel(SobelEdge(picture_.get()));
    const Point at = PickPixel(visible_, [&](Point p) {
        return IsClear(p) && ColourAt(*picture_, p) != ColourAt(*sobel, p);
    });
    const double kernelMs = MedianCallMs(5, [&] { delete SobelEdge(picture_.get()); });
    std::vector<Sample> ms;
    for (int i = 0; i < options_.repetitions; ++i) {
        workbench_->Open(smallPath);
        workbench_->Open(picturePath_);
        // The small picture was on show just before, so the large one must be seen at the watched
        // pixel before the key is timed.
        WaitUntilShown(ProbeAt(at, *picture_), "the picture opened again");
        workbench_->Ready();
        ms.push_back(Measure([&] { return screen_.PressKey("s", {"Alt_L"}); }, ProbeAt(at, *sobel),
                             "Alt-S after opening"));
    }
    Record("first Alt-S after opening", ms, kernelMs, "SobelEdge");
}

void SizeRun::Slider()
{
    // A gray level of 128 is white at threshold 128 and black at 129.
    const Point at = PickPixel(visible_, [&](Point p) {
        // The steps alternate between the two previews, so these must differ. The first step
        // starts from the gray picture and expects above_, hence the second condition; below_ is
        // reached only from above_ and needs no check against gray.
        return IsClear(p) && ColourAt(*below_, p) != ColourAt(*above_, p) &&
               ColourAt(*gray_, p) != ColourAt(*above_, p);
    });
    workbench_->ClickUndo();
    WaitUntilShown(ProbeAt(at, *gray_), "undo's gray picture");
    workbench_->Command("b", {"Alt_L"});
    const XWindow sliderWindow = screen_.WaitForWindow("Slider");
    // kSliderArea is where it asked to be; a window manager may place it elsewhere.
    if (screen_.Outer(sliderWindow).Contains(OnScreen(at)))
        Fail("the slider window covers the watched pixel");
    // The arrow keys are meant for the slider, so its window gets the focus before the first one.
    workbench_->Focus(sliderWindow);
    std::vector<Sample> ms;
    for (int i = 0; i < options_.repetitions; ++i) {
        // Even repetitions press Right and expect the preview at 129, odd ones press Left and
        // expect 128 again, so the threshold stays within one step however many repetitions run.
        const bool up = i % 2 == 0;
        workbench_->Settle();
        ms.push_back(Measure([&] { return screen_.PressKey(up ? "Right" : "Left"); },
                             ProbeAt(at, up ? *above_ : *below_),
                             up ? "Right on the slider" : "Left on the slider"));
    }
    screen_.RequestClose(sliderWindow);
    // The next action must not start while this window is still mapped, as it could cover pixels
    // or hold the focus.
    WaitUntil([&] { return !screen_.IsMapped(sliderWindow); }, "the slider window to close");
    workbench_->Settle();
    Record("slider step, threshold preview", ms, binaryMs_, "Binary");
}

void SizeRun::Finish()
{
    // Without a started program there is nothing to do, which also makes a second call harmless.
    if (!workbench_)
        return;
    // Has to precede Quit, since /proc has no memory figures for a process that has ended.
    results_.memory.push_back(
        {"workbench, after every " + size_.Name() + " action", PeakRssKb(workbench_->Pid())});
    // A program that does not quit is reported but does not fail the run; its Workbench is
    // destroyed below either way.
    if (!workbench_->Quit())
        std::fprintf(stderr, "%s: the program did not end when its window closed\n",
                     size_.Name().c_str());
    workbench_.reset();
}

long SizeRun::ServerPeakKb() const
{
    return PeakRssKb(server_.Pid());
}

// Takes a point in picture coordinates and returns it in screen coordinates, with the colour the
// given image has there.
Probe SizeRun::ProbeAt(Point p, const wxImage& shows) const
{
    return {OnScreen(p), ColourAt(shows, p)};
}

bool SizeRun::IsClear(Point picturePoint) const
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const Point q = {picturePoint.x + dx, picturePoint.y + dy}, s = OnScreen(q);
            // The two bounds checks come first so that the colours are read only at points inside
            // both areas. All nine points of the 3 x 3 block must pass, so a point on the border
            // of visible_ is refused.
            if (!visible_.Contains(q) || !opened_.area.Contains(s) ||
                opened_.At(s.x, s.y) != ColourAt(*picture_, q))
                return false;
        }
    }
    const Point p = OnScreen(picturePoint);
    return !kSliderArea.Contains(p) && !Grown(chooser_, 10).Contains(p) &&
           !Near(p, kParkedPointer, 40);
}

// No input is sent, so the wait counts from now; after 60 s without the colour CheckSeen throws.
void SizeRun::WaitUntilShown(const Probe& probe, const std::string& what)
{
    CheckSeen(screen_.WaitShown({probe}, Clock::now(), 60000), {probe}, what);
}

namespace {

// CPU use is read for the whole process, so all probes of one input share the same difference: 120
// ms before and 150 ms after gives 30 ms in every sample.
std::vector<Sample> SamplesOf(const std::vector<Seen>& seen, CpuUse before, CpuUse after)
{
    std::vector<Sample> samples;
    for (const Seen& s : seen)
        samples.push_back(
            {s.shown, s.changed, after.runMs - before.runMs, after.waitMs - before.waitMs});
    return samples;
}

}  // namespace

std::vector<Sample> SizeRun::Measure(const std::function<Clock::time_point()>& input,
                                     const std::vector<Probe>& probes, const std::string& what)
{
    const CpuUse before = CpuUseOf(workbench_->Pid());
    // input() runs as an argument, after the first CPU reading and before the wait begins, and the
    // time it returns is where the latencies start. The second reading follows at once, ahead of
    // the check, so a failure's screen grab cannot add to it.
    const std::vector<Seen> seen = screen_.WaitShown(probes, input(), 60000);
    const CpuUse after = CpuUseOf(workbench_->Pid());
    CheckSeen(seen, probes, what);
    return SamplesOf(seen, before, after);
}

std::optional<Sample> SizeRun::MeasureWithin(const std::function<Clock::time_point()>& input,
                                             const Probe& probe, int timeoutMs)
{
    const CpuUse before = CpuUseOf(workbench_->Pid());
    const std::vector<Seen> seen = screen_.WaitShown({probe}, input(), timeoutMs);
    const CpuUse after = CpuUseOf(workbench_->Pid());
    // A timeout is an expected outcome here, so it gives an empty result instead of going through
    // CheckSeen, which would throw.
    if (seen[0].shown < 0)
        return std::nullopt;
    return SamplesOf(seen, before, after)[0];
}

Sample SizeRun::Measure(const std::function<Clock::time_point()>& input, const Probe& probe,
                        const std::string& what)
{
    // The vector is spelled out to select the overload for several probes; a bare {probe} would
    // match this one as well.
    return Measure(input, std::vector<Probe>{probe}, what)[0];
}

// The two lists run in parallel, seen[i] belonging to probes[i]. The first probe without a shown
// time ends the check, and the colour in the message is read afresh, so it may be newer than the
// last one the wait saw.
void SizeRun::CheckSeen(const std::vector<Seen>& seen, const std::vector<Probe>& probes,
                        const std::string& what)
{
    for (std::size_t i = 0; i < probes.size(); ++i) {
        if (seen[i].shown >= 0)
            continue;
        const Probe& p = probes[i];
        Fail(what + ": (" + std::to_string(p.at.x) + "," + std::to_string(p.at.y) +
             ") never showed " + ToString(p.want) + "; it shows " + ToString(screen_.Pixel(p.at)));
    }
}

Shot SizeRun::StableScreen()
{
    // The program and the desktop may draw in steps with idle pauses between them (a resize under a
    // window manager, a compositor catching up): the screen is drawn once it stays the same across
    // a settle.
    const Rect whole = {0, 0, screen_.Width(), screen_.Height()};
    Shot last = screen_.Grab(whole);
    WaitUntil(
        [&] {
            workbench_->Settle();
            Shot now = screen_.Grab(whole);
            const bool same = now.pixels == last.pixels;
            // Replaced even when the grabs differ, so each comparison is with the grab just before
            // it and not with the first one.
            last = std::move(now);
            return same;
        },
        "the screen to stop changing", 30000);
    return last;
}

Point SizeRun::LocateOnScreen(const wxImage& picture, const std::string& what, Shot* shot)
{
    std::optional<Point> found;
    Shot grabbed;
    const auto start = Clock::now();
    // The limit is looked at only after a failed search, so at least one is made, and a search
    // under way may run past the 30 s. The assignment inside the condition keeps the grab that
    // matched.
    while (!(found = Locate(grabbed = StableScreen(), picture)).has_value())
        if (MsBetween(start, Clock::now()) > 30000)
            Fail(what + " is not on the screen");
    if (shot != nullptr)
        *shot = std::move(grabbed);
    return *found;
}

void SizeRun::Record(const std::string& action, const std::vector<Sample>& samples, double kernelMs,
                     const std::string& kernel)
{
    results_.latencies.push_back({action, size_.Name(), samples, kernelMs, kernel, ""});
    std::fprintf(stderr, "%s: %-38s median %8.1f ms\n", size_.Name().c_str(), action.c_str(),
                 Median(samples, &Sample::shown));
}

// The empty sample list is what makes PrintTable print the text in place of the numbers.
void SizeRun::RecordNone(const std::string& action, const std::string& missing)
{
    results_.latencies.push_back({action, size_.Name(), {}, -1, "", missing});
    std::fprintf(stderr, "%s: %-38s %s\n", size_.Name().c_str(), action.c_str(), missing.c_str());
}

// The size is put in front because notes are printed below the table, apart from the rows they are
// about.
void SizeRun::Note(const std::string& message)
{
    results_.notes.push_back(size_.Name() + ": " + message);
    std::fprintf(stderr, "%s: %s\n", size_.Name().c_str(), message.c_str());
}

void SizeRun::Fail(const std::string& message)
{
    const std::string shot = options_.workDir + "/failure-" + size_.Name() + ".png";
    // Saved before the throw, while the program's windows are still up; unwinding may destroy this
    // object and end the program. A later failure at the same size uses the same file name.
    SaveScreen(screen_, shot);
    throw std::runtime_error(size_.Name() + ": " + message + " (screen saved in " + shot + ")");
}

}  // namespace e2e
