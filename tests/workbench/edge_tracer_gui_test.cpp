// GUI tests of the edge tracer: the command's toggle, the strength and angle
// result windows and what they show, and the windows' own lives.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/menu.h>
#include <wx/version.h>

#include "imaging/image_processor.h"
#include "tests/support/gui_test.h"
#include "tests/support/memory_shortage.h"
#include "tests/workbench/mouse_tools_fixture.h"
#include "workbench/command_ids.h"
#include "workbench/result_frame.h"

using gui_test::ExpectMessageBox;
using gui_test::Utf8;
using namespace mouse_tools_test;

namespace {

// Colour of a whole-radian angle in the angle window.
wxColour AngleColour(int angle)
{
    // The colour comes from the library's own conversion of a one-cell buffer, so the expected
    // maps follow its palette. The returned image belongs to the caller, hence the unique_ptr.
    std::unique_ptr<wxImage> one(colorBuffer2wxImage(&angle, 1, 1));
    return wxColour(one->GetRed(0, 0), one->GetGreen(0, 0), one->GetBlue(0, 0));
}

using PixelRule = std::function<int(int, int)>;

// What the two windows must show for a picture: border pixels keep their gray
// level and angle 0; interior pixels get strength(x, y) and angle(x, y).
struct Maps {
    wxImage strength, angle;
};
// Builds both pictures pixel by pixel. The picture must be gray, since its red channel alone
// stands for the gray level. The rules are not called for border pixels, so they may assume that
// all eight neighbours exist.
Maps ExpectedMaps(const wxImage& picture, const PixelRule& strength, const PixelRule& angle)
{
    const int w = picture.GetWidth(), h = picture.GetHeight();
    Maps maps{wxImage(w, h), wxImage(w, h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const int s = border ? picture.GetRed(x, y) : strength(x, y);
            const wxColour a = AngleColour(border ? 0 : angle(x, y));
            maps.strength.SetRGB(x, y, s, s, s);
            maps.angle.SetRGB(x, y, a.Red(), a.Green(), a.Blue());
        }
    return maps;
}

// A result window has no parent and stays open when the mode goes off, so windows of earlier runs
// pile up. The helpers therefore tell runs apart by their order in the list of top-level windows.
class EdgeTracerTest : public MouseToolsTest {
protected:
    // Every result window, oldest first.
    static std::vector<YMFrame*> ResultWindows()
    {
        // A destroyed top-level window can stay in the wxWidgets list until its delayed deletion,
        // so those being deleted are skipped. The vector is a snapshot and does not follow later
        // changes.
        std::vector<YMFrame*> windows;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* result = dynamic_cast<YMFrame*>(window))
                if (!result->IsBeingDeleted())
                    windows.push_back(result);
        return windows;
    }

    // Runs the tracer on the picture on show (switching it off first if it is
    // on) and returns its two new windows, strength first.
    std::pair<YMFrame*, YMFrame*> Trace()
    {
        // The command is a toggle: with the mode on, the first run only switches it off and opens
        // nothing, and the second one traces.
        if (frame->bET)
            Run(ID_EDGE_TRACER);
        // Older windows keep their places at the front, so this count is also the index of the new
        // strength window. With two windows open already, the new pair is at 2 and 3.
        const size_t before = ResultWindows().size();
        Run(ID_EDGE_TRACER);
        const std::vector<YMFrame*> windows = ResultWindows();
        if (windows.size() != before + 2) {
            ADD_FAILURE() << "the tracer opened " << windows.size() - before << " windows";
            return {nullptr, nullptr};
        }
        return {windows[before], windows[before + 1]};
    }

    // The window shows want. Windows of several runs lie on top of each other
    // and X keeps no hidden content, so it comes to the top first.
    static std::string Shows(YMFrame* window, const wxImage& want)
    {
        // The result is an empty string when the window shows the picture, otherwise a description
        // of the difference, so callers compare it with "".
        window->Raise();
        return gui_test::WaitUntilDrawn(window, want, wxPoint(0, 0));
    }
    // Both windows of a run show the expected maps.
    void ExpectShown(std::pair<YMFrame*, YMFrame*> run, const Maps& want)
    {
        // Trace returns two null pointers when it fails, so checking the first covers both. The
        // assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(run.first, nullptr);
        EXPECT_EQ(Shows(run.first, want.strength), "") << "strength";
        EXPECT_EQ(Shows(run.second, want.angle), "") << "angle";
    }

    void CloseResultWindows()
    {
        // Destroying a window changes the list of top-level windows, which is harmless here
        // because the loop walks the copy made by ResultWindows.
        for (YMFrame* window : ResultWindows())
            gui_test::DestroyAndSettle(window);
    }
};

TEST_F(EdgeTracerTest, StepsRampAndUniformPictureGiveTheirMaps)
{
    auto between = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    // A step from 0 to 255 touches the 3 x 3 neighbourhoods of the two columns or rows beside it.
    // There the gradient is 4 * 255 = 1020, and the strength stops at 255. Dark to bright along x
    // gives the edge vector (0, -1020), whose angle -PI/2 is cut to -1; the reverse gives 1. Both
    // steps along y expect 0, whichever side is bright. The ramp has gradient 8 * 10 = 80, and its
    // 25 columns end at level 240, so nothing saturates.
    const struct {
        const char* name;
        wxImage picture;
        PixelRule strength, angle;
    } cases[] = {
        {"uniform", Plain(160, 120, 100), [](int, int) { return 0; }, [](int, int) { return 0; }},
        {"dark|bright", GrayPicture(160, 120, [](int x, int) { return x < 80 ? 0 : 255; }),
         [&](int x, int) { return between(x, 79, 80) ? 255 : 0; },
         [&](int x, int) { return between(x, 79, 80) ? -1 : 0; }},
        {"bright|dark", GrayPicture(160, 120, [](int x, int) { return x < 80 ? 255 : 0; }),
         [&](int x, int) { return between(x, 79, 80) ? 255 : 0; },
         [&](int x, int) { return between(x, 79, 80) ? 1 : 0; }},
        {"dark over bright", GrayPicture(160, 120, [](int, int y) { return y < 60 ? 0 : 255; }),
         [&](int, int y) { return between(y, 59, 60) ? 255 : 0; }, [](int, int) { return 0; }},
        {"bright over dark", GrayPicture(160, 120, [](int, int y) { return y < 60 ? 255 : 0; }),
         [&](int, int y) { return between(y, 59, 60) ? 255 : 0; }, [](int, int) { return 0; }},
        {"ramp", GrayPicture(25, 120, [](int x, int) { return 10 * x; }),
         [](int, int) { return 80; }, [](int, int) { return -1; }},
    };
    // Magenta for +1, green for -1, black for 0.
    ASSERT_EQ(AngleColour(1), wxColour(174, 0, 174));
    // ExpectedMaps takes its colours from the same conversion as the windows, so a palette that
    // mixed up the signs would go unnoticed without these fixed values.
    ASSERT_EQ(AngleColour(-1), wxColour(0, 175, 0));
    ASSERT_EQ(AngleColour(0), wxColour(0, 0, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.picture);
        ExpectShown(Trace(), ExpectedMaps(c.picture, c.strength, c.angle));
        CloseResultWindows();
    }
}

TEST_F(EdgeTracerTest, IntegerQuotientsDecideTheAngle)
{
    // level = c + a x + b y gives Gx = 8a and Gy = 8b everywhere inside, so the
    // edge vector is (8b, -8a).
    const struct {
        // Strength is the vector's length with the fraction dropped: for (24, 16) the root of 832
        // is 28.8, giving 28. The rows with b = -7 and b = -8 lie on either side of a whole
        // radian: PI/2 + atan(7) is 2.9997 and becomes 2, PI/2 + atan(8) is 3.017 and becomes 3.
        int a, b, angle, strength;
    } cases[] = {
        {-2, 3, 0, 28},   // (24, 16): 16 / 24 is 0
        {-2, 1, 1, 17},   // (8, 16): atan 2
        {-1, -7, 2, 56},  // (-56, 8): PI/2 - atan(-7), just below 3
        {-1, -8, 3, 64},  // (-64, 8): just above 3
        {1, -8, -3, 64},  // (-64, -8)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "a " << c.a << ", b " << c.b);
        // Centres the levels on about 128 so that none leaves 0..255, where clamping would bend
        // the plane and spoil its constant gradient. For a = -1, b = -8 the base is 128 + 49 =
        // 177, and the levels run from 177 down to 78.
        const int base = 128 - (11 * c.a + 11 * c.b) / 2;
        const wxImage picture =
            GrayPicture(12, 12, [&](int x, int y) { return base + c.a * x + c.b * y; });
        Show(picture);
        ExpectShown(Trace(), ExpectedMaps(
                                 picture, [&](int, int) { return c.strength; },
                                 [&](int, int) { return c.angle; }));
        CloseResultWindows();
    }
}

TEST_F(EdgeTracerTest, OnOffOnLeavesFourWindowsEachWithItsOwnCopy)
{
    // The two pictures differ in size and content, so a window that drew the other run's image
    // would be noticed.
    const wxImage first = GrayPicture(160, 120, [](int x, int) { return x < 80 ? 0 : 255; });
    const wxImage second = Plain(140, 130, 60);
    const Maps firstMaps = ExpectedMaps(
        first, [](int x, int) { return x == 79 || x == 80 ? 255 : 0; },
        [](int x, int) { return x == 79 || x == 80 ? -1 : 0; });
    const Maps secondMaps = ExpectedMaps(
        second, [](int, int) { return 0; }, [](int, int) { return 0; });

    // The command is sent directly instead of through Trace, which would hide the switching off
    // that this test checks.
    Show(first);
    Run(ID_EDGE_TRACER);
    EXPECT_EQ(Field(1), "In ET");
    Run(ID_EDGE_TRACER);
    EXPECT_EQ(Field(1), "Out of ET");
    EXPECT_EQ(ResultWindows().size(), 2u) << "switching off opens nothing";
    Show(second);
    Run(ID_EDGE_TRACER);
    EXPECT_EQ(Field(1), "In ET");

    const std::vector<YMFrame*> windows = ResultWindows();
    ASSERT_EQ(windows.size(), 4u);
    const char* titles[] = {"edge strength", "edge angle", "edge strength", "edge angle"};
    // The second run opens exactly on top of the first, which is why Shows has to raise a window
    // before reading its pixels.
    const wxPoint places[] = {{500, 50}, {500, 400}, {500, 50}, {500, 400}};
    for (size_t i = 0; i < windows.size(); ++i) {
        EXPECT_EQ(Utf8(windows[i]->GetTitle()), titles[i]);
        EXPECT_EQ(windows[i]->GetPosition(), places[i]);
        EXPECT_EQ(windows[i]->GetParent(), nullptr);
        EXPECT_EQ(Utf8(windows[i]->GetStatusBar()->GetStatusText(0)), "Vistaro Rules!");
        EXPECT_EQ(windows[i]->GetStatusBar()->GetFieldsCount(), 2);
    }
    // The first run's windows are checked only now, after the mode went off and a second trace
    // replaced the main window's images. They pass only if their pictures did not change with
    // those.
    ExpectShown({windows[0], windows[1]}, firstMaps);
    ExpectShown({windows[2], windows[3]}, secondMaps);
    // The main window keeps the newest run's images.
    ASSERT_NE(frame->pImage2, nullptr);
    EXPECT_EQ(gui_test::FindDifference(*frame->pImage2, secondMaps.strength, wxPoint(0, 0)), "");
    EXPECT_EQ(gui_test::FindDifference(*frame->pImage3, secondMaps.angle, wxPoint(0, 0)), "");

    // Exit closes only its own window.
    gui_test::SendCommand(windows[0], ID_YM_QUIT);
    // Closing a window may finish only in a later turn of the event loop, so the count is waited
    // for instead of read at once.
    GUI_WAIT_FOR(ResultWindows().size() == 3);
    EXPECT_EQ(Shows(windows[1], firstMaps.angle), "");
    ExpectShown({windows[2], windows[3]}, secondMaps);
}

TEST_F(EdgeTracerTest, ResultWindowTakesTheSizeOfItsImage)
{
    const wxImage picture = gui_test::MakePattern(256, 256, 4);
    Show(picture);
    const std::pair<YMFrame*, YMFrame*> run = Trace();
    ASSERT_NE(run.first, nullptr);
    for (YMFrame* window : {run.first, run.second}) {
        // The window gets its size while painting, so the test waits for it. The same size is
        // expected of both windows, since each map is as large as the traced picture.
        GUI_WAIT_FOR(window->GetClientSize() == wxSize(256, 256));
        // A size given by the user lasts until the next repaint.
        window->SetClientSize(400, 300);
        // Forces the repaint that must bring the client area back from 400 x 300 to 256 x 256.
        window->Refresh(true);
        GUI_WAIT_FOR(window->GetClientSize() == wxSize(256, 256));
    }
}

TEST_F(EdgeTracerTest, WithoutImageItRefusesYetStaysSwitchedOn)
{
    // A marker text in the field that otherwise says "In ET" or "Out of ET" shows that the refused
    // command writes nothing there.
    frame->SetStatusText("kept", 1);
    ExpectNotLoaded(ID_EDGE_TRACER);
    EXPECT_TRUE(frame->bET);
    EXPECT_EQ(Field(1), "kept");
    EXPECT_EQ(frame->pEdgeStrength, nullptr);

    // With an image, the next command only switches off; the one after runs.
    Show(Plain(120, 120, 50));
    // The refused command left the mode on, so this run counts as the second half of the toggle
    // and must not trace.
    Run(ID_EDGE_TRACER);
    EXPECT_EQ(Field(1), "Out of ET");
    EXPECT_TRUE(ResultWindows().empty());
    Run(ID_EDGE_TRACER);
    EXPECT_EQ(ResultWindows().size(), 2u);
    EXPECT_NE(frame->pEdgeStrength, nullptr);
    EXPECT_NE(frame->pAngle, nullptr);
}

TEST_F(EdgeTracerTest, RefusedForMemoryThroughTheMenuItsMarkGoesOffWithTheMode)
{
    Show(Plain(120, 120, 50));
    wxMenuItem* item = frame->GetMenuBar()->FindItem(ID_EDGE_TRACER);
    ASSERT_NE(item, nullptr);
    // Alt-T reaches the command through the menu item, which toggles its mark.
    int refusals = 0;
    {
        // Pretends that little memory is free, so that the trace of even this small picture is
        // refused.
        main_window::SetFreeMemoryForTesting(1 << 20);
        // The key press is handled later by the event loop, so the wait has to be inside the
        // dialog hook; otherwise the refusal box could appear with nothing there to answer it.
        wxTEST_DIALOG(
            {
                frame->Raise();
                gui_test::PressKey('t', wxMOD_ALT);
                EXPECT_TRUE(gui_test::WaitFor([&] { return refusals > 0; }));
            },
            gui_test::ExpectNoMemoryBox(frame, &refusals));
        // Without this reset the second Alt-T below would be refused too. The wait above uses
        // EXPECT_TRUE, which does not return from the test, so a failure there still reaches this
        // line.
        main_window::SetFreeMemoryForTesting(main_window::kSystemFreeMemory);
    }
    EXPECT_FALSE(frame->bET);
    // The menu toggles the mark before the command runs, so a refusal has to take the mark back;
    // otherwise mark and mode would stay opposite from then on.
    EXPECT_FALSE(item->IsChecked()) << "the mark must say the mode";
    EXPECT_TRUE(ResultWindows().empty());

    // The next Alt-T switches it on and traces, mark and mode together.
    frame->Raise();
    gui_test::PressKey('t', wxMOD_ALT);
    EXPECT_TRUE(gui_test::WaitFor([&] { return ResultWindows().size() == 2; }));
    EXPECT_TRUE(frame->bET);
    EXPECT_TRUE(item->IsChecked());
}

TEST_F(EdgeTracerTest, ResultWindowsOutliveTheMainWindowWithTheirMenusAndAbout)
{
    const wxImage picture = GrayPicture(160, 120, [](int x, int) { return x < 80 ? 255 : 0; });
    const Maps maps = ExpectedMaps(
        picture, [](int x, int) { return x == 79 || x == 80 ? 255 : 0; },
        [](int x, int) { return x == 79 || x == 80 ? 1 : 0; });
    Show(picture);
    const std::pair<YMFrame*, YMFrame*> run = Trace();
    ASSERT_NE(run.first, nullptr);
    // From here on frame must not be used. The two windows in run survive because they are not
    // children of the main window, which would take its children with it.
    gui_test::DestroyAndSettle(frame);

    // Both maps must still be drawn with the main window gone, so the windows can't depend on
    // images that it owned.
    ExpectShown(run, maps);

    wxMenuBar* bar = run.first->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(Utf8(bar->GetMenuLabel(0)), "&File");
    EXPECT_EQ(Utf8(bar->GetMenuLabel(1)), "&Process");
    EXPECT_EQ(Utf8(bar->GetMenuLabel(2)), "&Help");
    // The Process menu is there but has no items.
    EXPECT_EQ(bar->GetMenu(1)->GetMenuItemCount(), 0u);
    const struct {
        int id;
        const char* label;
        const char* help;
    } items[] = {{ID_YM_QUIT, "E&xit\tAlt-X", "Quit this program"},
                 {wxID_ABOUT, "&About...\tF1", "Show about dialog"}};
    for (const auto& item : items) {
        wxMenuItem* found = bar->FindItem(item.id);
        ASSERT_NE(found, nullptr) << item.label;
        EXPECT_EQ(Utf8(found->GetItemLabel()), item.label);
        EXPECT_EQ(Utf8(found->GetHelp()), item.help);
    }

    const wxString about = wxString::Format(
        "Vistaro Template V 2.0\n ( using wxWidgets Version %s) ", wxVERSION_STRING);
    // The box must have the angle window as its parent, as the main window no longer exists.
    wxTEST_DIALOG(
        gui_test::SendCommand(run.second, wxID_ABOUT),
        ExpectMessageBox(about, "About Vistaro template", wxOK | wxICON_INFORMATION, run.second));
    gui_test::SendCommand(run.second, ID_YM_QUIT);
    GUI_WAIT_FOR(ResultWindows().size() == 1);
    // A fresh repaint shows that the strength window does not need its closed partner either.
    run.first->Refresh(true);
    EXPECT_EQ(Shows(run.first, maps.strength), "");
}

}  // namespace
