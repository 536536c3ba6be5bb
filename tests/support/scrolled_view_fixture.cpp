/*
 * Checks that a window with a scrolled view is laid out and placed as it should be, and makes a
 * picture whose pixels tell their own position. The fault functions look once and return a
 * description, or an empty string when nothing is wrong. The waiting functions poll them, or the
 * view's start, because layout and window moves settle only after events have run. Layout is
 * awaited before placement.
 */
#include "tests/support/scrolled_view_fixture.h"

#include <sstream>

#include <wx/frame.h>
#include <wx/scrolbar.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>

#include "main_window/scrolled_view.h"
#include "tests/support/gui_test.h"

namespace gui_test {

// Red and green hold the low eight bits of x and y, blue the next four of each, x in the high
// half. Pixel (300, 5) is (44, 5, 16): 300 is 256 + 44, and the 1 lands in blue's high half.
// Colours are unique up to 4096 pixels a side; beyond that they repeat.
wxImage CoordinatePicture(int w, int h)
{
    // The image is left uncleared since the loops write every pixel.
    wxImage image(w, h, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, rgb += 3) {
            rgb[0] = static_cast<unsigned char>(x & 255);
            rgb[1] = static_cast<unsigned char>(y & 255);
            rgb[2] = static_cast<unsigned char>((((x >> 8) & 15) << 4) | ((y >> 8) & 15));
        }
    return image;
}

namespace {

std::string Describe(const wxSize& s)
{
    return std::to_string(s.x) + " x " + std::to_string(s.y);
}

std::string Describe(const wxRect& r)
{
    std::ostringstream out;
    out << Describe(r.GetSize()) << " at (" << r.x << ", " << r.y << ")";
    return out.str();
}

}  // namespace

// Returns the first fault found. Later checks rely on earlier ones: the bar rectangles are worked
// out from the reported client size, so that size is first compared with the one on screen.
std::string ViewLayoutFault(wxTopLevelWindow* window)
{
    const main_window::ScrolledView* view = main_window::ScrolledView::Of(window);
    if (view == nullptr)
        return "the window has no scrolled view";
    if (!view->Scrolls())
        return "the view does not scroll";
    const wxSize client = window->GetClientSize();
    const wxSize laidOut = LaidOutClientSize(window);
    if (laidOut != client)
        return "the client area is " + Describe(laidOut) + " as laid out on screen, not " +
               Describe(client) + " as the window reports";
    const wxSize shown = view->ViewRect().GetSize();
    // Each bar must fill exactly the strip the view leaves. For a 400 x 300 client showing 385 x
    // 285, the vertical bar is 15 x 285 at (385, 0) and the horizontal one 385 x 15 at (0, 285);
    // the corner belongs to neither.
    const wxRect wanted[2] = {
        // vertical, horizontal
        wxRect(shown.x, 0, client.x - shown.x, shown.y),
        wxRect(0, shown.y, shown.x, client.y - shown.y),
    };
    bool seen[2] = {false, false};
    for (wxWindow* child : window->GetChildren()) {
        auto* bar = dynamic_cast<wxScrollBar*>(child);
        if (bar == nullptr || !bar->IsShown())
            continue;
        const int which = bar->IsVertical() ? 0 : 1;
        if (seen[which])
            return "more than one shown scrollbar of the same direction";
        seen[which] = true;
        if (bar->GetRect() != wanted[which])
            return std::string(which == 0 ? "the vertical" : "the horizontal") + " bar is " +
                   Describe(bar->GetRect()) + ", not " + Describe(wanted[which]);
    }
    // A missing bar is right only where its strip is empty, as when the view takes the client's
    // full width.
    for (int which = 0; which < 2; ++which)
        if (!seen[which] && !wanted[which].IsEmpty())
            return std::string(which == 0 ? "no vertical" : "no horizontal") +
                   " bar where the view leaves room for one (" + Describe(wanted[which]) + ")";
    return "";
}

std::string PlacementFault(wxTopLevelWindow* window)
{
    const wxRect framed = FramedRectOnRoot(window);
    const wxRect work = WorkAreaOnRoot(window);
    if (!work.Contains(framed))
        return "the window (" + Describe(framed) + ") is not within the work area (" +
               Describe(work) + ")";
    if (auto* frame = dynamic_cast<wxFrame*>(window))
        if (wxStatusBar* status = frame->GetStatusBar()) {
            const wxRect bar = ClientRectOnRoot(status);
            if (!RootRect().Contains(bar))
                return "the status bar (" + Describe(bar) + ") is not on the screen (" +
                       Describe(RootRect()) + ")";
        }
    return "";
}

// ASSERT_EQ returns from this function only, so a caller goes on after a layout fault unless it
// checks for fatal failures itself.
void ExpectSettledAsScrolling(wxTopLevelWindow* window)
{
    WaitFor([&] { return ViewLayoutFault(window).empty(); }, 10000);
    ASSERT_EQ(ViewLayoutFault(window), "");
    // The view is laid out for the window's final size: the window manager's
    // last move comes with it.
    WaitFor([&] { return PlacementFault(window).empty(); });
    EXPECT_EQ(PlacementFault(window), "");
}

// Returns before itself when there is no view or nothing moved in time, so callers must compare
// the result with it.
wxPoint ViewStartOnceMovedFrom(wxWindow* window, const wxPoint& before, int timeoutMs)
{
    const main_window::ScrolledView* view = main_window::ScrolledView::Of(window);
    if (view == nullptr)
        return before;
    WaitFor([&] { return view->ViewStart() != before; }, timeoutMs);
    return view->ViewStart();
}

}  // namespace gui_test
