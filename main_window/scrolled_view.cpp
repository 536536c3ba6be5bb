#include "main_window/scrolled_view.h"

#include <cmath>

#include <wx/dc.h>
#include <wx/display.h>
#include <wx/scrolbar.h>
#include <wx/window.h>

#include "main_window/platform.h"

namespace main_window {
namespace {

// A bar the keyboard never lands on: the window's keys stay the window's.
class ViewBar : public wxScrollBar {
public:
    ViewBar(wxWindow* parent, long style)
        : wxScrollBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style)
    {
        Hide();
    }
    bool AcceptsFocus() const override { return false; }
};

wxRect WorkAreaOf(const wxWindow* window)
{
    const int index = wxDisplay::GetFromWindow(window);
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

// The largest client area the window can have on its screen's work area,
// with its menu bar, toolbar, status bar and the window manager's frame as
// they are on screen.
wxSize MaxClientSize(const wxWindow* window)
{
    return WorkAreaOf(window).GetSize() - (OuterSizeShown(window) - ClientSizeShown(window));
}

// Shows or hides bar, changing only what differs; returns where it stood
// before if it moved or went (empty if not).
wxRect PlaceBar(wxScrollBar* bar, bool shown, const wxRect& place, int position, int view,
                int range)
{
    const wxRect before = bar->IsShown() ? bar->GetRect() : wxRect();
    if (bar->IsShown() != shown)
        bar->Show(shown);
    if (!shown)
        return before;
    if (bar->GetRect() != place)
        bar->SetSize(place);
    if (bar->GetThumbPosition() != position || bar->GetThumbSize() != view ||
        bar->GetRange() != range)
        bar->SetScrollbar(position, view, range, PageStep(view));
    return before == place ? wxRect() : before;
}

}  // namespace

wxBEGIN_EVENT_TABLE(ScrolledView, wxEvtHandler)
    EVT_PAINT(ScrolledView::OnPaint)
    EVT_SIZE(ScrolledView::OnSize)
    EVT_MOUSE_EVENTS(ScrolledView::OnMouse)
    EVT_MOUSE_CAPTURE_LOST(ScrolledView::OnCaptureLost)
    EVT_CHAR_HOOK(ScrolledView::OnKey)
    EVT_SCROLL(ScrolledView::OnScrollBar)
wxEND_EVENT_TABLE()

ScrolledView::ScrolledView(wxWindow* window)
    : window_(window),
      horizontal_(new ViewBar(window, wxSB_HORIZONTAL)),
      vertical_(new ViewBar(window, wxSB_VERTICAL))
{
    window_->PushEventHandler(this);
    AllowAnyClientSize(window_);
    keyWatch_ = WatchKeysWithoutFocus(window_, &ScrolledView::KeyWithoutFocus, this);
    sizeWatch_ = WatchSizeShown(window_, &ScrolledView::SizeShownChanged, this);
}

ScrolledView::~ScrolledView()
{
    StopWatching(window_, keyWatch_);
    StopWatching(window_, sizeWatch_);
    window_->PopEventHandler();
}

ScrolledView* ScrolledView::Of(wxWindow* window)
{
    for (wxEvtHandler* handler = window->GetEventHandler(); handler != nullptr && handler != window;
         handler = handler->GetNextHandler())
        if (auto* view = dynamic_cast<ScrolledView*>(handler))
            return view;
    return nullptr;
}

wxSize ScrolledView::ViewSize() const
{
    return layout_.Scrolls() ? layout_.view : window_->GetClientSize();
}

void ScrolledView::ShowArea(const wxSize& area)
{
    if (fromTopLeft_) {
        start_ = wxPoint(0, 0);
        fromTopLeft_ = false;
    }
    area_ = area;
    const wxSize bars(vertical_->GetBestSize().x, horizontal_->GetBestSize().y);
    const wxSize nonClient = OuterSizeShown(window_) - ClientSizeShown(window_);
    const ViewLayout wanted = FitArea(area, WorkAreaOf(window_).GetSize() - nonClient, bars);
    // Where a window manager kept the window smaller than asked, the toolkit
    // still reports the size asked: a scrolled window is judged by its size
    // on screen, so that the toolkit's figure becomes right again.
    const wxSize client = wanted.Scrolls() ? ClientSizeShown(window_) : window_->GetClientSize();
    if (client != wanted.client || window_->GetClientSize() != wanted.client) {
        const wxSize before = window_->GetClientSize();
        window_->SetClientSize(wanted.client);
        // Only a size that changed: asking again for one refused would
        // repaint for ever.
        if (window_->GetClientSize() != before)
            RepaintAfterResize(window_);
        // A window as large as the work area stands on it whole, status bar included.
        if (wanted.Scrolls()) {
            const wxRect work = WorkAreaOf(window_);
            const wxPoint place =
                PlaceWithin(window_->GetPosition(), wanted.client + nonClient, work);
            if (place != window_->GetPosition())
                window_->Move(place);
        }
    }
    LayOut();
}

void ScrolledView::ShowNoArea()
{
    area_ = wxSize();
    LayOut();
}

void ScrolledView::ShowTopLeft()
{
    fromTopLeft_ = true;
}

void ScrolledView::LayOut()
{
    const wxSize bars(vertical_->GetBestSize().x, horizontal_->GetBestSize().y);
    // The area either fits what the work area gives, and the client area is
    // the area as the display rule asks, or it scrolls within the client
    // area the window really has (a window manager may have cut it).
    if (area_.x <= 0 || area_.y <= 0 || !FitArea(area_, MaxClientSize(window_), bars).Scrolls())
        layout_ = ViewLayout();
    else
        layout_ = FitArea(area_, window_->GetClientSize(), bars);
    start_ = layout_.Scrolls() ? ClampViewStart(start_, area_, layout_.view) : wxPoint(0, 0);
    // The bars move out of any paint: moved there, the place they leave would
    // keep their picture. Their old places are then painted anew.
    if (barsPending_)
        return;
    barsPending_ = true;
    CallAfter([this] {
        barsPending_ = false;
        const wxSize bars(vertical_->GetBestSize().x, horizontal_->GetBestSize().y);
        const wxSize view = layout_.view;
        const wxRect left[2] = {
            PlaceBar(horizontal_, layout_.horizontal, wxRect(0, view.y, view.x, bars.y), start_.x,
                     view.x, area_.x),
            PlaceBar(vertical_, layout_.vertical, wxRect(view.x, 0, bars.x, view.y), start_.y,
                     view.y, area_.y),
        };
        for (const wxRect& place : left)
            if (!place.IsEmpty())
                RefreshClient(place);
    });
}

void ScrolledView::ScrollTo(const wxPoint& start)
{
    if (!layout_.Scrolls())
        return;
    const wxPoint clamped = ClampViewStart(start, area_, layout_.view);
    if (clamped == start_)
        return;
    start_ = clamped;
    const wxRect view = ViewRect();
    if (layout_.horizontal && horizontal_->GetThumbPosition() != start_.x)
        horizontal_->SetThumbPosition(start_.x);
    if (layout_.vertical && vertical_->GetThumbPosition() != start_.y)
        vertical_->SetThumbPosition(start_.y);
    // A repaint asked for a new drawing stays one wherever it now lies;
    // otherwise the view only shows again what it showed, elsewhere.
    wxRegion newDrawing(asked_);
    newDrawing.Subtract(askedAsShown_);
    // What was asked for where the view no longer is gets painted, from the
    // window's state, when it comes into view again.
    asked_.Intersect(view);
    askedAsShown_.Intersect(view);
    if (newDrawing.IsEmpty()) {
        AskAsShown(wxRegion(view));
        return;
    }
    asked_.Union(view);
    RefreshClient(wxRect(wxPoint(0, 0), layout_.view));
}

// wxMSW draws, repaints and reports what is to be repainted in the frame's
// own client area, whose top the toolbar covers, and reports sizes and
// mouse positions below the toolbar (wxGTK: both below it).
wxPoint ScrolledView::ToolkitOrigin() const
{
    return window_->GetClientAreaOrigin();
}

void ScrolledView::RefreshClient(const wxRect& client, bool eraseBackground)
{
    wxRect drawn(client);
    drawn.Offset(ToolkitOrigin());
    window_->wxWindow::Refresh(eraseBackground, &drawn);
}

void ScrolledView::PrepareDC(wxDC& dc) const
{
    const wxPoint origin = ToolkitOrigin() - start_;
    dc.SetDeviceOrigin(origin.x, origin.y);
    if (layout_.Scrolls())
        dc.SetClippingRegion(ViewRect());
}

wxRect ScrolledView::PaintRect() const
{
    wxRect box = window_->GetUpdateRegion().GetBox();
    box.Offset(start_ - ToolkitOrigin());
    return box.Intersect(ViewRect());
}

bool ScrolledView::Refresh(bool eraseBackground, const wxRect* rect)
{
    const wxRect view = ViewRect();
    wxRect changed = view;
    if (rect != nullptr) {
        askedAsShown_.Subtract(*rect);
        changed.Intersect(*rect);
    } else {
        askedAsShown_ = wxRegion(0, 0, 0, 0);
    }
    if (changed.IsEmpty())
        return false;
    asked_.Union(changed);
    changed.Offset(-start_);
    // The base class's Refresh invalidates just the rect.
    RefreshClient(changed, eraseBackground);
    return true;
}

void ScrolledView::RefreshAsShown(const wxRegion& region)
{
    wxRegion seen(region);
    seen.Intersect(ViewRect());
    if (!seen.IsEmpty())
        AskAsShown(seen);
}

void ScrolledView::AskAsShown(const wxRegion& areaRegion)
{
    wxRegion fresh(areaRegion);
    fresh.Subtract(asked_);  // a new drawing asked for there stays one
    askedAsShown_.Union(fresh);
    asked_.Union(areaRegion);
    wxRegion drawn(areaRegion);
    const wxPoint offset = ToolkitOrigin() - start_;
    drawn.Offset(offset.x, offset.y);
    InvalidateRegion(window_, drawn);
}

void ScrolledView::OnPaint(wxPaintEvent& event)
{
    // wxGTK reports only the box of what is repainted, while the drawing is
    // clipped to the exact region: a paint only puts back what was shown if
    // its box lies within what was asked for that way and meets nothing asked
    // for a new drawing.
    const wxRect box = PaintRect();
    wxRegion newDrawing(asked_);
    newDrawing.Subtract(askedAsShown_);
    newDrawing.Intersect(box);
    paintsAsShown_ = !box.IsEmpty() && askedAsShown_.GetBox().Contains(box) && newDrawing.IsEmpty();
    asked_.Subtract(box);
    askedAsShown_.Subtract(box);
    event.Skip();
}

void ScrolledView::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // The toolkit repaints the whole client area after a new size.
    LayOut();
}

