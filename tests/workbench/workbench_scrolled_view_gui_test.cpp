// The workbench's tools on a picture larger than the screen, on the desktops
// users run: clicks land on the picture pixel under the pointer wherever the
// view is, the edge follower draws its path there and keeps it as the view
// moves, the threshold preview stays on show as the view moves, and the edge
// tracer's result windows scroll to their far corner. Read from the X
// server's screen, with real input. (The main window's picture and its
// inputs: ../support/scrolled_view_gui_test.cpp.)
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/slider.h>
#include <wx/statusbr.h>

#include "imaging/image_processor.h"
#include "main_window/display.h"
#include "tests/support/desktop_screen.h"
#include "tests/support/scrolled_view_fixture.h"
#include "workbench/command_ids.h"
#include "workbench/main_frame.h"
#include "workbench/result_frame.h"
#include "workbench/slider_frame.h"
#include "workbench/tools/edge_walk.h"

namespace {

using gui_test::ScreenCheck;
using gui_test::Utf8;

std::string Describe(const wxPoint& p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

class WorkbenchScrollTest : public gui_test::ScrolledWindowTest<MyFrame> {
protected:
    ScreenCheck Seen(const wxImage& shown)
    {
        return gui_test::WaitUntilViewOnScreen(frame, shown, origin);
    }
    std::string Field(int i) const { return Utf8(frame->GetStatusBar()->GetStatusText(i)); }
    // Moves the view to start and waits until the screen shows it there.
    void ScrollTo(const wxPoint& start, const wxImage& shown)
    {
        view->ScrollTo(start);
        ASSERT_EQ(Describe(view->ViewStart()), Describe(start));
        const ScreenCheck check = Seen(shown);
        ASSERT_TRUE(check.Exact()) << "at view start " << Describe(start) << ": " << check;
    }
    // Where picture pixel p is in the client area now.
    wxPoint ClientOf(const wxPoint& p) const { return origin + p - view->ViewStart(); }
};

TEST_F(WorkbenchScrollTest, RightClickReportsTheAreaPositionOfThePixelUnderThePointer)
{
    ASSERT_NO_FATAL_FAILURE(OpenLarge(gui_test::CoordinatePicture(4000, 3000)));
    const wxPoint last = LastStart();
    const wxSize shown = view->ViewRect().GetSize();
    const wxPoint middle = wxPoint(last.x / 2, last.y / 2);
    const struct {
        const char* where;
        wxPoint start;  // of the view
        wxPoint pixel;  // of the picture
    } cases[] = {
        {"top-left", {0, 0}, {0, 0}},
        {"middle", middle, middle + wxPoint(shown.x / 2, shown.y / 2) - origin},
        {"bottom-right", last, {3999, 2999}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_NO_FATAL_FAILURE(ScrollTo(c.start, picture));
        const wxPoint client = ClientOf(c.pixel);
        ASSERT_TRUE(wxRect(shown).Contains(client)) << "pixel " << Describe(c.pixel);
        gui_test::XClickAt(frame, client, 3);
        const wxPoint inArea = origin + c.pixel;
        const std::string want = Utf8(wxString::Format("(%d,%d)", inArea.x, inArea.y));
        gui_test::WaitFor([&] { return Field(0) == want; });
        EXPECT_EQ(Field(0), want) << "right-click on pixel " << Describe(c.pixel);
    }
}

// Repaints of the window that drew it anew, not only put back what it showed:
// each wipes the follower's paths.
class FullRepaints {
public:
    explicit FullRepaints(wxWindow* window) : window_(window)
    {
        window_->Bind(wxEVT_PAINT, &FullRepaints::OnPaint, this);
    }
    ~FullRepaints() { window_->Unbind(wxEVT_PAINT, &FullRepaints::OnPaint, this); }
    int Count() const { return count_; }

private:
    void OnPaint(wxPaintEvent& event)
    {
        // The view, the window's first handler, has judged this paint already.
        count_ += !main_window::ScrolledView::Of(window_)->PaintsAsShown();
        event.Skip();
    }
    wxWindow* window_;
    int count_ = 0;
};

// What the screen shows of want in frame's view once it is exact, or once
// more than `allowed` repaints anew have come, which may have wiped it.
ScreenCheck SeenUnlessRepainted(wxWindow* frame, const wxImage& want, const wxPoint& origin,
                                const FullRepaints& repaints, int allowed)
{
    ScreenCheck check;
    gui_test::WaitFor(
        [&] {
            check = gui_test::CheckViewOnScreen(frame, want, origin);
            return check.Exact() || repaints.Count() > allowed;
        },
        10000);
    return check;
}

TEST_F(WorkbenchScrollTest, FollowerPathIsDrawnUnderThePointerAndKeptAsTheViewMoves)
{
    // A bright disc 1400 pixels across on a dark picture: the walk from its
    // right-hand edge goes round it, taller than the view.
    constexpr int kCx = 2800, kCy = 1900, kR = 700;
    const wxImage disc = gui_test::GrayPicture(4000, 3000, [](int x, int y) {
        return (x - kCx) * (x - kCx) + (y - kCy) * (y - kCy) <= kR * kR ? 220 : 30;
    });
    ASSERT_NO_FATAL_FAILURE(OpenLarge(disc));
    FullRepaints repaints(frame);
    Run(ID_EDGE_FOLLOWER);
    // A click is drawn only once the mode's repaint is over.
    const int toggled = repaints.Count();
    GUI_WAIT_FOR(repaints.Count() > toggled);
    const wxPoint start(kCx + kR, kCy);
    std::vector<int> gray(static_cast<size_t>(4000) * 3000);
    wxImage2grayBuffer(&disc, gray.data());
    const std::vector<edge_walk::Pixel> path =
        edge_walk::WalkEdge(gray.data(), 4000, 3000, start.x, start.y);
    int top = 3000, bottom = 0;
    for (const edge_walk::Pixel& p : path)
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    const wxSize shown = view->ViewRect().GetSize();
    ASSERT_GT(bottom - top, shown.y) << "the path must reach beyond the view";
    wxImage drawn = disc.Copy();
    for (const edge_walk::Pixel& p : path)
        drawn.SetRGB(p.x, p.y, 255, 0, 0);

    // The disc's middle rows in view, the click three quarters across it.
    const wxPoint clickedAt = origin + start - wxPoint(shown.x * 3 / 4, shown.y / 2);
    const int page = main_window::PageStep(shown.y);
    std::string shownAfter = "never clicked";
    // Anything that repaints the window anew (an expose from the X server)
    // rightly wipes the path; then the click is made again.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_NO_FATAL_FAILURE(ScrollTo(clickedAt, disc));
        ASSERT_TRUE(wxRect(shown).Contains(ClientOf(start)));
        const int before = repaints.Count();
        gui_test::XClickAt(frame, ClientOf(start), 1);
        ScreenCheck check = SeenUnlessRepainted(frame, drawn, origin, repaints, before);
        shownAfter = check.Exact() ? "" : "the click: " + std::string(check.first);
        // The path's other parts come into view above and below.
        for (const int dy : {-page, 2 * page}) {
            if (!shownAfter.empty())
                break;
            view->ScrollTo(view->ViewStart() + wxPoint(0, dy));
            check = SeenUnlessRepainted(frame, drawn, origin, repaints, before);
            if (!check.Exact())
                shownAfter = "at view start " + Describe(view->ViewStart()) + ": " + check.first;
        }
        if (shownAfter.empty() || repaints.Count() == before)
            break;
        std::fprintf(stderr, "attempt %d: a repaint wiped the path; clicking again\n", attempt);
    }
    EXPECT_EQ(shownAfter, "") << "the path of " << path.size() << " pixels from "
                              << Describe(start);
}

TEST_F(WorkbenchScrollTest, ThresholdPreviewStaysOnShowAsTheViewMoves)
{
    ASSERT_NO_FATAL_FAILURE(OpenLarge(gui_test::MakePattern(4000, 3000, 11)));
    Run(ID_BINARY);
    ASSERT_NE(frame->slider, nullptr);
    frame->sliderFrame->Hide();  // it would cover part of the view
    ASSERT_TRUE(Seen(picture).Exact()) << "the picture where the slider window was";
    const wxImage preview =
        gui_test::Apply([](wxImage* image) { return Binary(image, 100); }, picture);
    const wxSize shown = view->ViewRect().GetSize();
    FullRepaints repaints(frame);
    std::string kept = "never shown";
    // The preview is drawn once: any repaint for another cause (the focus
    // coming back from the slider window repaints the whole window) rightly
    // shows the picture again; then the slider is moved again.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // The slider's own repaint draws the preview.
        const int drawn = repaints.Count() + 1;
        gui_test::MoveSlider(frame->slider, 100);
        ScreenCheck check = SeenUnlessRepainted(frame, preview, origin, repaints, drawn);
        kept = check.Exact() ? "" : "before the view moves: " + check.first;
        if (kept.empty()) {
            const wxPoint from = view->ViewStart();
            gui_test::WheelNotch(frame, wxPoint(shown.x / 2, shown.y / 2), 5);
            ASSERT_NE(gui_test::ViewStartOnceMovedFrom(frame, from), from);
            check = SeenUnlessRepainted(frame, preview, origin, repaints, drawn);
            kept = check.Exact() ? "" : "after a wheel notch: " + check.first;
        }
        if (kept.empty() || repaints.Count() <= drawn)
            break;
        std::fprintf(stderr,
                     "attempt %d: a repaint put the picture back; moving the slider again\n",
                     attempt);
    }
    EXPECT_EQ(kept, "");
}

TEST_F(WorkbenchScrollTest, EdgeStrengthWindowScrollsToItsBottomRight)
{
    ASSERT_NO_FATAL_FAILURE(OpenLarge(gui_test::MakePattern(4000, 3000, 5)));
    Run(ID_EDGE_TRACER);
    YMFrame* strength = nullptr;
    std::vector<wxWindow*> others;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* result = dynamic_cast<YMFrame*>(window);
        if (result != nullptr && result->GetTitle() == "edge strength")
            strength = result;
        else
            others.push_back(window);
    }
    ASSERT_NE(strength, nullptr);
    ASSERT_NE(frame->pImage2, nullptr);
    const wxImage map = *frame->pImage2;
    for (wxWindow* other : others)
        other->Hide();  // the one window on show, uncovered
    ASSERT_TRUE(gui_test::FocusWindow(strength));
    ASSERT_NO_FATAL_FAILURE(gui_test::ExpectSettledAsScrolling(strength));

