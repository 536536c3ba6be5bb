// Closing the workbench's main window in every state it can be in, in every
// way the user closes it: the slider windows it opened go with it, result
// windows stay open with their own pictures, and the program's main loop ends
// when its last window closes. Under the sanitizer build these runs also show
// that nothing is used after it was freed.
#include <functional>
#include <string>
#include <vector>

#include <wx/process.h>
#include <wx/slider.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "tests/support/gui_test.h"
#include "tests/support/main_window_fixture.h"
#include "tests/workbench/x11_close_box.h"
#include "workbench/command_ids.h"
#include "workbench/main_frame.h"
#include "workbench/result_frame.h"
#include "workbench/slider_frame.h"

namespace {

template <class T>
std::vector<T*> Alive()
{
    std::vector<T*> found;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* w = dynamic_cast<T*>(window))
            found.push_back(w);
    return found;
}

bool IsAlive(wxWindow* window)
{
    return wxTopLevelWindows.Find(window) != nullptr;
}

enum class Way { CloseBox, ForcedClose, ExitCommand, AltX };

const char* WayName(Way way)
{
    switch (way) {
    case Way::CloseBox: return "CloseBox";
    case Way::ForcedClose: return "ForcedClose";
    case Way::ExitCommand: return "ExitCommand";
    case Way::AltX: return "AltX";
    }
    return "?";
}

// The main window, clear of the slider and result windows.
class Workbench : public gui_test::MainWindow<MyFrame> {
public:
    Workbench() : MainWindow(gui_test::kPlaceClearOfOtherWindows) {}

    void Picture()
    {
        OpenPicture(gui_test::MakePattern(41, 33, 4));
        Settle();
    }
    void OpenBroken() { OpenFailing(gui_test::WriteCorruptFile(dir.Path("broken.jpg"))); }
    // Moves a slider (the newest by default) as the toolkit reports it.
    void MoveSlider(int value, wxSlider* slider = nullptr)
    {
        if (slider == nullptr)
            slider = frame->slider;
        ASSERT_NE(slider, nullptr);
        gui_test::MoveSlider(slider, value);
    }
    void Press(wxEventType type, const wxPoint& at) { gui_test::SendMousePress(frame, type, at); }
};

struct State {
    const char* name;
    std::function<void(Workbench&)> arrange;
};

const State kStates[] = {
    {"Empty", [](Workbench&) {}},
    {"Picture", [](Workbench& w) { w.Picture(); }},
    {"SliderWindows",
     [](Workbench& w) {
         w.Picture();
         w.Run(ID_BINARY);
         w.MoveSlider(90);
         w.Run(ID_BINARY);
         w.Settle();
     }},
    {"PreviewPending",
     [](Workbench& w) {
         w.Picture();
         w.Run(ID_BINARY);
         w.Settle();
         w.MoveSlider(200);
         EXPECT_TRUE(w.frame->bBin);
     }},
    {"RepaintPendingAfterAFilter",
     [](Workbench& w) {
         w.Picture();
         w.Run(ID_SOBEL);
         w.Run(ID_ADD);
     }},
    {"SliderWindowClosedButNotYetDestroyed",
     [](Workbench& w) {
         w.Picture();
         w.Run(ID_BINARY);
         w.Run(ID_BINARY);
         w.Settle();
         w.frame->sliderFrame->Close();  // destroyed at the next idle time
     }},
    {"ResultWindows",
     [](Workbench& w) {
         w.Picture();
         w.Run(ID_EDGE_TRACER);
         w.Run(ID_EDGE_TRACER);
         w.Run(ID_EDGE_TRACER);
         w.Settle();
     }},
    {"PolygonHalfDrawn",
     [](Workbench& w) {
         w.Picture();
         w.Run(ID_AREA_CALCULATION);
         w.Run(ID_RED);
         for (const wxPoint& at : {wxPoint(10, 30), wxPoint(40, 30), wxPoint(40, 60)}) {
             w.Settle();
             w.Press(wxEVT_RIGHT_DOWN, at);
         }
         EXPECT_EQ(w.frame->areaindex, 3);
     }},
    {"PolygonClosePending",
     [](Workbench& w) {
         w.Picture();
         w.Run(ID_AREA_CALCULATION);
         for (const wxPoint& at : {wxPoint(10, 30), wxPoint(40, 30), wxPoint(12, 31)}) {
             w.Settle();
             w.Press(wxEVT_RIGHT_DOWN, at);
         }
         w.Settle();
         w.Press(wxEVT_RIGHT_DOWN, wxPoint(20, 40));
         EXPECT_TRUE(w.frame->bleftDown);
         EXPECT_EQ(w.frame->areaindex, 1);
     }},
    {"EdgeFollowerPathOnScreen",
     [](Workbench& w) {
         w.Picture();
         w.Run(ID_EDGE_FOLLOWER);
         w.Settle();
         w.Press(wxEVT_LEFT_DOWN, wxPoint(25, 45));
     }},
    {"EdgeTracerOnWithoutAPicture", [](Workbench& w) { w.ExpectNotLoaded(ID_EDGE_TRACER); }},
    {"SliderWindowOverAnEmptyDocument",
     [](Workbench& w) {
         w.Picture();
         w.Run(ID_BINARY);
         w.OpenBroken();
         w.MoveSlider(40);
     }},
    {"Everything",
     [](Workbench& w) {
         w.Picture();
         w.Run(ID_EDGE_TRACER);
         w.Run(ID_BINARY);
         wxSlider* older = w.frame->slider;
         w.Run(ID_BINARY);
         w.Run(ID_AREA_CALCULATION);
         w.Run(ID_EDGE_FOLLOWER);
         for (const wxPoint& at : {wxPoint(10, 30), wxPoint(40, 30)}) {
             w.Settle();
             w.Press(wxEVT_RIGHT_DOWN, at);
         }
         w.Settle();
         w.Press(wxEVT_LEFT_DOWN, wxPoint(25, 45));
         w.frame->sliderFrame->Close();
         w.MoveSlider(70, older);  // the newest slider window is closing
         w.Run(ID_LOWPASS);
     }},
};

