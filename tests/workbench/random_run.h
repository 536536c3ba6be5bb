// The randomized run's driver: chooses user actions from a seeded generator,
// performs them on a real MyFrame (commands and mouse events sent to the
// handlers, real keys and clicks for a sample), keeps DocumentModel in step
// and compares after every action.
//
// The model follows the window through event hooks bound before the frame's
// own handlers: a command, click or slider movement updates the model as it
// reaches the window, and every paint of the main window runs the model's
// repaint, however the paint came about.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include <wx/event.h>

#include "tests/support/gui_test.h"
#include "tests/workbench/document_model.h"
#include "tests/workbench/random_use_checks.h"

class MyFrame;

namespace random_use {

enum class Kind {
    Command,
    Load,
    CancelLoad,
    MoveSlider,
    CloseSlider,
    RightClick,
    LeftClick,
    CloseResult,
    SystemRepaint
};

struct Action {
    Kind kind = Kind::Command;
    int id = 0;          // command, window number or file index
    int value = 0;       // slider position
    wxPoint at;          // click position (client coordinates)
    bool real = false;   // real input through the X server
    bool settle = true;  // let pending repaints happen afterwards
    std::string note;    // for the log: a file name, how a window closes
    std::string Describe() const;
};

// The Alt key that runs a command, 0 if none does.
int AltKeyOf(int id);

struct SampleFile {
    wxString path;
    wxImage image;  // none: the file holds no image
};

class RandomRun : public wxEvtHandler {
public:
    explicit RandomRun(std::uint64_t seed);
    ~RandomRun() override;

    // Runs up to `actions` actions; returns how many passed their checks.
    int Run(int actions);
    std::string Summary() const;

private:
    void MakeFiles();
    Action Choose();
    void Execute(const Action& action);
    // Each returns "" or what went wrong.
    std::string Perform(const Action& action);
    std::string PerformCommand(const Action& action);
    std::string PerformLoad(const Action& action);
    std::string PerformSliderMove(const Action& action);
    std::string PerformClick(const Action& action);
    std::string CloseWindow(wxWindow* window, bool byMenu);
    std::string AdoptNewWindows();
    std::string Settle();
    std::string CheckScreen();
    std::string CheckResultWindow();
    void Fail(int index, const Action& action, const std::string& what);

    // Where the user can click: the client area as the model has it, on screen.
    wxRect ClickArea() const;
    // Whether a press of button (0 left, 1 right) at `at` can be real input.
    bool RealClickPossible(int button, const wxPoint& at, const wxRect& area);
    int Uniform(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    bool Chance(double p) { return static_cast<double>(rng_() >> 11) * 0x1.0p-53 < p; }

    // Hooks, run before the windows' own handlers.
    void OnMenu(wxCommandEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSlider(wxCommandEvent& event);

    std::uint64_t seed_;
    std::mt19937_64 rng_;
    MyFrame* frame_;
    DocumentModel model_;
    wxSize onScreen_;  // the part of a client area that fits on the screen
    Windows windows_;
    gui_test::TempDir dir_;
    std::vector<SampleFile> files_;
    std::deque<std::string> history_;
    bool trace_ = false;

    // What the hooks heard during the current action.
    std::vector<int> heardCommands_;
    std::vector<wxPoint> heardClicks_;
    std::vector<std::pair<int, int>> heardSlides_;  // window number, position
    bool partialPaint_ = false;
    wxPoint lastRealPress_[2] = {wxPoint(-100, -100), wxPoint(-100, -100)};

    // Figures for the summary.
    int executed_ = 0, realInputs_ = 0, messages_ = 0, screenChecks_ = 0, resultChecks_ = 0;
    int paints_ = 0, maxSliders_ = 0, maxResults_ = 0, paths_ = 0, closedPolygons_ = 0;
    std::uint64_t digest_ = 1469598103934665603ull;
};

}  // namespace random_use
