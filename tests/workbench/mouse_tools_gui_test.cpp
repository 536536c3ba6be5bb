// GUI tests of the mouse tools on the real main window under Xvfb. Here:
// polygon area measurement from right-clicks, and quick second clicks (which
// the toolkit reports as double clicks) for it and the edge follower; the
// edge follower and the edge tracer have files of their own.
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <wx/statusbr.h>
#include <wx/utils.h>

#include "imaging/image_processor.h"
#include "tests/support/gui_test.h"
#include "tests/workbench/mouse_tools_fixture.h"
#include "workbench/command_ids.h"
#include "workbench/main_frame.h"
#include "workbench/tools/edge_walk.h"

using gui_test::Utf8;
using namespace mouse_tools_test;

namespace {

// Twice the exact area of a polygon with integer vertices (the shoelace sum).
long long DoubleArea(const std::vector<wxPoint>& points)
{
    long long sum = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const wxPoint& p = points[i];
        const wxPoint& q = points[(i + 1) % points.size()];
        sum += static_cast<long long>(p.x) * q.y - static_cast<long long>(q.x) * p.y;
    }
    return std::llabs(sum);
}

// The window's status texts as each of its paints begins, before its own
// handler runs: what a click wrote before the repaint that followed it.
class StatusAtPaint {
public:
    explicit StatusAtPaint(wxFrame* frame) : frame_(frame)
    {
        frame_->Bind(wxEVT_PAINT, &StatusAtPaint::OnPaint, this);
    }
    ~StatusAtPaint() { frame_->Unbind(wxEVT_PAINT, &StatusAtPaint::OnPaint, this); }
    bool Saw(const std::string& field0, const std::string& field1) const
    {
        for (const auto& texts : seen_)
            if (texts.first == field0 && texts.second == field1)
                return true;
        return false;
    }

private:
    void OnPaint(wxPaintEvent& event)
    {
        seen_.emplace_back(Utf8(frame_->GetStatusBar()->GetStatusText(0)),
                           Utf8(frame_->GetStatusBar()->GetStatusText(1)));
        event.Skip();
    }
    wxFrame* frame_;
    std::vector<std::pair<std::string, std::string>> seen_;
};

// ---- polygon area ----------------------------------------------------------

class AreaToolTest : public MouseToolsTest {
protected:
    // Area mode on over a plain mid-gray picture that lies under every click.
    void SetUp() override
    {
        MouseToolsTest::SetUp();
        Show(Plain(200, 160, 128));  // drawn from (25, 45) to (224, 204)
        Run(ID_AREA_CALCULATION);
    }

    // Right-clicks the points in turn, each after the previous one is stored;
    // returns the status texts of the repaint after the last click.
    std::pair<std::string, std::string> Outline(const std::vector<wxPoint>& points)
    {
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const int stored = frame->areaindex;
            RightClick(points[i]);
            EXPECT_TRUE(gui_test::WaitFor([&] { return frame->areaindex == stored + 1; }))
                << "click " << i << " was not stored";
        }
        gui_test::PaintCounter paints(frame);
        RightClick(points.back());
        EXPECT_TRUE(gui_test::WaitFor([&] { return paints.Count() > 0; }));
        return {Field(0), Field(1)};
    }
};

TEST_F(AreaToolTest, ModeTogglesWithItsStatusTextAndClicksOutsideItOnlyReportThePosition)
{
    EXPECT_EQ(Field(1), "In Area");
    Run(ID_AREA_CALCULATION);
    EXPECT_EQ(Field(1), "Out of Area");
    EXPECT_FALSE(frame->bAreaCalculation);

    frame->SetStatusText("kept", 1);
    RightClick(wxPoint(70, 90));
    GUI_WAIT_FOR(Field(0) == "(70,90)");
    EXPECT_EQ(Field(1), "kept");
    EXPECT_EQ(frame->areaindex, 0);

    Run(ID_AREA_CALCULATION);
    EXPECT_EQ(Field(1), "In Area");
    RightClick(wxPoint(80, 100));
    GUI_WAIT_FOR(frame->areaindex == 1);
    EXPECT_EQ(frame->areaborder[0], wxPoint(80, 100)) << "stored where it was clicked";
    EXPECT_EQ(Field(1), "(80,100,9999)");
}