    // The window's area is the map itself.
    const main_window::ScrolledView* mapView = main_window::ScrolledView::Of(strength);
    EXPECT_EQ(mapView->ViewStart(), wxPoint(0, 0));
    ScreenCheck check = gui_test::WaitUntilViewOnScreen(strength, map, wxPoint(0, 0));
    EXPECT_TRUE(check.Exact()) << "when opened: " << check;
    EXPECT_TRUE(check.shown.Contains(wxPoint(0, 0)));

    const wxSize end = map.GetSize() - mapView->ViewRect().GetSize();
    gui_test::PressKey(WXK_END);
    GUI_WAIT_FOR(mapView->ViewStart().y == end.y);
    // Right, a line at a time, to the right-hand end.
    for (int presses = 0; mapView->ViewStart().x != end.x && presses < 100; ++presses) {
        const wxPoint from = mapView->ViewStart();
        gui_test::PressKey(WXK_RIGHT);
        ASSERT_NE(gui_test::ViewStartOnceMovedFrom(strength, from), from)
            << "Right did not move the view from " << Describe(from);
    }
    EXPECT_EQ(mapView->ViewRect().GetBottomRight(), wxPoint(3999, 2999));
    check = gui_test::WaitUntilViewOnScreen(strength, map, wxPoint(0, 0));
    EXPECT_TRUE(check.Exact()) << "at the bottom-right: " << check;
    EXPECT_TRUE(check.shown.Contains(wxPoint(3999, 2999))) << "the last pixel is not on show";
}