void ScrolledView::OnMouse(wxMouseEvent& event)
{
    if (event.GetEventType() == wxEVT_MOUSEWHEEL) {
        OnWheel(event);
        return;
    }
    if (dragging_) {
        if (event.Dragging() || event.Moving()) {
            const wxPoint at = event.GetPosition();
            ScrollBy(dragFrom_.x - at.x, dragFrom_.y - at.y);
            dragFrom_ = at;
        } else if (event.MiddleUp()) {
            dragging_ = false;
            if (window_->HasCapture())
                window_->ReleaseMouse();
        }
        return;
    }
    if (!layout_.Scrolls()) {
        event.Skip();
        return;
    }
    if (event.MiddleDown()) {
        dragging_ = true;
        dragFrom_ = event.GetPosition();
        window_->CaptureMouse();
        return;
    }
    // The corner between the bars shows nothing of the area.
    if (event.ButtonDown() || event.ButtonDClick()) {
        if (!wxRect(layout_.view).Contains(event.GetPosition()))
            return;
    }
    event.SetPosition(ToArea(event.GetPosition()));
    event.Skip();
}

void ScrolledView::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    dragging_ = false;
}

void ScrolledView::OnWheel(wxMouseEvent& event)
{
    if (!layout_.Scrolls() || event.GetWheelDelta() == 0) {
        event.Skip();
        return;
    }
    // Up and left are positive on a vertical wheel; a horizontal wheel's
    // positive turn goes right. Shift turns the vertical wheel sideways.
    const double notches = static_cast<double>(event.GetWheelRotation()) / event.GetWheelDelta();
    const bool sideways = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL || event.ShiftDown();
    const int axis = sideways ? 0 : 1;
    const double towardEnd = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL ? notches : -notches;
    const int extent = sideways ? layout_.view.x : layout_.view.y;
    const double amount = towardEnd * LineStep(extent) + wheelRest_[axis];
    const int whole = static_cast<int>(std::trunc(amount));
    wheelRest_[axis] = amount - whole;
    if (sideways)
        ScrollBy(whole, 0);
    else
        ScrollBy(0, whole);
}

