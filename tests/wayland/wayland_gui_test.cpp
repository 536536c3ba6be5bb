// The workbench under a Wayland compositor (weston's headless backend, started
// by run_under_weston.sh): the real MyFrame shown, a picture opened through
// File -> Open, the Sobel filter, an edge follower click, a picture larger
// than the output scrolled by the wheel and the window closed, each checked on
// the compositor's own screenshots. Nothing can synthesize input on Wayland:
// commands go to the frame as events, and the click and the wheel as mouse
// events it processes.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <wx/statusbr.h>
#include <wx/utils.h>

#include "imaging/image_processor.h"
#include "main_window/display.h"
#include "tests/support/gui_test.h"
#include "tests/support/main_window_fixture.h"
#include "tests/wayland/screen.h"
#include "workbench/command_ids.h"
#include "workbench/main_frame.h"
#include "workbench/tools/edge_walk.h"

namespace {

using gui_test::FindDifference;
using gui_test::Utf8;

// Screenshots are slow under the sanitizers; be patient.
constexpr int kScreenTimeoutMs = 15000;

// A bright ring on a dark ground, 160 x 120: its Sobel edges give the follower
// a long path. Each test's ring has its own level, so that a window an earlier
// test closed can never pass for this one's.
wxImage Ring()
{
    static int made = 0;
    const int ring = 230 - 9 * (made++ % 16);
    return gui_test::GrayPicture(160, 120, [ring](int x, int y) {
        const int r2 = (x - 80) * (x - 80) + (y - 60) * (y - 60);
        return r2 <= 30 * 30 ? ring : 30;
    });
}

// A picture whose pixel (x, y) is (x & 255, y & 255, the next four bits of x
// and of y): no two pixels within 4096 of each other in each direction look
// alike, so a part shown shifted by any amount differs.
wxImage PlacePicture(int w, int h)
{
    wxImage image(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetRGB(x, y, x & 255, y & 255, ((x >> 8) & 15) << 4 | ((y >> 8) & 15));
    return image;
}

std::string SizeOf(const wxImage& image)
{
    return std::to_string(image.GetWidth()) + " x " + std::to_string(image.GetHeight());
}

TEST(WaylandBackend, TheToolkitRunsOnWaylandWithoutAnXDisplay)
{
    EXPECT_EQ(wxGetDisplayInfo().type, wxDisplayWayland);
    wxString display;
    EXPECT_FALSE(wxGetEnv("DISPLAY", &display)) << Utf8(display);
}

std::string Describe(const wxRect& r)
{
    return Utf8(wxString::Format("(%d, %d) %d x %d", r.x, r.y, r.width, r.height));
}

class WaylandWorkbenchTest : public gui_test::MainWindowTest<MyFrame> {
protected:
    // The frame is shown and has painted, the picture is open and found on
    // the screen.
    void SetUp() override
    {
        ASSERT_FALSE(HasFailure()) << "the frame was never shown and painted";
        paints = std::make_unique<gui_test::PaintCounter>(frame);
        Open(gui_test::WriteImage(picture, dir.Path("ring.png"), wxBITMAP_TYPE_PNG));
        ASSERT_NE(frame->pImage, nullptr) << "File -> Open loaded nothing";
        ASSERT_EQ(SizeOf(*frame->pImage), SizeOf(picture));
        ASSERT_EQ(FindDifference(*frame->pImage, picture, wxPoint(0, 0)), "");
        GUI_WAIT_FOR(paints->Count() > 0);
        ASSERT_TRUE(gui_test::WaitFor(
            [&] {
                at = wayland_test::Find(Screen(), picture);
                return at != wxDefaultPosition;
            },
            kScreenTimeoutMs))
            << "the opened picture is nowhere on the screen " << screenError_;
    }

    void TearDown() override
    {
        paints.reset();
        MainWindowTest::TearDown();
    }

    wxImage Screen()
    {
        std::string error;
        wxImage screen = wayland_test::GrabScreen(error);
        if (!error.empty())
            screenError_ = "(" + error + ")";
        return screen;
    }

    // Empty once the screen shows want where the picture was found (or the
    // first difference at the timeout).
    std::string WaitUntilOnScreen(const wxImage& want)
    {
        std::string difference = "no screenshot";
        gui_test::WaitFor(
            [&] {
                const wxImage screen = Screen();
                if (screen.IsOk())
                    difference = FindDifference(screen, want, at);
                return screen.IsOk() && difference.empty();
            },
            kScreenTimeoutMs);
        return difference.empty() ? difference : difference + " " + screenError_;
    }

    // Runs a command and waits for the repaint it asks for.
    void Command(int id)
    {
        const int before = paints->Count();
        Run(id);
        EXPECT_TRUE(gui_test::WaitFor([&] { return paints->Count() > before; }))
            << "no repaint after command " << id;
    }

    std::unique_ptr<gui_test::PaintCounter> paints;
    const wxImage picture = Ring();
    wxPoint at;  // the picture's top-left corner on the screen

private:
    std::string screenError_;
};

TEST_F(WaylandWorkbenchTest, SobelShowsTheLibrarysResult)
{
    const wxImage want = gui_test::Apply(SobelEdge, picture);
    Command(ID_SOBEL);
    ASSERT_NE(frame->pImage, nullptr);
    ASSERT_EQ(SizeOf(*frame->pImage), SizeOf(want));
    EXPECT_EQ(FindDifference(*frame->pImage, want, wxPoint(0, 0)), "");
    EXPECT_EQ(WaitUntilOnScreen(want), "");
}

TEST_F(WaylandWorkbenchTest, EdgeFollowerClickPaintsItsPathUntilTheNextRepaint)
{
    const wxImage sobel = gui_test::Apply(SobelEdge, picture);
    Command(ID_SOBEL);
    // Command waits for the mode's repaint: a click while one is due draws nothing.
    Command(ID_EDGE_FOLLOWER);
    EXPECT_EQ(Utf8(frame->GetStatusBar()->GetStatusText(1)), "In Edge Follower");
    ASSERT_EQ(WaitUntilOnScreen(sobel), "");

    // The walk is the library's; here: all of it is painted where it belongs.
    const wxPoint start(110, 60);
    std::vector<int> gray(160 * 120);
    wxImage2grayBuffer(&sobel, gray.data());
    const std::vector<edge_walk::Pixel> path =
        edge_walk::WalkEdge(gray.data(), 160, 120, start.x, start.y);
    ASSERT_GE(path.size(), 20u) << "too short a path to show anything";
    wxImage want = sobel.Copy();
    for (const edge_walk::Pixel& p : path)
        want.SetRGB(p.x, p.y, 255, 0, 0);

    // The follower's own repaint covers no more than the path's box. A repaint
    // for any other cause (the compositor may ask for one at any time) that
    // merges into it, or comes before it is seen, rightly wipes the path: then
    // the click is made again.
    const wxPoint origin = main_window::DisplayOrigin(160, 120);
    wxRect pathBox(origin + wxPoint(path.front().x, path.front().y), wxSize(1, 1));
    for (const edge_walk::Pixel& p : path)
        pathBox.Union(wxRect(origin + wxPoint(p.x, p.y), wxSize(1, 1)));
    gui_test::PaintBoxes boxes(frame);
    std::string shown = "the follower's repaint never came alone";
    for (int click = 1; click <= 5; ++click) {
        const std::size_t first = boxes.Count();
        gui_test::SendMousePress(frame, wxEVT_LEFT_DOWN, origin + start);
        ASSERT_TRUE(gui_test::WaitFor([&] { return boxes.Count() > first; }))
            << "no repaint after click " << click;
        if (pathBox.Contains(boxes.At(first))) {
            shown = WaitUntilOnScreen(want);
            if (shown.empty() || boxes.Count() == first + 1)
                break;  // shown, or not shown though nothing else repainted
        }
        std::fprintf(stderr, "click %d: another repaint wiped the path; clicking again\n", click);
    }
    EXPECT_EQ(shown, "") << "the path of " << path.size() << " pixels, box " << Describe(pathBox);

    // Any other repaint (leaving the mode asks for one) wipes it.
    Command(ID_EDGE_FOLLOWER);
    EXPECT_EQ(WaitUntilOnScreen(sobel), "");
}

// A picture whose display area (1250 x 835) does not fit weston's 1024 x 768
// output, opened after the ring: the client area is no larger than the output
// and its view shows a part of the area. Where the window stands is the
// compositor's choice, and part of it may lie beyond the output: what of the
// view is on the output is judged.
class WaylandScrollTest : public WaylandWorkbenchTest {
protected:
    void SetUp() override
    {
        WaylandWorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        Open(gui_test::WriteImage(large, dir.Path("large.png"), wxBITMAP_TYPE_PNG));
        ASSERT_NE(frame->pImage, nullptr);
        ASSERT_EQ(SizeOf(*frame->pImage), SizeOf(large));
        view = main_window::ScrolledView::Of(frame);
        ASSERT_NE(view, nullptr);
        // The picture's top-left corner, drawn at origin while the view starts
        // at the area's, tells where the view is on the screen (at, from now on).
        const wxImage corner = large.GetSubImage(wxRect(0, 0, 16, 16));
        wxPoint cornerAt = wxDefaultPosition;
        ASSERT_TRUE(gui_test::WaitFor(
            [&] {
                cornerAt = wayland_test::Find(Screen(), corner);
                return cornerAt != wxDefaultPosition;
            },
            kScreenTimeoutMs))
            << "the large picture's top-left corner is nowhere on the screen";
        at = cornerAt - origin;
    }

    // What the view shows at start: the window's background, and the part of
    // the picture (or of shown, its filtered form) that meets it.
    wxImage ViewAt(const wxPoint& start, const wxImage& shown) const
    {
        const wxSize size = view->ViewRect().GetSize();
        wxImage want(size.x, size.y);
        const wxColour background = frame->GetBackgroundColour();
        want.SetRGB(wxRect(size), background.Red(), background.Green(), background.Blue());
        const wxRect part = wxRect(origin, shown.GetSize()).Intersect(wxRect(start, size));
        if (!part.IsEmpty())
            want.Paste(shown.GetSubImage(wxRect(part.GetTopLeft() - origin, part.GetSize())),
                       part.x - start.x, part.y - start.y);
        return want;
    }

    // One wheel notch as the toolkit delivers it: a positive rotation turns
    // up (a horizontal wheel: right).
    void Wheel(int rotation, wxMouseWheelAxis axis, bool shift = false)
    {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetEventObject(frame);
        const wxSize middle = view->ViewRect().GetSize() / 2;
        wheel.SetPosition(wxPoint(middle.x, middle.y));
        wheel.m_wheelRotation = rotation;
        wheel.m_wheelDelta = 120;
        wheel.m_wheelAxis = axis;
        wheel.SetShiftDown(shift);
        frame->GetEventHandler()->ProcessEvent(wheel);
    }

    const wxImage large = PlacePicture(1000, 660);
    const wxPoint origin = main_window::DisplayOrigin(1000, 660);
    const wxSize area = main_window::DisplayClientSize(1000, 660);
    main_window::ScrolledView* view = nullptr;
};

TEST_F(WaylandScrollTest, TheWheelShowsTheScrolledPartAndSobelKeepsIt)
{
    const wxImage screen = Screen();
    ASSERT_TRUE(screen.IsOk());
    EXPECT_TRUE(view->Scrolls());
    // Where the window stands is the compositor's choice; its size is ours.
    EXPECT_LE(frame->GetClientSize().x, screen.GetWidth());
    EXPECT_LE(frame->GetClientSize().y, screen.GetHeight());
    EXPECT_EQ(view->ViewStart(), wxPoint(0, 0));
    EXPECT_EQ(WaitUntilOnScreen(ViewAt(wxPoint(0, 0), large)), "");

    // Two notches down, one of a horizontal wheel to the right and one down
    // with Shift (sideways), each one line of the view's extent in its direction.
    const wxSize size = view->ViewRect().GetSize();
    const wxPoint scrolled(2 * main_window::LineStep(size.x), 2 * main_window::LineStep(size.y));
    ASSERT_LE(scrolled.x + size.x, area.x) << "the view would reach the area's end";
    ASSERT_LE(scrolled.y + size.y, area.y) << "the view would reach the area's end";
    Wheel(-120, wxMOUSE_WHEEL_VERTICAL);
    Wheel(-120, wxMOUSE_WHEEL_VERTICAL);
    Wheel(120, wxMOUSE_WHEEL_HORIZONTAL);
    Wheel(-120, wxMOUSE_WHEEL_VERTICAL, /*shift=*/true);
    EXPECT_EQ(view->ViewStart(), scrolled);
    EXPECT_EQ(WaitUntilOnScreen(ViewAt(scrolled, large)), "");

    const wxImage sobel = gui_test::Apply(SobelEdge, large);
    Command(ID_SOBEL);
    EXPECT_EQ(view->ViewStart(), scrolled);
    EXPECT_EQ(WaitUntilOnScreen(ViewAt(scrolled, sobel)), "");
}

TEST_F(WaylandWorkbenchTest, CloseTakesTheWindowOffTheScreen)
{
    paints.reset();
    EXPECT_TRUE(frame->Close(true));
    GUI_WAIT_FOR(wxTopLevelWindows.Find(frame) == nullptr);
    frame = nullptr;
    EXPECT_TRUE(gui_test::WaitFor(
        [&] {
            const wxImage screen = Screen();
            return screen.IsOk() && wayland_test::Find(screen, picture) == wxDefaultPosition;
        },
        kScreenTimeoutMs))
        << "the picture is still on the screen";
}

}  // namespace
