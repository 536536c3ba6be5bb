// The workbench under a Wayland compositor (weston's headless backend, started
// by run_under_weston.sh): the real MyFrame shown, a picture opened through
// File -> Open, the Sobel filter, an edge follower click and the window
// closed, each checked on the compositor's own screenshots. Nothing can
// synthesize input on Wayland: commands go to the frame as events and the click
// as a mouse event it processes.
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
