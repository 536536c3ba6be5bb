// How much of a display area a window shows and where its view may stand,
// without a display: fitting areas keep the display rule's client size; larger
// ones fill what the work area gives, with the bars that the area needs.
#include <gtest/gtest.h>

#include "main_window/view_layout.h"

namespace {

using main_window::FitArea;
using main_window::ViewLayout;

const wxSize kBars(14, 14);

struct FitCase {
    const char* what;
    wxSize area, maxClient;
    wxSize client, view;
    bool horizontal, vertical;
};

TEST(FitArea, ClientAndViewForEachArea)
{
    const FitCase cases[] = {
        {"fits", {800, 610}, {1920, 991}, {800, 610}, {800, 610}, false, false},
        {"fits exactly", {1920, 991}, {1920, 991}, {1920, 991}, {1920, 991}, false, false},
        {"a 1 x 1 picture", {1, 11}, {1920, 991}, {1, 11}, {1, 11}, false, false},
        {"too tall only", {1000, 3760}, {1920, 991}, {1014, 991}, {1000, 991}, false, true},
        {"too wide only", {5000, 500}, {1920, 991}, {1920, 514}, {1920, 500}, true, false},
        {"both", {5000, 3760}, {1920, 991}, {1920, 991}, {1906, 977}, true, true},
        // Fits, but not beside the bar the other direction needs.
        {"tall, and too wide for the bar",
         {1910, 3760},
         {1920, 991},
         {1920, 991},
         {1906, 977},
         true,
         true},
        {"wide, and too tall for the bar",
         {5000, 985},
         {1920, 991},
         {1920, 991},
         {1906, 977},
         true,
         true},
        {"a work area smaller than the bars", {500, 500}, {10, 10}, {15, 15}, {1, 1}, true, true},
    };
    for (const FitCase& c : cases) {
        const ViewLayout layout = FitArea(c.area, c.maxClient, kBars);
        EXPECT_EQ(layout.client, c.client) << c.what;
        EXPECT_EQ(layout.view, c.view) << c.what;
        EXPECT_EQ(layout.horizontal, c.horizontal) << c.what;
        EXPECT_EQ(layout.vertical, c.vertical) << c.what;
        EXPECT_EQ(layout.Scrolls(), c.horizontal || c.vertical) << c.what;
    }
}

TEST(FitArea, TheViewNeverExceedsTheAreaNorTheClientTheMaximum)
{
    for (int w = 1; w < 60; w += 7)
        for (int h = 1; h < 60; h += 5) {
            const wxSize area(w, h);
            const ViewLayout layout = FitArea(area, wxSize(40, 30), wxSize(6, 4));
            EXPECT_LE(layout.view.x, w);
            EXPECT_LE(layout.view.y, h);
            EXPECT_LE(layout.client.x, 40);
            EXPECT_LE(layout.client.y, 30);
            // A bar where, and only where, the view is short of the area.
            EXPECT_EQ(layout.horizontal, layout.view.x < w) << w << " x " << h;
            EXPECT_EQ(layout.vertical, layout.view.y < h) << w << " x " << h;
        }
}

TEST(ClampViewStart, KeepsTheViewWithinTheArea)
{
    const wxSize area(5000, 3760), view(1906, 977);
    EXPECT_EQ(main_window::ClampViewStart({100, 200}, area, view), wxPoint(100, 200));
    EXPECT_EQ(main_window::ClampViewStart({-5, -1}, area, view), wxPoint(0, 0));
    EXPECT_EQ(main_window::ClampViewStart({9999, 9999}, area, view), wxPoint(3094, 2783));
    // A view as large as the area stands at its top-left.
    EXPECT_EQ(main_window::ClampViewStart({7, 7}, view, view), wxPoint(0, 0));
}

TEST(ScrollSteps, LineAndPage)
{
    EXPECT_EQ(main_window::LineStep(1000), 99);  // pow(1000, 2/3) in floating point
    EXPECT_EQ(main_window::LineStep(977), 98);
    EXPECT_EQ(main_window::LineStep(1), 1);
    EXPECT_EQ(main_window::LineStep(0), 1);
    EXPECT_EQ(main_window::PageStep(977), 879);
    EXPECT_EQ(main_window::PageStep(1), 1);
}

TEST(PlaceWithin, MovesAWindowTheLeastOntoTheWorkArea)
{
    const wxRect work(0, 27, 1920, 1053);  // below a top panel
    EXPECT_EQ(main_window::PlaceWithin({50, 50}, {800, 600}, work), wxPoint(50, 50));
    EXPECT_EQ(main_window::PlaceWithin({50, 50}, {1920, 1053}, work), wxPoint(0, 27));
    EXPECT_EQ(main_window::PlaceWithin({1500, 900}, {800, 600}, work), wxPoint(1120, 480));
    EXPECT_EQ(main_window::PlaceWithin({-300, 0}, {800, 600}, work), wxPoint(0, 27));
    // Larger than the work area: its top-left corner on it.
    EXPECT_EQ(main_window::PlaceWithin({400, 400}, {3000, 2000}, work), wxPoint(0, 27));
}

}  // namespace
