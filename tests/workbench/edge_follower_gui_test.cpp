// GUI tests of the edge follower: real left-clicks on the main window and the
// red points read back from it.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "imaging/image_processor.h"
#include "tests/support/gui_test.h"
#include "tests/workbench/mouse_tools_fixture.h"
#include "workbench/command_ids.h"
#include "workbench/main_frame.h"
#include "workbench/tools/edge_walk.h"

using namespace mouse_tools_test;

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The pixels of column x from fromY to toY.
Pixels Column(int x, int fromY, int toY)
{
    Pixels pixels;
    for (int y = std::min(fromY, toY); y <= std::max(fromY, toY); ++y)
        pixels.insert({x, y});
    return pixels;
}

Pixels operator+(Pixels a, const Pixels& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

std::string Describe(const Pixels& pixels)
{
    std::string text;
    for (const auto& p : pixels)
        text += "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
    return text.empty() ? "none" : text;
}

class EdgeFollowerTest : public MouseToolsTest {
protected:
    void SetUp() override
    {
        MouseToolsTest::SetUp();
        frame->Bind(wxEVT_LEFT_DOWN, &EdgeFollowerTest::CountPress, this);
    }
    void TearDown() override
    {
        frame->Unbind(wxEVT_LEFT_DOWN, &EdgeFollowerTest::CountPress, this);
        MouseToolsTest::TearDown();
    }

    // Left-clicks the window where image pixel (x, y) is shown and waits until
    // the frame has handled the press.
    void ClickPixel(int x, int y)
    {
        const int handled = presses_;
        Click(origin + wxPoint(x, y), wxMOUSE_BTN_LEFT);
        EXPECT_TRUE(gui_test::WaitFor([&] { return presses_ > handled; }))
            << "the press at pixel (" << x << ", " << y << ") never arrived";
    }

    // Empty once the window shows picture with exactly the pixels of path in
    // pure red (or the first difference at the timeout).
    std::string DrawnOver(const wxImage& picture, const Pixels& path)
    {
        wxImage want = picture.Copy();
        for (const auto& p : path)
            want.SetRGB(p.first, p.second, 255, 0, 0);
        return gui_test::WaitUntilDrawn(frame, want, origin);
    }

    // The window's pure red points, as image pixels.
    Pixels RedPixels()
    {
        Pixels red;
        const wxImage grab = gui_test::GrabClient(frame);
        for (int y = 0; y < grab.GetHeight(); ++y)
            for (int x = 0; x < grab.GetWidth(); ++x)
                if (grab.GetRed(x, y) == 255 && grab.GetGreen(x, y) == 0 && grab.GetBlue(x, y) == 0)
                    red.insert({x - origin.x, y - origin.y});
        return red;
    }

private:
    void CountPress(wxMouseEvent& event)
    {
        ++presses_;
        event.Skip();  // the frame's own handler runs next
    }
    int presses_ = 0;
};

// The path of a walk from (x, y) on picture.
Pixels WalkOf(const wxImage& picture, int x, int y)
{
    std::vector<int> gray(static_cast<size_t>(picture.GetWidth()) * picture.GetHeight());
    wxImage2grayBuffer(&picture, gray.data());
    Pixels path;
    for (const edge_walk::Pixel& p :
         edge_walk::WalkEdge(gray.data(), picture.GetWidth(), picture.GetHeight(), x, y))
        path.insert({p.x, p.y});
    return path;
}

// 160 x 120, columns x < 80 at `left` and the others at `right`.
wxImage VerticalStep(int left, int right)
{
    return GrayPicture(160, 120, [=](int x, int) { return x < 80 ? left : right; });
}

TEST_F(EdgeFollowerTest, ModeTogglesAndItsRepaintWipesThePath)
{
    const wxImage step = VerticalStep(0, 255);
    Show(step);
    Run(ID_EDGE_FOLLOWER);
    EXPECT_EQ(Field(1), "In Edge Follower");
    Settle();
    ClickPixel(80, 60);
    EXPECT_EQ(DrawnOver(step, Column(80, 60, 2)), "");

    Run(ID_EDGE_FOLLOWER);
    EXPECT_EQ(Field(1), "Out of Edge Follower");
    EXPECT_EQ(DrawnOver(step, {}), "");
    Settle();
    ClickPixel(79, 40);
    ASSERT_TRUE(gui_test::WaitForNextFrame(frame));
    EXPECT_EQ(Describe(RedPixels()), "none") << "mode off: the click draws nothing";
}

TEST_F(EdgeFollowerTest, RunsAlongAStepToTheBandDrawingEachPixelWhereItIsShown)
{
    // Dark to bright rightward the edge points up; mirrored, down to h - 3.
    const struct {
        int left, right;
        wxPoint start;
        Pixels path;
    } cases[] = {
        {0, 255, {80, 60}, Column(80, 60, 2)},
        {0, 255, {79, 75}, Column(79, 75, 2)},
        {255, 0, {80, 45}, Column(80, 45, 117)},
    };
    Run(ID_EDGE_FOLLOWER);
    for (const auto& c : cases) {
        const wxImage step = VerticalStep(c.left, c.right);
        Show(step);
        ClickPixel(c.start.x, c.start.y);
        EXPECT_EQ(DrawnOver(step, c.path), "")
            << c.left << "|" << c.right << " from (" << c.start.x << ", " << c.start.y << ")";
    }
}

TEST_F(EdgeFollowerTest, EqualCostsGoToTheLaterNeighbour)
{
    // A dark band three columns wide around x = 80: from its flat centre the
    // edges at 79 and 81 cost the same, and the later, (81, 61), wins.
    const wxImage band =
        GrayPicture(160, 120, [](int x, int) { return std::abs(x - 80) >= 2 ? 255 : 0; });
    Show(band);
    Run(ID_EDGE_FOLLOWER);
    Settle();
    ClickPixel(80, 60);
    Pixels want = Column(81, 61, 2);
    want.insert({80, 60});
    EXPECT_EQ(DrawnOver(band, want), "");
}

TEST_F(EdgeFollowerTest, FollowsARingUntilItComesBack)
{
    const wxImage ring = GrayPicture(160, 120, [](int x, int y) {
        const int r2 = (x - 80) * (x - 80) + (y - 60) * (y - 60);
        return r2 <= 30 * 30 ? 220 : 30;
    });
    Show(ring);
    Run(ID_EDGE_FOLLOWER);
    Settle();
    ClickPixel(110, 60);

    // Where the walk goes is the walk's own business (tested on its own);
    // here: all of it is drawn, in place, and it went round.
    std::vector<int> gray(160 * 120);
    wxImage2grayBuffer(&ring, gray.data());
    Pixels want;
    for (const edge_walk::Pixel& p : edge_walk::WalkEdge(gray.data(), 160, 120, 110, 60))
        want.insert({p.x, p.y});
    EXPECT_EQ(DrawnOver(ring, want), "");
    EXPECT_GT(want.size(), 150u);
    int west = 999, east = 0, north = 999, south = 0;
    for (const auto& p : want) {
        west = std::min(west, p.first), east = std::max(east, p.first);
        north = std::min(north, p.second), south = std::max(south, p.second);
    }
    EXPECT_LE(west, 52);
    EXPECT_GE(east, 108);
    EXPECT_LE(north, 32);
    EXPECT_GE(south, 88);
}

TEST_F(EdgeFollowerTest, ClicksOutsideTheBandOrTheImageStartNoWalk)
{
    const wxImage flat = Plain(160, 120, 128);
    Show(flat);
    Run(ID_EDGE_FOLLOWER);
    Settle();
    // Left of the band, below it, and beside, above and right of the image.
    const wxPoint starts[] = {{1, 60}, {60, 118}, {-5, 70}, {90, -3}, {165, 50}};
    for (const wxPoint& start : starts) {
        ClickPixel(start.x, start.y);
        ASSERT_TRUE(gui_test::WaitForNextFrame(frame));
        EXPECT_EQ(Describe(RedPixels()), "none") << start.x << "," << start.y;
    }
    // The corner of the band is the first pixel; on a flat picture the walk
    // goes straight down.
    ClickPixel(2, 2);
    EXPECT_EQ(DrawnOver(flat, Column(2, 2, 117)), "");
}

TEST_F(EdgeFollowerTest, WalksTheImageOnShowNotTheThresholdPreview)
{
    // The step goes up; on the flat preview the walk would go down.
    Show(VerticalStep(0, 255));
    Run(ID_EDGE_FOLLOWER);
    Settle();
    const wxImage flat = Plain(160, 120, 90);
    frame->bImage = new wxImage(flat);
    frame->bBin = true;
    frame->Refresh(true);
    ASSERT_EQ(gui_test::WaitUntilDrawn(frame, flat, origin), "");
    Settle();
    ClickPixel(80, 60);
    EXPECT_EQ(DrawnOver(flat, Column(80, 60, 2)), "");
}

TEST_F(EdgeFollowerTest, AClickChangesNoPixelButThoseOfItsPath)
{
    // A bright disc with a dark square inside: the disc's path runs round a
    // box that holds the square's path. What may be on screen when the user
    // clicks stays there: an earlier path, after a partial repaint (an
    // expose) that a later repaint would not know of, and a threshold preview.
    const wxImage picture = GrayPicture(160, 120, [](int x, int y) {
        if (std::abs(x - 80) <= 6 && std::abs(y - 60) <= 6)
            return 30;
        return (x - 80) * (x - 80) + (y - 60) * (y - 60) <= 30 * 30 ? 220 : 30;
    });
    Show(picture);
    Run(ID_EDGE_FOLLOWER);
    Settle();
    const Pixels square = WalkOf(picture, 74, 60);
    const Pixels disc = WalkOf(picture, 110, 60);
    ASSERT_GT(disc.size(), 150u);
    ClickPixel(74, 60);
    ASSERT_EQ(DrawnOver(picture, square), "");
    // wxMSW repaints in the frame's own client area, whose top the toolbar covers.
    const wxRect exposed(origin + wxPoint(2, 2) + frame->GetClientAreaOrigin(), wxSize(20, 20));
    frame->wxWindow::Refresh(false, &exposed);  // as the X server asks
    ASSERT_TRUE(gui_test::WaitForNextFrame(frame));
    ClickPixel(110, 60);
    EXPECT_EQ(DrawnOver(picture, square + disc), "") << "the earlier path must stay";

    const wxImage flat = Plain(160, 120, 90);
    frame->bImage = new wxImage(flat);
    frame->bBin = true;
    frame->Refresh(true);
    ASSERT_EQ(gui_test::WaitUntilDrawn(frame, flat, origin), "");
    frame->wxWindow::Refresh(false, &exposed);
    ASSERT_TRUE(gui_test::WaitForNextFrame(frame));
    // Elsewhere on the disc: a second click on the same spot would be a
    // double click.
    const Pixels otherSide = WalkOf(picture, 50, 60);
    ASSERT_GT(otherSide.size(), 150u);
    ClickPixel(50, 60);
    wxImage seen = flat.Copy();
    seen.Paste(picture.GetSubImage(wxRect(2, 2, 20, 20)), 2, 2);  // the expose drew the picture
    EXPECT_EQ(DrawnOver(seen, otherSide), "") << "the preview must stay";
}

TEST_F(EdgeFollowerTest, ClickWithoutImageIsReported)
{
    Run(ID_EDGE_FOLLOWER);
    Settle();
    wxTEST_DIALOG(ClickPixel(40, 30), gui_test::NotLoadedBox(frame));
    EXPECT_EQ(Describe(RedPixels()), "none");
}

}  // namespace