TEST_F(AreaToolTest, FourPointOutlineReportsEveryClickThenClosesWithDistanceAndArea)
{
    StatusAtPaint seen(frame);
    const struct {
        wxPoint click;
        const char* field1;
    } steps[] = {{{50, 50}, "(50,50,9999)"},
                 {{150, 50}, "(150,50,100)"},
                 {{150, 101}, "(150,101,112)"},
                 {{51, 52}, "(51,52,2)"}};
    for (const auto& step : steps) {
        RightClick(step.click);
        const std::string field0 = Utf8(wxString::Format("(%d,%d)", step.click.x, step.click.y));
        GUI_WAIT_FOR(seen.Saw(field0, step.field1));
    }
    GUI_WAIT_FOR(Field(1) == "The area is 2624");
    EXPECT_EQ(Field(0), "The distance is 2");
    // The closed outline, in the default pen, stays until the next repaint.
    EXPECT_EQ(PixelOnceItIs(100, 50, kBlack), Colour(kBlack));
    EXPECT_EQ(PixelOnceItIs(150, 75, kBlack), Colour(kBlack));
    EXPECT_EQ(frame->areaindex, 0);
    EXPECT_TRUE(frame->bleftDown);
    EXPECT_EQ(frame->pointNumber, 99);
    EXPECT_EQ(frame->dist, 9999.0);

    // Close pending: the next point is measured alone at the next repaint, and
    // that repaint no longer draws the old outline.
    RightClick(wxPoint(120, 150));
    GUI_WAIT_FOR(seen.Saw("(120,150)", "(120,150,9999)"));
    GUI_WAIT_FOR(Field(1) == "The area is 0");
    EXPECT_EQ(Field(0), "(120,150)");
    EXPECT_FALSE(frame->bleftDown);
    EXPECT_EQ(frame->areaindex, 0);
    const wxColour gray(128, 128, 128);
    EXPECT_EQ(PixelOnceItIs(100, 50, gray), Colour(gray));
    EXPECT_EQ(PixelOnceItIs(120, 150, gray), Colour(gray)) << "a lone point draws nothing";

    // The click after it starts a new polygon.
    RightClick(wxPoint(60, 120));
    GUI_WAIT_FOR(seen.Saw("(60,120)", "(60,120,9999)"));
    Settle();
    EXPECT_EQ(frame->areaindex, 1);
    EXPECT_EQ(Field(1), "(60,120,9999)");
}

TEST_F(AreaToolTest, ReversedOutlineHasTheSameArea)
{
    const auto texts = Outline({{51, 52}, {150, 101}, {150, 50}, {50, 50}});
    EXPECT_EQ(texts.first, "The distance is 2");
    EXPECT_EQ(texts.second, "The area is 2624");
}

TEST_F(AreaToolTest, ClosesOnlyStrictlyInsideFivePixels)
{
    // (63, 64) lies exactly 5 from (60, 60): the outline stays open.
    StatusAtPaint seen(frame);
    Outline({{60, 60}, {160, 60}, {63, 64}});
    EXPECT_TRUE(seen.Saw("(63,64)", "(63,64,5)"));
    EXPECT_EQ(Field(1), "(63,64,5)");
    EXPECT_EQ(frame->areaindex, 3);

    // 4 and 2 apart (4.47) closes, reporting the distance rounded down.
    const std::vector<wxPoint> outline = {{60, 60}, {160, 60}, {63, 64}, {64, 58}};
    const auto texts = Outline({outline.back()});
    EXPECT_EQ(texts.first, "The distance is 4");
    EXPECT_EQ(texts.second, Utf8(wxString::Format("The area is %lld", DoubleArea(outline) / 2)));
    EXPECT_EQ(frame->areaindex, 0);
}

