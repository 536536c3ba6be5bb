// Everything measured on one picture size, in a workbench started for it: the picture opened as a user
// opens it, then each action timed from its key press or click to the pixel that shows its result.
#pragma once

#include <wx/image.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pictures.h"
#include "report.h"
#include "workbench_driver.h"
#include "x_screen.h"

namespace e2e {

struct RunOptions {
    std::string program;
    std::string workDir;
    int repetitions = 9;
};

class SizeRun {
public:
    SizeRun(Screen& screen, XServer& server, const RunOptions& options, PictureSize size, Results& results);
    ~SizeRun();

    // The picture written to a file, what each command must show and the library's own time for each.
    void prepare();
    // A fresh workbench with the picture open; finds where it shows it.
    void start();
    // Alt-S and Alt-A, each repetition from the gray copy that undo gives.
    void filters();
    // Alt-B's slider window, then Right and Left in turn: each moves the threshold across a shown gray level.
    void slider();
    // Alt-T: both result windows with their pictures.
    void edgeTracer();
    // Edge follower mode, then a click on a long edge: its red path.
    void edgeFollower();
    // Return in the file chooser on a JPEG, from a Sobel picture of it on show.
    void openPhoto();
    // Memory, then the program closed.
    void finish();

    long serverPeakKb() const;

private:
    Point onScreen(Point p) const { return {origin_.x + p.x, origin_.y + p.y}; }
    Probe probe(Point p, const wxImage& shows) const;
    // Shown on the screen when the picture was opened (with its neighbours), and not under a window that the
    // actions open nor near the parked pointer.
    bool clear(Point picturePoint) const;
    // Waits untimed until the probe's colour is shown.
    void show(const Probe& probe, const std::string& what);
    // Sends an input (returning when it was sent) and waits until every probe shows its colour; one sample
    // a probe, with the program's CPU use until all showed.
    std::vector<Sample> measure(const std::function<Clock::time_point()>& input, const std::vector<Probe>& probes,
                                const std::string& what);
    Sample measure(const std::function<Clock::time_point()>& input, const Probe& probe, const std::string& what);
    // Fails unless every probe was seen.
    void check(const std::vector<Seen>& seen, const std::vector<Probe>& probes, const std::string& what);
    // Where the picture's (0, 0) is on the screen; the grab it was found in goes to *shot if given.
    Point locateOnScreen(const wxImage& picture, const std::string& what, Shot* shot = nullptr);
    void record(const std::string& action, const std::vector<Sample>& samples, double kernelMs,
                const std::string& kernel);
    [[noreturn]] void fail(const std::string& message);
    void closeResultWindows(const std::string& why);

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
    Rect visible_;  // on-screen part, picture coordinates
    Shot opened_;   // the screen just after the picture was opened
    Rect chooser_;  // where the file chooser opens, screen coordinates
};

}  // namespace e2e
