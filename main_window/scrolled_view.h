// The view of one window's whole drawing area (a main window's 1.25 W x
// (1.25 H + 10), a result window's image). Where the area fits the largest
// client area the window can have on its screen's work area, the client area
// is the area and nothing scrolls. Where it does not, the client area fills
// what the work area gives and shows a part of the area beside scrollbars;
// the user moves it with the bars, the wheel (Shift or a horizontal wheel:
// sideways), the arrow keys, Page Up/Down, Home/End and by dragging with the
// middle button.
//
// Everything the window's handlers see and draw stays in the area's
// coordinates: the view is the window's first event handler (pushed by the
// constructor, popped by the destructor) and moves mouse positions into the
// area before the window's own table sees them; a paint context given to
// PrepareDC draws in the area.
#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/region.h>

#include "main_window/view_layout.h"

class wxDC;
class wxScrollBar;
class wxWindow;

namespace main_window {

class ScrolledView : public wxEvtHandler {
public:
    explicit ScrolledView(wxWindow* window);
    ~ScrolledView() override;
    ScrolledView(const ScrolledView&) = delete;
    ScrolledView& operator=(const ScrolledView&) = delete;

    // The view of window, if it has one (for tests and benchmarks).
    static ScrolledView* Of(wxWindow* window);

    // The display rule's step in a paint: the area is now area. Sets the
    // client size (the area's, or the work area's where it does not fit),
    // shows or hides the bars and keeps the view within the area.
    void ShowArea(const wxSize& area);
    // The area went away (nothing on show): no bars, the view at the top-left.
    void ShowNoArea();
    // The next area is shown from its top-left corner (a new picture).
    void ShowTopLeft();

    // Whether the area is larger than the client area can be.
    bool Scrolls() const { return layout_.Scrolls(); }
    // The part of the area on show, in area coordinates.
    wxRect ViewRect() const { return wxRect(start_, ViewSize()); }
    wxPoint ViewStart() const { return start_; }
    // Moves the view (clamped to the area) and repaints it.
    void ScrollTo(const wxPoint& start);

    // dc draws in area coordinates, only within the view.
    void PrepareDC(wxDC& dc) const;
    // The part of the area that the paint now running must draw.
    wxRect PaintRect() const;
    // Area coordinates of a client-area point, and back.
    wxPoint ToArea(const wxPoint& client) const { return client + start_; }
    wxPoint ToClient(const wxPoint& area) const { return area - start_; }

    // The drawing changes in rect (area coordinates; the whole area if null):
    // asks for a repaint of what of it is on show; false if none is.
    bool Refresh(bool eraseBackground, const wxRect* rect = nullptr);
    // Asks for a repaint of exactly region's pixels (area coordinates) that
    // only puts back what the window showed there, with whatever the window
    // has added since (see PaintsAsShown).
    void RefreshAsShown(const wxRegion& region);
    // Whether the paint now running was asked for only to put back what the
    // window showed (a path's pixels, a scroll); such a paint must not start
    // anything a new repaint does.
    bool PaintsAsShown() const { return paintsAsShown_; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnScrollBar(wxScrollEvent& event);
    void OnWheel(wxMouseEvent& event);
    bool ScrollKey(int keyCode);
    static bool KeyWithoutFocus(void* view, int keyCode, int modifiers);
    static void SizeShownChanged(void* view);
    void ScrollBy(int dx, int dy) { ScrollTo(start_ + wxPoint(dx, dy)); }
    wxSize ViewSize() const;
    void LayOut();
    void AskAsShown(const wxRegion& areaRegion);
    wxPoint ToolkitOrigin() const;
    void RefreshClient(const wxRect& client, bool eraseBackground = true);

    wxWindow* window_;
    wxScrollBar* horizontal_;
    wxScrollBar* vertical_;
    wxSize area_;                   // the whole area (empty: nothing on show)
    ViewLayout layout_;             // from the client size the window really has
    wxPoint start_;                 // the view's top-left corner in the area
    bool fromTopLeft_ = false;      // the next area starts at the top-left
    double wheelRest_[2] = {0, 0};  // parts of a notch not yet scrolled
    bool dragging_ = false;         // the middle button moves the view
    wxPoint dragFrom_;              // client coordinates, last drag position
    // Area coordinates: asked for and not painted yet, and the part of it
    // that only puts back what was shown. Empty regions that exist: wxMSW
    // dereferences a region that does not when another is combined with it.
    wxRegion asked_{0, 0, 0, 0};
    wxRegion askedAsShown_{0, 0, 0, 0};
    bool paintsAsShown_ = false;
    bool barsPending_ = false;  // the bars are to be placed for layout_
    unsigned long keyWatch_ = 0;
    unsigned long sizeWatch_ = 0;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace main_window
