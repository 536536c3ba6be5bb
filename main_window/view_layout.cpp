/*
 * Plain arithmetic on sizes and points, with no state kept between calls. FitArea settles which
 * bars are needed, then derives the view and client sizes from them. ClampViewStart bounds a
 * scroll position by such a view size.
 */
#include "main_window/view_layout.h"

#include <algorithm>
#include <cmath>

namespace main_window {

ViewLayout FitArea(const wxSize& area, const wxSize& maxClient, const wxSize& bars)
{
    ViewLayout layout;
    if (area.x <= maxClient.x && area.y <= maxClient.y) {
        layout.client = area;
        layout.view = area;
        return layout;
    }
    // Each bar takes room from the other direction, which may then need its own.
    layout.horizontal = area.x > maxClient.x;
    layout.vertical = area.y > maxClient.y;
    // With area 1000x590, maxClient 800x600 and bars 15x15, the horizontal bar leaves 585 rows, so
    // a vertical one is added and the view becomes 785x585.
    for (int pass = 0; pass < 2; ++pass) {
        layout.horizontal =
            layout.horizontal || area.x > maxClient.x - (layout.vertical ? bars.x : 0);
        layout.vertical =
            layout.vertical || area.y > maxClient.y - (layout.horizontal ? bars.y : 0);
    }
    const int barX = layout.vertical ? bars.x : 0;
    const int barY = layout.horizontal ? bars.y : 0;
    layout.view.x = std::max(1, std::min(area.x, maxClient.x - barX));
    layout.view.y = std::max(1, std::min(area.y, maxClient.y - barY));
    layout.client = wxSize(layout.view.x + barX, layout.view.y + barY);
    return layout;
}

wxPoint ClampViewStart(const wxPoint& start, const wxSize& area, const wxSize& view)
{
    const auto clamp = [](int at, int areaExtent, int viewExtent) {
        // The outer max makes 0 win when the view exceeds the area and the difference is negative.
        return std::max(0, std::min(at, areaExtent - viewExtent));
    };
    return wxPoint(clamp(start.x, area.x, view.x), clamp(start.y, area.y, view.y));
}

int LineStep(int viewExtent)
{
    // An extent of 600 gives 71; the floor of 1 keeps tiny views moving.
    return std::max(1, static_cast<int>(std::pow(std::max(1, viewExtent), 2.0 / 3.0)));
}

int PageStep(int viewExtent)
{
    return std::max(1, viewExtent * 9 / 10);
}

wxPoint PlaceWithin(const wxPoint& place, const wxSize& outer, const wxRect& workArea)
{
    const auto within = [](int at, int extent, int areaAt, int areaExtent) {
        // The near edge is applied last, so an oversized window keeps its top-left corner visible.
        return std::max(areaAt, std::min(at, areaAt + areaExtent - extent));
    };
    return wxPoint(within(place.x, outer.x, workArea.x, workArea.width),
                   within(place.y, outer.y, workArea.y, workArea.height));
}

}  // namespace main_window