using Case = std::tuple<size_t, Way>;

class ClosingTest : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { gui_test::DestroyAllTopLevels(); }

    void Close(Workbench& w, Way way)
    {
        switch (way) {
        case Way::CloseBox:
            ASSERT_TRUE(x11_close_box::RequestClose(w.frame)) << "no X window for the frame";
            break;
        case Way::ForcedClose: w.frame->Close(true); break;
        case Way::ExitCommand: w.Run(wxID_EXIT); break;
        case Way::AltX:
            // Slider and result windows shown since may hold the keyboard
            // focus, and a result window runs its own Exit on Alt-X.
            w.frame->Raise();
            GUI_WAIT_FOR(w.frame->IsActive());
            gui_test::PressKey('x', wxMOD_ALT);
            break;
        }
    }
};

TEST_P(ClosingTest, SliderWindowsCloseWithItAndResultWindowsLiveOn)
{
    const State& state = kStates[std::get<0>(GetParam())];
    Workbench w;
    state.arrange(w);
    ASSERT_FALSE(HasFailure()) << "arranging the state failed";

    // What the result windows show now; they hold their own copies.
    std::vector<YMFrame*> results;
    std::vector<wxImage> pictures;
    for (YMFrame* result : Alive<YMFrame>()) {
        ASSERT_NE(result->YMpImage, nullptr);
        results.push_back(result);
        pictures.push_back(result->YMpImage->Copy());
    }

    MyFrame* frame = w.frame;
    Close(w, std::get<1>(GetParam()));
    GUI_WAIT_FOR(!IsAlive(frame));
    GUI_WAIT_FOR(Alive<MySliderFrame>().empty());
    EXPECT_EQ(Alive<YMFrame>(), results);

    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(results[i]->GetTitle().utf8_string());
        gui_test::PaintCounter paints(results[i]);
        results[i]->Raise();
        results[i]->Refresh();
        GUI_WAIT_FOR(paints.Count() > 0);
        EXPECT_EQ(gui_test::WaitUntilDrawn(results[i], pictures[i], wxPoint(0, 0)), "");
    }
    for (YMFrame* result : results) {
        gui_test::SendCommand(result, ID_YM_QUIT);
        GUI_WAIT_FOR(!IsAlive(result));
    }
    EXPECT_TRUE(wxTopLevelWindows.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryState, ClosingTest,
                         ::testing::Combine(::testing::Range<size_t>(0, sizeof kStates /
                                                                            sizeof kStates[0]),
                                            ::testing::Values(Way::CloseBox, Way::ForcedClose,
                                                              Way::ExitCommand, Way::AltX)),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(kStates[std::get<0>(info.param)].name) + "_" +
                                    WayName(std::get<1>(info.param));
                         });

// ---- the end of the program ---------------------------------------------------