void ScrolledView::OnKey(wxKeyEvent& event)
{
    // Keys with a modifier are the programs' accelerators.
    if (!layout_.Scrolls() || event.GetModifiers() != wxMOD_NONE || !ScrollKey(event.GetKeyCode()))
        event.Skip();
}

void ScrolledView::SizeShownChanged(void* view)
{
    auto* self = static_cast<ScrolledView*>(view);
    if (!self->layout_.Scrolls() && self->area_.x <= 0)
        return;
    // Out of the toolkit's layout pass: the bars move, and the view with them.
    self->CallAfter([self] {
        const ViewLayout before = self->layout_;
        const wxPoint start = self->start_;
        self->LayOut();
        if (self->layout_.view != before.view || self->start_ != start ||
            self->layout_.horizontal != before.horizontal ||
            self->layout_.vertical != before.vertical)
            self->window_->wxWindow::Refresh(true);
    });
}

bool ScrolledView::KeyWithoutFocus(void* view, int keyCode, int modifiers)
{
    auto* self = static_cast<ScrolledView*>(view);
    return self->layout_.Scrolls() && modifiers == wxMOD_NONE && self->ScrollKey(keyCode);
}

bool ScrolledView::ScrollKey(int keyCode)
{
    const wxSize view = layout_.view;
    switch (keyCode) {
    case WXK_UP:
    case WXK_NUMPAD_UP: ScrollBy(0, -LineStep(view.y)); return true;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: ScrollBy(0, LineStep(view.y)); return true;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: ScrollBy(-LineStep(view.x), 0); return true;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: ScrollBy(LineStep(view.x), 0); return true;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: ScrollBy(0, -PageStep(view.y)); return true;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: ScrollBy(0, PageStep(view.y)); return true;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: ScrollTo(wxPoint(start_.x, 0)); return true;
    case WXK_END:
    case WXK_NUMPAD_END: ScrollTo(wxPoint(start_.x, area_.y)); return true;
    default: return false;
    }
}

void ScrolledView::OnScrollBar(wxScrollEvent& event)
{
    if (event.GetEventObject() == horizontal_)
        ScrollTo(wxPoint(event.GetPosition(), start_.y));
    else if (event.GetEventObject() == vertical_)
        ScrollTo(wxPoint(start_.x, event.GetPosition()));
    else
        event.Skip();
}

}  // namespace main_window