// A wheel notch handled while a repaint asked for a new drawing is still
// pending: once that repaint is done, later scrolls only show again what was
// shown (they keep the follower's paths and the threshold preview).
TEST_F(WorkbenchScrollTest, AScrollBeforeAPendingRepaintLeavesLaterScrollsAsShown)
{
    ASSERT_NO_FATAL_FAILURE(OpenLarge(gui_test::MakePattern(4000, 3000, 3)));
    const wxSize shown = view->ViewRect().GetSize();
    const wxPoint middle(shown.x / 2, shown.y / 2);
    FullRepaints repaints(frame);
    // The notch is on its way when the mode asks for its repaint: the
    // toolkit hands on input before it paints.
    gui_test::WheelNotch(frame, middle, 5);
    Run(ID_EDGE_FOLLOWER);
    ASSERT_NE(gui_test::ViewStartOnceMovedFrom(frame, wxPoint(0, 0)), wxPoint(0, 0));
    GUI_WAIT_FOR(repaints.Count() > 0);
    ASSERT_TRUE(Seen(picture).Exact());
    const int before = repaints.Count();
    for (int i = 0; i < 3; ++i) {
        const wxPoint from = view->ViewStart();
        gui_test::WheelNotch(frame, middle, 5);
        ASSERT_NE(gui_test::ViewStartOnceMovedFrom(frame, from), from);
        ASSERT_TRUE(Seen(picture).Exact());
    }
    EXPECT_EQ(repaints.Count(), before) << "a plain scroll repainted the window in full";
}

}  // namespace