TEST_F(AreaToolTest, OutlinePenIsCyanOverGreenOverRedAndResetsAtClose)
{
    const struct {
        std::vector<int> chosen;
        wxColour pen;
    } cases[] = {
        {{}, kBlack},
        {{ID_RED}, kRed},
        {{ID_GREEN}, kGreen},
        {{ID_CYAN, ID_RED}, kCyan},
        {{ID_RED, ID_GREEN}, kGreen},
        {{ID_GREEN, ID_CYAN, ID_RED}, kCyan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Colour(c.pen));
        RestartFrame();
        Show(Plain(200, 160, 128));
        Run(ID_AREA_CALCULATION);
        for (int id : c.chosen)
            Run(id);
        Outline({{40, 60}, {140, 60}, {140, 130}});
        // Middles of a horizontal and a vertical edge.
        EXPECT_EQ(PixelOnceItIs(90, 60, c.pen), Colour(c.pen));
        EXPECT_EQ(PixelOnceItIs(140, 95, c.pen), Colour(c.pen));
    }

    // The last case closes; the colours go with it.
    Outline({{43, 63}});
    EXPECT_FALSE(frame->bRed || frame->bGreen || frame->bCyan);
    Outline({{100, 180}});  // the pending close of a single point
    Outline({{40, 60}, {140, 60}});
    EXPECT_EQ(PixelOnceItIs(90, 60, kBlack), Colour(kBlack));
}

TEST_F(AreaToolTest, NinetyNineClicksCloseWithNinetyNineVertices)
{
    // A zigzag that never comes back within 5 pixels of its first point.
    std::vector<wxPoint> points = {{10, 20}};
    for (int i = 1; i < 99; ++i)
        points.emplace_back(20 + 2 * i, i % 2 == 0 ? 30 : 150 + i % 7);
    const auto texts = Outline(points);
    EXPECT_EQ(texts.second, Utf8(wxString::Format("The area is %lld", DoubleArea(points) / 2)));
    EXPECT_EQ(texts.first, "(216,30)") << "no distance reported";
    EXPECT_EQ(frame->areaindex, 0);
    EXPECT_TRUE(frame->bleftDown);
}

TEST_F(AreaToolTest, ClicksBeforeTheRepaintStopAtTheStoreCapacity)
{
    // On wxGTK every status text forces the pending repaint at once, so a
    // frozen window stands in for a repaint that comes late.
    frame->Freeze();
    std::vector<wxPoint> points;
    for (int i = 0; i < 100; ++i) {
        points.emplace_back(30 + i, 40 + (i * 37) % 150);
        gui_test::SendMousePress(frame, wxEVT_RIGHT_DOWN, points.back());
    }
    EXPECT_EQ(frame->areaindex, 99);
    EXPECT_EQ(Field(0), Utf8(wxString::Format("(%d,%d)", points[99].x, points[99].y)));
    const int dx = points[98].x - points[0].x, dy = points[98].y - points[0].y;
    EXPECT_EQ(Field(1), Utf8(wxString::Format("(%d,%d,%d)", points[98].x, points[98].y,
                                              int(std::sqrt(double(dx * dx + dy * dy))))));
    frame->Thaw();
    points.pop_back();
    GUI_WAIT_FOR(frame->areaindex == 0);
    EXPECT_EQ(Field(1), Utf8(wxString::Format("The area is %lld", DoubleArea(points) / 2)));
}

TEST_F(AreaToolTest, ClickWithoutImageIsRefusedAndStoresNothing)
{
    RestartFrame();
    Run(ID_AREA_CALCULATION);
    wxTEST_DIALOG(
        {
            RightClick(wxPoint(60, 40));
            EXPECT_TRUE(gui_test::WaitFor([&] { return Field(0) == "(60,40)"; }));
        },
        gui_test::NotLoadedBox(frame));
    EXPECT_EQ(frame->areaindex, 0);
    EXPECT_EQ(Field(1), "In Area");
}

// ---- quick second clicks -------------------------------------------------

