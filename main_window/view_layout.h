// How a whole drawing area is shown in a window whose client area may be
// smaller: window-free, so the rules are tested without a display.
//
// Where the area fits the largest client area the window can have on its
// screen's work area, the client area is the area itself, as the display
// rule asks. Where it does not, the client area is as large as the work area
// lets it be and shows a part of the area, the view, beside scrollbars.
#pragma once

#include <wx/gdicmn.h>

namespace main_window {

struct ViewLayout {
    wxSize client;            // the client size to ask for
    wxSize view;              // the part of the client area that shows the area
    bool horizontal = false;  // a horizontal scrollbar below the view
    bool vertical = false;    // a vertical scrollbar right of the view
    bool Scrolls() const { return horizontal || vertical; }
};

// The layout of area in a client area of at most maxClient; bars are the
// thickness of a vertical (width) and a horizontal (height) scrollbar.
ViewLayout FitArea(const wxSize& area, const wxSize& maxClient, const wxSize& bars);

// start (the view's top-left corner in area coordinates) moved the least to
// keep the view within the area.
wxPoint ClampViewStart(const wxPoint& start, const wxSize& area, const wxSize& view);

// How far one wheel notch or arrow key moves a view of this extent, and one
// Page Up or Page Down: GTK's steps for its own scrolled windows.
int LineStep(int viewExtent);
int PageStep(int viewExtent);

// Where a window of outer size `outer` at `place` stands once moved the least
// to lie within workArea (to its top-left corner where it is larger).
wxPoint PlaceWithin(const wxPoint& place, const wxSize& outer, const wxRect& workArea);

}  // namespace main_window