// Runs the toolkit's main loop as the program does, with the toolkit's rule
// that the loop ends when the last top-level window is gone, while `steps`
// close windows one at a time. Returns how many steps had run when the loop
// ended; gives up (failing) after a while.
class LoopScript : public wxTimer {
public:
    struct Step {
        std::function<bool()> ready;  // the previous step's effect is done
        std::function<void()> act;
    };
    explicit LoopScript(std::vector<Step> steps) : steps_(std::move(steps)) {}

    size_t RunMainLoop()
    {
        // wxAppBase::OnRun turns this on before the real program's loop; the
        // test harness has it off.
        wxTheApp->SetExitOnFrameDelete(true);
        start_ = wxGetLocalTimeMillis();
        Start(10);
        wxTheApp->MainLoop();
        Stop();
        wxTheApp->SetExitOnFrameDelete(false);
        return done_;
    }

private:
    void Notify() override
    {
        if ((wxGetLocalTimeMillis() - start_).GetValue() > 20000) {
            ADD_FAILURE() << "the main loop was still running after step " << done_;
            Stop();
            wxTheApp->ExitMainLoop();
            return;
        }
        if (done_ < steps_.size() && steps_[done_].ready()) {
            steps_[done_].act();
            ++done_;
        }
    }

    std::vector<Step> steps_;
    size_t done_ = 0;
    wxLongLong start_;
};

TEST(ProgramEnd, TheMainLoopEndsWithTheLastWindowNotBefore)
{
    Workbench w;
    w.Picture();
    w.Run(ID_BINARY);
    w.Run(ID_EDGE_TRACER);
    w.Settle();
    MyFrame* frame = w.frame;
    const std::vector<YMFrame*> results = Alive<YMFrame>();
    ASSERT_EQ(results.size(), 2u);

    bool mainGoneWhileRunning = false;
    LoopScript script({
        {[] { return true; }, [&] { x11_close_box::RequestClose(frame); }},
        {[&] { return !IsAlive(frame) && Alive<MySliderFrame>().empty(); },
         [&] {
             mainGoneWhileRunning = true;
             results[0]->Close();
         }},
        {[&] { return !IsAlive(results[0]); }, [&] { results[1]->Close(); }},
    });
    EXPECT_EQ(script.RunMainLoop(), 3u) << "the loop ended before the last window closed";
    EXPECT_TRUE(mainGoneWhileRunning);
    EXPECT_TRUE(wxTopLevelWindows.empty());
}

TEST(ProgramEnd, TheMainLoopEndsWhenTheMainWindowClosesWithItsSliderWindows)
{
    Workbench w;
    w.Picture();
    w.Run(ID_BINARY);
    w.Run(ID_BINARY);
    w.Settle();
    MyFrame* frame = w.frame;
    LoopScript script({{[] { return true; }, [&] { frame->Close(true); }}});
    EXPECT_EQ(script.RunMainLoop(), 1u);
    EXPECT_TRUE(wxTopLevelWindows.empty());
}

// The real program, started as the user starts it: closing its window by the
// close box ends the process, with status 0 (in the sanitizer build that
// includes LeakSanitizer's verdict at exit).
TEST(ProgramEnd, TheWorkbenchProgramExitsWhenItsWindowIsClosed)
{
    class Child : public wxProcess {
    public:
        void OnTerminate(int, int status) override
        {
            ended = true;
            exitStatus = status;
        }
        bool ended = false;
        int exitStatus = -1;
    } child;
    const long pid = wxExecute(WORKBENCH_PROGRAM, wxEXEC_ASYNC, &child);
    ASSERT_GT(pid, 0) << "cannot start " << WORKBENCH_PROGRAM;
    const char* title = gui_test::kMainTitle;
    EXPECT_TRUE(
        gui_test::WaitFor([&] { return child.ended || x11_close_box::IsShown(title, pid); }, 30000))
        << "the program never showed its window";
    EXPECT_FALSE(child.ended) << "the program ended by itself, status " << child.exitStatus;
    if (!child.ended) {
        EXPECT_TRUE(x11_close_box::RequestClose(title, pid));
        EXPECT_TRUE(gui_test::WaitFor([&] { return child.ended; }, 30000))
            << "the program still runs after its last window was closed";
        EXPECT_EQ(child.exitStatus, 0);
    }
    if (!child.ended) {
        wxProcess::Kill(pid, wxSIGKILL);
        gui_test::WaitFor([&] { return child.ended; }, 10000);
    }
}

}  // namespace