// Double clicks that reach the frame: a second press soon after the first and
// close to it comes as one instead of a press.
class DoubleClicks {
public:
    explicit DoubleClicks(wxWindow* window) : window_(window)
    {
        window_->Bind(wxEVT_LEFT_DCLICK, &DoubleClicks::OnDoubleClick, this);
        window_->Bind(wxEVT_RIGHT_DCLICK, &DoubleClicks::OnDoubleClick, this);
    }
    ~DoubleClicks()
    {
        window_->Unbind(wxEVT_LEFT_DCLICK, &DoubleClicks::OnDoubleClick, this);
        window_->Unbind(wxEVT_RIGHT_DCLICK, &DoubleClicks::OnDoubleClick, this);
    }
    int Count() const { return count_; }

private:
    void OnDoubleClick(wxMouseEvent& event)
    {
        ++count_;
        event.Skip();  // the frame's own handler runs next
    }
    wxWindow* window_;
    int count_ = 0;
};

// The user's second click 100 ms after the first (the input's own timing).
constexpr int kQuickSecondClickMs = 100;
// How far from the first click the second one lands, within the toolkit's
// double-click distance (GTK: 5 pixels; Windows: less than half its 4 x 4 box).
#ifdef __WXMSW__
const wxPoint kQuickSecondClickOffset(1, 1), kQuickSecondClickBelow(0, 1);
#else
const wxPoint kQuickSecondClickOffset(3, 4), kQuickSecondClickBelow(0, 5);
#endif

TEST_F(AreaToolTest, AQuickSecondClickIsReportedAndStored)
{
    DoubleClicks doubleClicks(frame);
    // The pair comes after the outline's first point: so near it, a click
    // would close the outline.
    RightClick(wxPoint(100, 100));
    const wxPoint second = wxPoint(150, 150) + kQuickSecondClickOffset;
    RightClick(wxPoint(150, 150));
    wxMilliSleep(kQuickSecondClickMs);
    RightClick(second);
    GUI_WAIT_FOR(doubleClicks.Count() == 1);
    GUI_WAIT_FOR(frame->areaindex == 3);
    EXPECT_EQ(Field(0), wxString::Format("(%d,%d)", second.x, second.y).utf8_string());
    EXPECT_EQ(frame->areaborder[1], wxPoint(150, 150));
    EXPECT_EQ(frame->areaborder[2], second);
}

TEST_F(MouseToolsTest, AQuickSecondFollowerClickWalksToo)
{
    // Dark to bright rightward at x = 80: from a pixel of that column the
    // walk runs up it to the band.
    const wxImage step = GrayPicture(160, 120, [](int x, int) { return x < 80 ? 0 : 255; });
    std::vector<int> gray(160 * 120);
    wxImage2grayBuffer(&step, gray.data());
    const auto walk = [&](const wxPoint& from) {
        std::vector<wxPoint> path;
        for (const edge_walk::Pixel& p : edge_walk::WalkEdge(gray.data(), 160, 120, from.x, from.y))
            path.emplace_back(p.x, p.y);
        return path;
    };
    const wxPoint first(80, 55), second = first + kQuickSecondClickBelow;
    wxImage firstOnly = step.Copy();
    for (const wxPoint& p : walk(first))
        firstOnly.SetRGB(p.x, p.y, 255, 0, 0);
    wxImage both = firstOnly.Copy();
    for (const wxPoint& p : walk(second))
        both.SetRGB(p.x, p.y, 255, 0, 0);
    ASSERT_NE(gui_test::FindDifference(both, firstOnly, wxPoint(0, 0)), "")
        << "the second walk must draw pixels of its own";

    Show(step);
    Run(ID_EDGE_FOLLOWER);
    Settle();
    DoubleClicks doubleClicks(frame);
    Click(origin + first, wxMOUSE_BTN_LEFT);
    wxMilliSleep(kQuickSecondClickMs);
    Click(origin + second, wxMOUSE_BTN_LEFT);
    GUI_WAIT_FOR(doubleClicks.Count() == 1);
    EXPECT_EQ(gui_test::WaitUntilDrawn(frame, both, origin), "");
}

}  // namespace
