/*
 * Builds a main window and a set of picture files, then picks weighted random actions, carries
 * them out and compares the window with a model after each one. Choose reads only the model's
 * state and the seeded generator, so its choices can be repeated from the seed. Run logs an action
 * before Perform executes it, and the first mismatch ends the run through Fail, which prints the
 * seed and the recent log. Pixel checks are slower and run on a sample of the steps. Choose
 * depends on the file order set by MakeFiles, with readable pictures first.
 */
#include "tests/workbench/random_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <wx/display.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "tests/support/main_window_fixture.h"
#include "workbench/command_ids.h"
#include "workbench/main_frame.h"

namespace random_use {

namespace {

// Choose draws an index with Uniform(8), so the number of entries must stay in step with that
// call. The same holds for kColourCommands and Uniform(3).
const int kFilterCommands[] = {ID_LOWPASS, ID_ENHANCE, ID_SOBEL, ID_MEDIAN,
                               ID_MINIMUM, ID_MAXIMUM, ID_UNDO,  ID_ADD};
const int kColourCommands[] = {ID_RED, ID_GREEN, ID_CYAN};

const char* CommandName(int id)
{
    switch (id) {
    case ID_LOWPASS: return "Lowpass";
    case ID_ENHANCE: return "Enhance";
    case ID_SOBEL: return "Sobel";
    case ID_BINARY: return "Binary";
    case ID_MEDIAN: return "Median";
    case ID_MINIMUM: return "Minimum";
    case ID_MAXIMUM: return "Maximum";
    case ID_UNDO: return "undo";
    case ID_ADD: return "Add 'em up";
    case ID_TO_GRAY: return "gray conversion";
    case ID_AREA_CALCULATION: return "Area Calculation";
    case ID_RED: return "Red";
    case ID_GREEN: return "Green";
    case ID_CYAN: return "Cyan";
    case ID_EDGE_TRACER: return "edge tracer";
    case ID_EDGE_FOLLOWER: return "Edge Follower";
    default: return "?";
    }
}

// The Alt key of a command, 0 if it has none that runs it.
}  // namespace

// Choose makes a command real input only if this gives a nonzero key, so PerformCommand has a key
// to press whenever it needs one.
int AltKeyOf(int id)
{
    switch (id) {
    case ID_LOWPASS: return 'l';
    case ID_ENHANCE: return 'e';
    case ID_SOBEL: return 's';
    case ID_BINARY: return 'b';
    case ID_ADD: return 'a';
    case ID_EDGE_TRACER: return 't';
    case ID_EDGE_FOLLOWER: return 'd';
    default: return 0;
    }
}

// The text goes into the log and also into the run's digest, so a change of wording here changes
// the digest of an otherwise equal run.
std::string Action::Describe() const
{
    std::ostringstream out;
    switch (kind) {
    case Kind::Command: out << "command " << id << " (" << CommandName(id) << ")"; break;
    case Kind::Load: out << "open " << note; break;
    case Kind::CancelLoad: out << "open, cancelled"; break;
    case Kind::MoveSlider: out << "slider window " << id << " to " << value; break;
    case Kind::CloseSlider: out << "close slider window " << id; break;
    case Kind::RightClick: out << "right click at (" << at.x << ", " << at.y << ")"; break;
    case Kind::LeftClick: out << "left click at (" << at.x << ", " << at.y << ")"; break;
    case Kind::CloseResult: out << "close result window " << id << " " << note; break;
    case Kind::SystemRepaint: out << "the window system asks for a repaint"; break;
    }
    if (real)
        out << ", real input";
    if (!settle)
        out << ", no repaint before the next action";
    return out.str();
}

// The model starts from the frame's client size, so frame_ must stay declared before model_ in the
// class: members are initialised in declaration order.
RandomRun::RandomRun(std::uint64_t seed)
    : seed_(seed),
      rng_(seed),
      // Clear of the slider and result windows: without a window manager
      // they would cover it.
      frame_(gui_test::NewMainWindow<MyFrame>(gui_test::kPlaceClearOfOtherWindows)),
      model_(frame_->GetClientSize())
{
    MakeFiles();
    // Setting the variable to anything, even to nothing, turns the trace on.
    trace_ = std::getenv("RANDOM_RUN_TRACE") != nullptr;
    // What remains of the display to the right of and below the client area's top left corner.
    // ClickArea uses it to keep random points on the screen.
    const wxPoint corner = frame_->ClientToScreen(wxPoint(0, 0));
    onScreen_ = wxGetDisplaySize() - wxSize(corner.x, corner.y);
    // wxWidgets tries the handler bound last first, so these hooks update the model before the
    // frame reacts. Each hook ends with Skip(), without which the frame's own handler would not
    // run.
    frame_->Bind(wxEVT_MENU, &RandomRun::OnMenu, this);
    frame_->Bind(wxEVT_RIGHT_DOWN, &RandomRun::OnRightDown, this);
    frame_->Bind(wxEVT_LEFT_DOWN, &RandomRun::OnLeftDown, this);
    frame_->Bind(wxEVT_PAINT, &RandomRun::OnPaint, this);
}

// The windows go in the destructor's body, while the model and the window lists that the hooks use
// still exist.
RandomRun::~RandomRun()
{
    // Also unbinds the hooks (this is a wxEvtHandler).
    gui_test::DestroyAllTopLevels();
}

void RandomRun::MakeFiles()
{
    using gui_test::WriteImage;
    // Keeps the image as read back from the file, not the one written: JPEG is lossy, so the
    // original pixels would not match what the program loads.
    auto good = [&](const wxString& path) {
        const wxImage image = gui_test::ReadImage(path);
        EXPECT_TRUE(image.IsOk()) << "fixture " << path.utf8_string() << " does not read back";
        files_.push_back({path, image});
    };
    using gui_test::GrayPicture;
    // Small, odd-sized pictures keep every action cheap.
    good(WriteImage(gui_test::MakePattern(37, 23, 1), dir_.Path("photo.png"), wxBITMAP_TYPE_PNG));
    good(WriteImage(gui_test::MakePattern(51, 41, 2), dir_.Path("photo.tif"), wxBITMAP_TYPE_TIFF));
    good(WriteImage(gui_test::MakePattern(45, 29, 3), dir_.Path("photo.jpg"), wxBITMAP_TYPE_JPEG));
    good(gui_test::WriteGifWithMask(dir_.Path("mask.gif"), 33, 27));
    // A bright disk of radius 14 (14 * 14 = 196) around the middle of the picture: (29, 23) gives
    // 210, while (43, 23) gives exactly 196 and so is already background, 40.
    good(WriteImage(GrayPicture(59, 47,
                                [](int x, int y) {
                                    return (x - 29) * (x - 29) + (y - 23) * (y - 23) < 196 ? 210
                                                                                           : 40;
                                }),
                    dir_.Path("disk.png"), wxBITMAP_TYPE_PNG));
    good(WriteImage(GrayPicture(21, 57, [](int x, int y) { return (4 * y + x) & 255; }),
                    dir_.Path("ramp.tif"), wxBITMAP_TYPE_TIFF));
    good(WriteImage(gui_test::MakePattern(3, 4, 5), dir_.Path("tiny.png"), wxBITMAP_TYPE_PNG));

    // From here on the files hold no readable picture. The empty wxImage is what makes PerformLoad
    // expect the error message box.
    files_.push_back({gui_test::WriteCorruptFile(dir_.Path("broken.jpg")), wxImage()});
    wxFFile(dir_.Path("empty.gif"), "wb").Close();
    files_.push_back({dir_.Path("empty.gif"), wxImage()});
    {
        // The first 40 bytes of photo.png: the signature and header chunk take 33, so the file
        // looks like a PNG but ends before any pixel data. The block closes the source file once
        // the bytes are copied.
        wxFFile whole(files_[0].path, "rb");
        char head[40];
        const size_t n = whole.Read(head, sizeof head);
        wxFFile(dir_.Path("cut.png"), "wb").Write(head, n);
    }
    files_.push_back({dir_.Path("cut.png"), wxImage()});
}

wxRect RandomRun::ClickArea() const
{
    // Not the window's size of the moment: without a picture it is the
    // toolkit's to choose, and a replay must click the same points.
    const wxSize client = model_.State().client;
    // At least 1 by 1, because Uniform takes a remainder by the width and height and must not get
    // 0. With a client width of 800 and 700 pixels on screen, x runs from 0 to 699.
    return wxRect(0, 0, std::max(1, std::min(client.x, onScreen_.x)),
                  std::max(1, std::min(client.y, onScreen_.y)));
}

// Not a pure test: a yes also records the point as the last real press of that button, so call it
// only when the press will be made.
bool RandomRun::RealClickPossible(int button, const wxPoint& at, const wxRect& area)
{
    if (!area.Contains(at))
        return false;
    // GTK makes a second press of a button near the last one (5 pixels, 400
    // ms by default) a double click, and wxGTK then drops its button-down
    // event: the program never sees such a press. The time between presses
    // is not the run's to choose, so real presses keep their distance.
    const wxPoint last = lastRealPress_[button];
    // Refused only if near on both axes. After a press at (50, 50), (58, 42) is refused and (59,
    // 50) accepted. The starting value (-100, -100) lets a first press through anywhere in the
    // area.
    if (std::abs(at.x - last.x) <= 8 && std::abs(at.y - last.y) <= 8)
        return false;
    lastRealPress_[button] = at;
    return true;
}

Action RandomRun::Choose()
{
    const FrameState& s = model_.State();
    const int sliders = static_cast<int>(s.sliders.size());
    const int results = static_cast<int>(s.results.size());
    enum Pick {
        Filter,
        Gray,
        Binary,
        Move,
        CloseSl,
        LoadGood,
        LoadBad,
        Cancel,
        Area,
        Colour,
        Right,
        Follower,
        Left,
        Tracer,
        CloseRes,
        Repaint,
        kPicks
    };
    // Indexed by Pick. A weight of 0 rules a choice out, which keeps the cases below from indexing
    // an empty list of sliders or results.
    double weight[kPicks] = {};
    weight[Filter] = 16;
    weight[Gray] = 2;
    // Rarer once four slider windows are open, while closing one gets likelier with each window,
    // which holds their number down. Tracer and CloseRes do the same for result windows.
    weight[Binary] = sliders < 4 ? 3 : 0.5;
    weight[Move] = sliders ? 12 : 0;
    weight[CloseSl] = sliders ? 1 + sliders : 0;
    weight[LoadGood] = 5;
    weight[LoadBad] = 1.2;
    weight[Cancel] = 0.5;
    weight[Area] = 2.5;
    weight[Colour] = 2;
    weight[Right] = s.bAreaCalculation ? 22 : 3;
    weight[Follower] = 2.5;
    weight[Left] = s.bEF ? 10 : 2;
    weight[Tracer] = results < 6 ? 2.5 : 0.7;
    weight[CloseRes] = results ? 1 + results / 2.0 : 0;
    weight[Repaint] = 1.5;
    double total = 0;
    for (double w : weight)
        total += w;
    // The top 53 bits of the draw scaled to [0, 1), then to the sum of the weights. The loop
    // subtracts weights until r drops below 0: r = 17 leaves 1 after Filter's 16, then -1 after
    // Gray's 2, so Gray is picked. The bound on pick guards against rounding at the very end.
    double r = static_cast<double>(rng_() >> 11) * 0x1.0p-53 * total;
    int pick = 0;
    while (pick < kPicks - 1 && (r -= weight[pick]) >= 0)
        ++pick;

    Action a;
    const wxRect area = ClickArea();
    auto anywhere = [&] { return wxPoint(Uniform(area.width), Uniform(area.height)); };
    switch (pick) {
    case Filter: a.id = kFilterCommands[Uniform(8)]; break;
    case Gray: a.id = ID_TO_GRAY; break;
    case Binary: a.id = ID_BINARY; break;
    case Area: a.id = ID_AREA_CALCULATION; break;
    case Colour: a.id = kColourCommands[Uniform(3)]; break;
    case Follower: a.id = ID_EDGE_FOLLOWER; break;
    case Tracer: a.id = ID_EDGE_TRACER; break;
    case Move: {
        a.kind = Kind::MoveSlider;
        const SliderWindow& w = s.sliders[Uniform(sliders)];
        a.id = w.id;
        a.real = Chance(0.05);
        // The value must be a neighbour of the present one, since PerformSliderMove derives the
        // arrow key from the direction and then expects exactly this value. At 0 and 255 only one
        // direction is left.
        if (a.real)  // one arrow key step
            a.value = w.value == 255 ? 254 : w.value == 0 ? 1 : w.value + (Chance(0.5) ? 1 : -1);
        else
            a.value = Uniform(256);
        break;
    }
    case CloseSl:
        a.kind = Kind::CloseSlider;
        a.id = s.sliders[Uniform(sliders)].id;
        break;
    case LoadGood:
    case LoadBad: {
        a.kind = Kind::Load;
        const int goods = 7;  // the first files of MakeFiles hold pictures
        // Indexes 0 to 6 are readable pictures and 7 to 9 are not. A good file added to MakeFiles
        // must go before the bad ones and raise goods.
        a.id = pick == LoadGood ? Uniform(goods) : goods + Uniform(files_.size() - goods);
        a.note = wxFileName(files_[a.id].path).GetFullName().utf8_string();
        break;
    }
    case Cancel: a.kind = Kind::CancelLoad; break;
    case Right:
        a.kind = Kind::RightClick;
        if (s.bAreaCalculation && !s.points.empty() && Chance(0.3))  // back near the first point
            a.at = s.points.front() + wxPoint(Uniform(9) - 4, Uniform(9) - 4);
        else
            a.at = anywhere();
        // Chance comes first so that RealClickPossible records only presses that will really be
        // made. A point outside the area, possible near the first point, stays a sent event.
        a.real = Chance(0.05) && RealClickPossible(1, a.at, area);
        break;
    case Left:
        a.kind = Kind::LeftClick;
        if (s.shown.IsOk() && Chance(0.7))  // on the picture
            a.at = OriginFor(s.shown) +
                   wxPoint(Uniform(s.shown.GetWidth()), Uniform(s.shown.GetHeight()));
        else
            a.at = anywhere();
        a.real = Chance(0.05) && RealClickPossible(0, a.at, area);
        break;
    case CloseRes: {
        a.kind = Kind::CloseResult;
        a.id = s.results[Uniform(results)].id;
        // 1 makes Perform close the window through its menu command, 0 through Close().
        a.value = Uniform(2);
        a.note = a.value ? "by File > Exit" : "by its close box";
        break;
    }
    case Repaint: a.kind = Kind::SystemRepaint; break;
    }
    if (a.kind == Kind::Command && AltKeyOf(a.id) != 0)
        a.real = Chance(0.03);
    a.settle = Chance(0.75);
    return a;
}

int RandomRun::Run(int actions)
{
    // Checks the untouched window first, so a wrong starting state is not blamed on the first
    // action.
    std::string what = CompareFrame(frame_, model_.State(), windows_);
    if (!what.empty()) {
        Fail(-1, Action(), "at the start: " + what);
        return 0;
    }
    for (int i = 0; i < actions; ++i) {
        const Action action = Choose();
        std::ostringstream line;
        line << "  #" << i << " " << action.Describe();
        history_.push_back(line.str());
        // Printed before the action runs, so if the program crashes the last line names the action
        // responsible.
        if (trace_)
            std::fprintf(stderr, "%s\n", line.str().c_str());
        if (history_.size() > 20)
            history_.pop_front();
        // Folds each logged line into a 64-bit hash, xor before multiply as in FNV-1a, so two runs
        // can be compared by one number. The cast keeps a negative char from spreading its sign
        // over the upper bits.
        for (char c : line.str())
            digest_ = (digest_ ^ static_cast<unsigned char>(c)) * 1099511628211ull;

        what = Perform(action);
        if (what.empty())
            what = CompareFrame(frame_, model_.State(), windows_);
        // Pixels: every 50 actions, and now and then right after an action
        // that changes what is on screen.
        const bool screen = i % 50 == 49 || Chance(0.15);
        // The actions after which a sampled pixel check is made; on every 50th step the check runs
        // whatever the action was.
        const bool followUp = action.kind == Kind::Load || action.kind == Kind::MoveSlider ||
                              action.kind == Kind::LeftClick ||
                              action.kind == Kind::SystemRepaint || action.kind == Kind::RightClick;
        if (what.empty() && (i % 50 == 49 || (screen && followUp)))
            what = CheckScreen();
        // Falls on steps 99, 199 and so on, which also had a screen check. CheckResultWindow draws
        // its window from the same generator, so changing how often it runs changes the actions
        // that follow.
        if (what.empty() && i % 100 == 99 && !model_.State().results.empty())
            what = CheckResultWindow();
        // Catches expectations that failed inside helpers without coming back as text. The flag
        // covers the whole test, so a fixture that failed in MakeFiles also stops the run here,
        // after its first action.
        if (what.empty() && ::testing::Test::HasFailure())
            what = "the step above failed";
        // The index equals the number of actions that passed: a failure at #12 returns 12, for #0
        // to #11.
        if (!what.empty()) {
            Fail(i, action, what);
            return i;
        }
        ++executed_;
        maxSliders_ = std::max(maxSliders_, static_cast<int>(model_.State().sliders.size()));
        maxResults_ = std::max(maxResults_, static_cast<int>(model_.State().results.size()));
    }
    return actions;
}

// ADD_FAILURE records the failure without leaving the function, so Run has to return by itself.
// The failing action is already the last line of the history, except at the start, when the
// history is empty.
void RandomRun::Fail(int index, const Action& action, const std::string& what)
{
    std::ostringstream out;
    out << "random run, seed " << seed_ << " (replay: RANDOM_RUN_SEED=" << seed_ << "), action #"
        << index << ": " << action.Describe() << "\n  " << what << "\nthe last actions:\n";
    for (const std::string& line : history_)
        out << line << "\n";
    ADD_FAILURE() << out.str();
}

std::string RandomRun::Summary() const
{
    std::ostringstream out;
    // std::dec has to follow the digest, or the counts after it would print in hexadecimal.
    out << "  " << executed_ << " actions checked (digest " << std::hex << digest_ << std::dec
        << "), " << realInputs_ << " of them real input; " << messages_ << " message boxes; "
        << paints_ << " paints; " << paths_ << " edge paths drawn; " << closedPolygons_
        << " polygons closed; up to " << maxSliders_ << " slider and " << maxResults_
        << " result windows open; " << screenChecks_ << " screen and " << resultChecks_
        << " result window pixel checks\n";
    return out.str();
}

}  // namespace random_use
