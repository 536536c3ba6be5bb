// Either program's main window with a picture larger than the screen, on the
// desktop it runs under (a bare X server, openbox, openbox with a compositing
// manager, mutter, KWin, a scale factor of 2): the window lies within the
// work area with its status bar on the screen, opens at the picture's
// top-left corner, and the wheel, the keys, the middle button and the bars
// move the view, which shows the picture exactly wherever it goes. Read from
// the X server's screen, as the user sees it; every input is real, sent
// through the X server. Built into each program's tests.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <wx/scrolbar.h>
#include <wx/settings.h>

#include "main_window/view_layout.h"
#include "tests/support/desktop_screen.h"
#include "tests/support/program_under_test.h"
#include "tests/support/scrolled_view_fixture.h"

namespace {

using gui_test::ScreenCheck;
using main_window::LineStep;
using main_window::PageStep;

std::string Describe(const wxPoint& p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

TEST(Desktop, IsTheOneTheTestWasStartedFor)
{
    const std::string desktop = gui_test::DesktopUnderTest();
    // The names the window managers give themselves (none on a bare server).
    const std::map<std::string, std::string> managers = {{"bare", ""},
                                                         {"openbox", "Openbox"},
                                                         {"composited", "Openbox"},
                                                         {"mutter", "Mutter"},
                                                         {"kwin", "KWin"}};
    ASSERT_EQ(managers.count(desktop), 1u) << "unknown desktop " << desktop;
    EXPECT_EQ(gui_test::WindowManagerRuns(), desktop != "bare") << desktop;
    EXPECT_EQ(gui_test::WindowManagerName(), managers.at(desktop)) << desktop;
    // mutter and KWin compose the screen themselves.
    const bool composited = desktop == "composited" || desktop == "mutter" || desktop == "kwin";
    EXPECT_TRUE(
        gui_test::WaitFor([&] { return gui_test::ScreenIsComposited() == composited; }, 10000))
        << desktop;
    // The pictures below are chosen for this screen: larger than it, and
    // every view of them within 4096 pixels of their corner.
    EXPECT_EQ(gui_test::RootRect(), wxRect(0, 0, 1920, 1080));
}

// Picture pixels seen exactly on screen.
class Coverage {
public:
    explicit Coverage(const wxSize& size)
        : size_(size), seen_(static_cast<size_t>(size.x) * size.y, false)
    {
    }
    void Add(wxRect shown)
    {
        shown.Intersect(wxRect(size_));
        for (int y = shown.y; y < shown.y + shown.height; ++y) {
            const auto row = seen_.begin() + static_cast<long>(y) * size_.x;
            count_ += std::count(row + shown.x, row + shown.x + shown.width, false);
            std::fill(row + shown.x, row + shown.x + shown.width, true);
        }
    }
    long Count() const { return count_; }
    long Total() const { return static_cast<long>(size_.x) * size_.y; }
    // The first pixel not seen, row by row.
    wxPoint FirstMissing() const
    {
        const auto missing = std::find(seen_.begin(), seen_.end(), false);
        const long at = missing - seen_.begin();
        return missing == seen_.end()
                   ? wxDefaultPosition
                   : wxPoint(static_cast<int>(at % size_.x), static_cast<int>(at / size_.x));
    }

private:
    wxSize size_;
    std::vector<bool> seen_;
    long count_ = 0;
};

class ScrolledViewTest : public gui_test::ScrolledWindowTest<MyFrame> {
protected:
    // The middle of the view, where the pointer turns the wheel.
    wxPoint ViewMiddle() const
    {
        const wxSize shown = view->ViewRect().GetSize();
        return wxPoint(shown.x / 2, shown.y / 2);
    }
    // The picture, wherever the view is now, once it is on screen.
    ScreenCheck Seen() { return gui_test::WaitUntilViewOnScreen(frame, picture, origin); }
};

struct PictureSize {
    int width, height;
};

class WheelSweepTest : public ScrolledViewTest,
                       public ::testing::WithParamInterface<PictureSize> {};

TEST_P(WheelSweepTest, OpensAtTheTopLeftAndTheWheelShowsEveryPixel)
{
    ASSERT_NO_FATAL_FAILURE(
        OpenLarge(gui_test::CoordinatePicture(GetParam().width, GetParam().height)));
    EXPECT_EQ(view->ViewStart(), wxPoint(0, 0));
    Coverage seen(picture.GetSize());
    ScreenCheck check;
    // With a scale factor of 2 the view of 48 megapixels ends before the
    // picture begins.
    if (view->ViewRect().Contains(origin)) {
        check = Seen();
        ASSERT_TRUE(check.Exact()) << "when opened: " << check;
        EXPECT_TRUE(check.shown.Contains(wxPoint(0, 0)))
            << "the picture's top-left corner is not on show when opened";
        seen.Add(check.shown);
    }

    // Down and up the area column by column (the wheel, then Shift and the
    // wheel sideways), reading the screen whenever the next notch could move
    // the view beyond what was last read, and at the ends.
    const wxSize shown = view->ViewRect().GetSize();
    const wxPoint last = LastStart();
    ASSERT_GT(last.x, 0);
    ASSERT_GT(last.y, 0);
    wxPoint step(LineStep(shown.x), LineStep(shown.y));  // the most a notch has moved
    wxPoint read = view->ViewStart();
    int reads = 0, notches = 0;
    const wxRect placed(origin, picture.GetSize());
    const auto readScreen = [&] {
        read = view->ViewStart();
        if (!view->ViewRect().Intersects(placed))
            return true;  // only the area's margin on show
        check = Seen();
        EXPECT_TRUE(check.Exact()) << "after " << notches << " notches, at view start "
                                   << Describe(view->ViewStart()) << ": " << check;
        seen.Add(check.shown);
        ++reads;
        return check.Exact();
    };
    const auto notch = [&](int button, bool shift) {
        const wxPoint before = view->ViewStart();
        gui_test::WheelNotch(frame, ViewMiddle(), button, shift);
        const wxPoint now = gui_test::ViewStartOnceMovedFrom(frame, before);
        ++notches;
        EXPECT_NE(now, before) << "a notch of button " << button << (shift ? " with Shift" : "")
                               << " did not move the view from " << Describe(before);
        step.x = std::max(step.x, std::abs(now.x - before.x));
        step.y = std::max(step.y, std::abs(now.y - before.y));
        return now != before;
    };
    for (bool down = true;; down = !down) {
        const int end = down ? last.y : 0;
        while (view->ViewStart().y != end) {
            if (!notch(down ? 5 : 4, false))
                return;
            const int y = view->ViewStart().y;
            if ((y == end || std::abs(y - read.y) + step.y > shown.y) && !readScreen())
                return;
        }
        if (view->ViewStart().x == last.x)
            break;
        const int from = view->ViewStart().x;
        do {
            if (!notch(5, true))
                return;
        } while (view->ViewStart().x != last.x && view->ViewStart().x - from + step.x <= shown.x);
        if (!readScreen())
            return;
    }
    EXPECT_EQ(seen.Count(), seen.Total())
        << "first pixel never seen: " << Describe(seen.FirstMissing()) << " (" << reads
        << " reads, " << notches << " notches)";
}

// 12 and 48 megapixels: areas of 5000 x 3760 and 10000 x 7510.
INSTANTIATE_TEST_SUITE_P(LargerThanTheScreen, WheelSweepTest,
                         ::testing::Values(PictureSize{4000, 3000}, PictureSize{8000, 6000}),
                         [](const ::testing::TestParamInfo<PictureSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST_F(ScrolledViewTest, EachInputMovesTheViewByItsStepAndTheScreenFollows)
{
    ASSERT_NO_FATAL_FAILURE(OpenLarge(gui_test::CoordinatePicture(4000, 3000)));
    ASSERT_TRUE(gui_test::FocusWindow(frame)) << "keys go to the window with the focus";
    const wxSize shown = view->ViewRect().GetSize();
    const int line = LineStep(shown.y), lineX = LineStep(shown.x), page = PageStep(shown.y);
    const auto key = [](int code) { return [code] { gui_test::PressKey(code); }; };
    const auto wheel = [&](int button, bool shift) {
        return [this, button, shift] { gui_test::WheelNotch(frame, ViewMiddle(), button, shift); };
    };
    const auto by = [](int dx, int dy) {
        return [dx, dy](const wxPoint& at) { return at + wxPoint(dx, dy); };
    };
    const wxPoint drag(120, 80);
    const struct {
        const char* input;
        std::function<void()> send;
        std::function<wxPoint(const wxPoint&)> to;
    } steps[] = {
        {"Page Down", key(WXK_PAGEDOWN), by(0, page)},
        {"Page Down", key(WXK_PAGEDOWN), by(0, page)},
        {"Down", key(WXK_DOWN), by(0, line)},
        {"Right", key(WXK_RIGHT), by(lineX, 0)},
        {"wheel down", wheel(5, false), by(0, line)},
        {"wheel up", wheel(4, false), by(0, -line)},
        {"Shift and wheel down", wheel(5, true), by(lineX, 0)},
        {"Shift and wheel up", wheel(4, true), by(-lineX, 0)},
        {"horizontal wheel right", wheel(7, false), by(lineX, 0)},
        {"horizontal wheel left", wheel(6, false), by(-lineX, 0)},
        {"Left", key(WXK_LEFT), by(-lineX, 0)},
        {"Up", key(WXK_UP), by(0, -line)},
        {"Page Up", key(WXK_PAGEUP), by(0, -page)},
        {"middle button dragged up and left",
         [&] {
             // The view holds the pointer while it follows it.
             wxPoint at = view->ViewStart();
             const auto followed = [&](int i) {
                 if (i == 0)
                     return frame->HasCapture();
                 if (i > 4)
                     return !frame->HasCapture();
                 const bool moved = view->ViewStart() != at;
                 at = view->ViewStart();
                 return moved;
             };
             EXPECT_TRUE(
                 gui_test::DragWith(frame, 2, ViewMiddle(), ViewMiddle() - drag, 4, followed))
                 << "the view did not follow every step of the drag";
         },
         by(drag.x, drag.y)},
        {"End", key(WXK_END), [&](const wxPoint& at) { return wxPoint(at.x, area.y); }},
        {"Home", key(WXK_HOME), [](const wxPoint& at) { return wxPoint(at.x, 0); }},
    };
    for (const auto& step : steps) {
        const wxPoint before = view->ViewStart();
        const wxPoint want = main_window::ClampViewStart(step.to(before), area, shown);
        ASSERT_NE(want, before) << step.input << " would not move the view";
        step.send();
        gui_test::WaitFor([&] { return view->ViewStart() == want; });
        EXPECT_EQ(Describe(view->ViewStart()), Describe(want))
            << step.input << " from " << Describe(before);
        const ScreenCheck check = Seen();
        EXPECT_TRUE(check.Exact()) << "after " << step.input << ": " << check;
    }

    // The vertical bar's slider (at the top of the bar) dragged down: how far
    // is the toolkit's business, but the view goes down with it.
    const wxScrollBar* vertical = nullptr;
    for (wxWindow* child : frame->GetChildren())
        if (auto* bar = dynamic_cast<wxScrollBar*>(child); bar && bar->IsVertical())
            vertical = bar;
    ASSERT_NE(vertical, nullptr);
    const wxRect bar = vertical->GetRect();
    const wxPoint before = view->ViewStart();
#ifdef __WXMSW__
    // Below the arrow button that tops a Windows scroll bar.
    const int top = wxSystemSettings::GetMetric(wxSYS_VSCROLL_ARROW_Y, vertical);
#else
    const int top = 0;
#endif
    const wxPoint grip(bar.x + bar.width / 2, bar.y + top + 10);
    wxPoint at = before;
    const auto followed = [&](int i) {
        if (i == 0 || i > 4)
            return true;  // the bar's grab is the toolkit's own
        const bool down = view->ViewStart().y > at.y;
        at = view->ViewStart();
        return down;
    };
    EXPECT_TRUE(gui_test::DragWith(frame, 1, grip, grip + wxPoint(0, 100), 4, followed))
        << "the view did not go down with every step of the bar's slider";
    EXPECT_EQ(view->ViewStart().x, before.x);
    EXPECT_GT(view->ViewStart().y, before.y) << "dragging the bar did not move the view down";
    const ScreenCheck check = Seen();
    EXPECT_TRUE(check.Exact()) << "after dragging the bar: " << check;
}

// A failed open leaves no pixel of the picture before it on the screen,
// though nothing else repaints the window (the dialogs are answered without
// a change of focus).
TEST_F(ScrolledViewTest, AFailedOpenTakesTheOldPictureOffTheScreen)
{
    const wxImage small = gui_test::CoordinatePicture(300, 200);
    OpenPicture(small);
    ASSERT_NE(frame->pImage, nullptr);
    const wxPoint origin = main_window::DisplayOrigin(300, 200);
    ScreenCheck check = gui_test::WaitUntilOnScreen(frame, small, origin);
    ASSERT_TRUE(check.Exact()) << "when opened: " << check;
    OpenFailing(gui_test::WriteCorruptFile(dir.Path("broken.jpg")));
    ASSERT_EQ(frame->pImage, nullptr);
    // No screen pixel where the picture was shows its pixel there.
    EXPECT_TRUE(gui_test::WaitFor([&] {
        check = gui_test::CheckPictureOnScreen(frame, small, origin);
        return check.checked > 0 && check.wrong == check.checked;
    })) << check.checked - check.wrong
        << " of " << check.checked << " screen pixels still show the old picture";
}

}  // namespace
