// Everything measured on one picture size, in a workbench started for it: the picture opened as a
// user opens it, then each action timed from its key press or click to the pixel that shows its
// result.
#pragma once

#include <wx/image.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/e2e/desktop.h"
#include "bench/e2e/pictures.h"
#include "bench/e2e/report.h"
#include "bench/e2e/workbench_driver.h"
#include "bench/e2e/x_screen.h"

namespace e2e {

// How far the picture on the screen has moved from where it was opened: the screen shows the
// picture at p + shift where it showed p. Not exact where the picture repeats along the move.
struct ShownMove {
    Point shift;
    bool exact;
};

struct RunOptions {
    std::string program;
    std::string workDir;
    int repetitions = 9;
    DesktopKind desktop = DesktopKind::kBare;
    int pollPauseUs = 500;  // between two reads of the watched pixels
};

class SizeRun {
public:
    SizeRun(Screen& screen, XServer& server, const RunOptions& options, PictureSize size,
            Results& results);
    ~SizeRun();

    // The picture written to a file, what each command must show and the library's own time for
    // each.
    void Prepare();
    // A fresh workbench with the picture open; finds where it shows it.
    void Start();
    // Alt-S and Alt-A, each repetition from the gray copy that undo gives.
    void Filters();
    // Alt-S right after the picture was opened at a new window size (a small picture open before
    // it), the repaint GTK makes for the new size included.
    void FirstFilterAfterOpen();
    // Alt-B's slider window, then Right and Left in turn: each moves the threshold across a shown
    // gray level.
    void Slider();
    // Alt-T: both result windows with their pictures.
    void EdgeTracer();
    // Edge follower mode, then a click on a long edge: its red path.
    void EdgeFollower();
    // Return in the file chooser on a JPEG, from a Sobel picture of it on show, until the chooser
    // has gone, until the window title is the path and until the photo's pixel shows.
    void OpenPhoto();
    // After Finish, on the bare screen: feh launched on the same JPEG, until it shows a pixel of
    // the photo; with feh's peak memory.
    void FehOpen();
    // The picture opened again, then from its top-left corner each time: a wheel notch down, one to
    // the right (button 7), Shift and a notch down, and Page Down, until the view has moved.
    void Scrolling();
    // Memory, then the program closed.
    void Finish();

    long ServerPeakKb() const;

private:
    Point OnScreen(Point p) const { return {origin_.x + p.x, origin_.y + p.y}; }
    Probe ProbeAt(Point p, const wxImage& shows) const;
    // Shown on the screen when the picture was opened (with its neighbours), and not under a window
    // that the actions open nor near the parked pointer.
    bool IsClear(Point picturePoint) const;
    // Waits untimed until the probe's colour is shown.
    void WaitUntilShown(const Probe& probe, const std::string& what);
    // Sends an input (returning when it was sent) and waits until every probe shows its colour; one
    // sample a probe, with the program's CPU use until all showed.
    std::vector<Sample> Measure(const std::function<Clock::time_point()>& input,
                                const std::vector<Probe>& probes, const std::string& what);
    // The same for one probe, but nothing if it did not show within timeoutMs.
    std::optional<Sample> MeasureWithin(const std::function<Clock::time_point()>& input,
                                        const Probe& probe, int timeoutMs);
    Sample Measure(const std::function<Clock::time_point()>& input, const Probe& probe,
                   const std::string& what);
    // Fails unless every probe was seen.
    void CheckSeen(const std::vector<Seen>& seen, const std::vector<Probe>& probes,
                   const std::string& what);
    // The whole screen once it has stopped changing.
    Shot StableScreen();
    // Where the picture's (0, 0) is on the screen, once drawn; the grab it was found in goes to
    // *shot if given.
    Point LocateOnScreen(const wxImage& picture, const std::string& what, Shot* shot = nullptr);
    void Record(const std::string& action, const std::vector<Sample>& samples, double kernelMs,
                const std::string& kernel);
    // A row without times: what was seen instead.
    void RecordNone(const std::string& action, const std::string& missing);
    // How far the picture has moved on the screen, judged at the samples (picture points that were
    // shown clear when it was opened); nothing if they do not show it moved.
    std::optional<ShownMove> ShownShift(const std::vector<Point>& samples);
    [[noreturn]] void Fail(const std::string& message);
    // Something the table's reader should know about this size's rows.
    void Note(const std::string& message);
    void CloseResultWindows(const std::string& why);

    Screen& screen_;
    XServer& server_;
    RunOptions options_;
    PictureSize size_;
    Results& results_;
    std::unique_ptr<Workbench> workbench_;
    std::string picturePath_, photoPath_;

    // What the program shows in each state, made by the library calls it makes.
    std::unique_ptr<wxImage> picture_, gray_, sobel_, sum_, below_, above_;
    double sobelMs_ = -1, addMs_ = -1, binaryMs_ = -1;

    Point origin_;  // screen position of the shown picture's (0, 0)
    Rect visible_;  // part on show (cut by the screen or the window's view), picture coordinates
    Shot opened_;   // the screen just after the picture was opened
    Rect chooser_;  // where the file chooser opens, screen coordinates
};

}  // namespace e2e
