#include "main_window/display.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ctime>

#include <wx/dc.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <gtk/gtk.h>

namespace main_window {
namespace {
long conversionCount = 0;
wxSize testScreenSize = wxDefaultSize;

// Beyond the part a window keeps converted, a paint converts and draws a band
// of about this many pixels at a time, so what it holds stays screen-sized.
constexpr long kBandPixels = 1 << 21;
// A part of the rest of a repaint where places are unknown: converted and
// drawn within about one frame of a 60 Hz screen, so input waits little
// between parts and a 48 MP picture's client area is whole in a few tenths
// of a second.
constexpr long kProgressivePartPixels = 1 << 23;

constexpr char kAreaKey[] = "vistaro-drawn-area";

// The main thread's CPU time: what a frame costs whatever else the machine runs.
long long ThreadCpuUs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

bool PlacesKnown()
{
    return wxGetDisplayInfo().type == wxDisplayX11;
}

int Spacing(int extent)
{
    // (1.25 * n - n) / 2, rounded to single precision, then up to a whole number.
    const float half = static_cast<float>((1.25 * extent - extent) / 2.0);
    return static_cast<int>(std::ceil(half));
}

wxRect ScreensRect()
{
    wxRect all;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        all.Union(wxDisplay(i).GetGeometry());
    return all;
}

// The part of image (drawn at origin) that meets rect, in image coordinates.
wxRect ImagePart(const wxImage& image, const wxPoint& origin, const wxRect& rect)
{
    wxRect part = rect;
    part.Offset(-origin);
    return part.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
}

wxBitmap Convert(const wxImage& image, const wxRect& part)
{
    ++conversionCount;
    if (part == wxRect(0, 0, image.GetWidth(), image.GetHeight()))
        return wxBitmap(image);
    // The copy keeps the mask colour and alpha, so the part draws exactly as
    // the same pixels of the whole image would.
    return wxBitmap(image.GetSubImage(part));
}

void DrawPart(wxDC& dc, const wxBitmap& bitmap, const wxRect& bitmapPart, const wxRect& wanted,
              const wxPoint& origin)
{
    const wxPoint at = origin + wanted.GetTopLeft();
    if (wanted == bitmapPart) {
        dc.DrawBitmap(bitmap, at, /*useMask=*/true);
        return;
    }
    wxRect inBitmap = wanted;
    inBitmap.Offset(-bitmapPart.GetTopLeft());
    dc.DrawBitmap(bitmap.GetSubBitmap(inBitmap), at, /*useMask=*/true);
}

void SetDisplayClientSize(wxWindow* window, const wxImage& image)
{
    const wxSize size = DisplayClientSize(image.GetWidth(), image.GetHeight());
    if (window->GetClientSize() != size)
        window->SetClientSize(size);
}
}  // namespace

wxSize DisplayClientSize(int w, int h)
{
    return wxSize(static_cast<int>(w * 1.25), static_cast<int>(h * 1.25 + 10));
}

wxPoint DisplayOrigin(int w, int h)
{
    return wxPoint(Spacing(w), Spacing(h) + 25);
}

wxRect VisibleClientRect(const wxWindow* window)
{
    const wxRect client(wxPoint(0, 0), window->GetClientSize());
    if (!PlacesKnown())
        return client;
    wxRect screens = ScreensRect();
    screens.Offset(-window->ClientToScreen(wxPoint(0, 0)));
    return client.Intersect(screens);
}

wxRect FirstShownRect(const wxWindow* window)
{
    if (PlacesKnown())
        return VisibleClientRect(window);
    wxSize screen = testScreenSize;
    if (screen == wxDefaultSize) {
        const int index = wxDisplay::GetFromWindow(window);
        screen = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index))
                     .GetGeometry()
                     .GetSize();
    }
    return wxRect(window->GetClientSize()).Intersect(wxRect(screen));
}

void SetScreenSizeForTesting(const wxSize& size)
{
    testScreenSize = size;
}

wxRect PaintRect(const wxWindow* window, const wxRect& visible)
{
    return window->GetUpdateRegion().GetBox().Intersect(visible);
}

wxBEGIN_EVENT_TABLE(DrawnArea, wxEvtHandler)
    EVT_PAINT(DrawnArea::OnPaint)
    EVT_MOVE(DrawnArea::OnMove)
    EVT_SIZE(DrawnArea::OnSize)
wxEND_EVENT_TABLE()

DrawnArea::DrawnArea(wxWindow* window) : window_(window)
{
    lastSize_ = DrawingSize();
    window_->PushEventHandler(this);
    // wxGTK sends no event when screens are added, removed or resized.
    if (GdkScreen* screen = gdk_screen_get_default()) {
        monitorsSignal_ =
            g_signal_connect(screen, "monitors-changed", G_CALLBACK(RevealOnScreensChanged), this);
        sizeSignal_ =
            g_signal_connect(screen, "size-changed", G_CALLBACK(RevealOnScreensChanged), this);
    }
}

DrawnArea::~DrawnArea()
{
    if (frameClock_ != nullptr) {
        g_signal_handler_disconnect(frameClock_, frameStartSignal_);
        g_signal_handler_disconnect(frameClock_, frameDoneSignal_);
        g_object_unref(frameClock_);
    }
    if (drawingWidget_ != nullptr) {
        g_signal_handler_disconnect(drawingWidget_, drawDoneSignal_);
        g_object_unref(drawingWidget_);
    }
    if (topWindow_ != nullptr) {
        gdk_window_set_invalidate_handler(topWindow_, nullptr);
        g_object_set_data(G_OBJECT(topWindow_), kAreaKey, nullptr);
        g_object_remove_weak_pointer(G_OBJECT(topWindow_),
                                     reinterpret_cast<gpointer*>(&topWindow_));
    }
    if (GdkScreen* screen = gdk_screen_get_default()) {
        if (monitorsSignal_ != 0)
            g_signal_handler_disconnect(screen, monitorsSignal_);
        if (sizeSignal_ != 0)
            g_signal_handler_disconnect(screen, sizeSignal_);
    }
    window_->PopEventHandler();
}

bool DrawnArea::Refresh(bool eraseBackground, const wxRect* rect)
{
    const wxRect changed =
        rect != nullptr ? *rect : wxRect(wxPoint(0, 0), window_->GetClientSize());
    // Nowhere is the old drawing current any more, on screen or off it.
    drawn_.Subtract(changed);
    askedAsShown_.Subtract(changed);
    progressive_.Subtract(changed);
    wxRect area = VisibleClientRect(window_).Intersect(changed);
    if (area.IsEmpty())
        return false;
    if (!PlacesKnown() && !wholeWindowFrames_) {
        const wxRect first = FirstShownRect(window_).Intersect(area);
        if (!first.IsEmpty()) {
            progressive_.Union(area);
            progressive_.Subtract(first);
            area = first;
        }
    }
    asked_.Union(area);
    // The base class's Refresh invalidates just the rect.
    window_->wxWindow::Refresh(eraseBackground, &area);
    return true;
}

void DrawnArea::RefreshAsShown(const wxRegion& region)
{
    const wxRect visible = VisibleClientRect(window_);
    // What cannot be seen now is put back when it comes into view.
    wxRegion hidden(region);
    hidden.Subtract(visible);
    drawn_.Subtract(hidden);
    wxRegion seen(region);
    seen.Intersect(visible);
    if (seen.IsEmpty())
        return;
    AskAsShown(seen);
}

void DrawnArea::AskAsShown(const wxRegion& region)
{
    wxRegion fresh(region);
    fresh.Subtract(asked_);  // a new drawing asked for there stays one
    askedAsShown_.Union(fresh);
    asked_.Union(region);
    Invalidate(region);
}

void DrawnArea::ContinueProgressively(bool partsCostAWholeFrame)
{
    // One part a frame, and only once what was asked before is painted.
    if (progressive_.IsEmpty() || !asked_.IsEmpty())
        return;
    wxRegion part(progressive_);
    if (!partsCostAWholeFrame) {
        const wxRect rest = progressive_.GetBox();
        const int rows =
            static_cast<int>(std::max<long>(1, kProgressivePartPixels / std::max(1, rest.width)));
        part.Intersect(wxRect(rest.x, rest.y, rest.width, std::min(rows, rest.height)));
    }
    progressive_.Subtract(part);
    AskAsShown(part);
}

void DrawnArea::RevealUncovered()
{
    // The whole client area is repainted after a size change anyway; and
    // without a compositor the X server sends exposes itself.
    if (sizeChangePending_ || !ScreenIsComposited())
        return;
    wxRegion missing(VisibleClientRect(window_));
    missing.Subtract(drawn_);
    missing.Subtract(asked_);
    if (missing.IsEmpty())
        return;
    AskAsShown(missing);
}

void DrawnArea::Invalidate(const wxRegion& region)
{
    // wxWindow::Refresh takes one rectangle; a path's pixels are thousands.
    GdkWindow* drawing = window_->GTKGetDrawingWindow();
    if (drawing != nullptr && !region.IsEmpty())
        gdk_window_invalidate_region(drawing, region.GetRegion(), TRUE);
}

wxSize DrawnArea::DrawingSize() const
{
    GdkWindow* drawing = window_->GTKGetDrawingWindow();
    if (drawing == nullptr)
        return wxSize();
    return wxSize(gdk_window_get_width(drawing), gdk_window_get_height(drawing));
}

bool DrawnArea::ScreenIsComposited() const
{
    GtkWidget* widget = window_->GetHandle();
    GdkScreen* screen =
        widget != nullptr ? gtk_widget_get_screen(widget) : gdk_screen_get_default();
    return screen != nullptr && gdk_screen_is_composited(screen);
}

void DrawnArea::WatchInvalidations()
{
    // The top-level GDK window exists once the window is realized.
    if (topWindow_ != nullptr || !PlacesKnown() || window_->GetHandle() == nullptr)
        return;
    GdkWindow* top = gtk_widget_get_window(window_->GetHandle());
    if (top == nullptr || window_->GTKGetDrawingWindow() == nullptr)
        return;
    topWindow_ = top;
    // Null again should the toolkit ever unrealize the window before us.
    g_object_add_weak_pointer(G_OBJECT(top), reinterpret_cast<gpointer*>(&topWindow_));
    g_object_set_data(G_OBJECT(top), kAreaKey, this);
    gdk_window_set_invalidate_handler(top, KeepRepaintOnScreens);
}

void DrawnArea::WatchFrames()
{
    // The frame clock exists once the window is realized.
    if (frameClock_ != nullptr || PlacesKnown() || window_->GetHandle() == nullptr)
        return;
    GdkWindow* top = gtk_widget_get_window(window_->GetHandle());
    GdkFrameClock* clock = top != nullptr ? gdk_window_get_frame_clock(top) : nullptr;
    GdkWindow* drawing = window_->GTKGetDrawingWindow();
    gpointer widget = nullptr;
    if (drawing != nullptr)
        gdk_window_get_user_data(drawing, &widget);
    if (clock == nullptr || widget == nullptr)
        return;
    frameClock_ = static_cast<GdkFrameClock*>(g_object_ref(clock));
    drawingWidget_ = static_cast<GtkWidget*>(g_object_ref(widget));
    // After GDK's own handlers: the frame's commit is made when we hear of its end.
    frameStartSignal_ = g_signal_connect(clock, "before-paint", G_CALLBACK(OnFrameStart), this);
    frameDoneSignal_ = g_signal_connect(clock, "after-paint", G_CALLBACK(OnFrameDone), this);
    // After the toolkit's handler, which runs the window's paint handlers.
    drawDoneSignal_ = g_signal_connect_after(widget, "draw", G_CALLBACK(OnDrawDone), this);
}

void DrawnArea::OnDrawDone(GtkWidget*, cairo_t*, void* area)
{
    static_cast<DrawnArea*>(area)->drawEndUs_ = ThreadCpuUs();
}

void DrawnArea::OnFrameStart(GdkFrameClock*, void* area)
{
    auto* self = static_cast<DrawnArea*>(area);
    self->frameStartUs_ = ThreadCpuUs();
    self->paintStartUs_ = 0;
    self->inFrame_ = true;
}

void DrawnArea::OnFrameDone(GdkFrameClock*, void* area)
{
    auto* self = static_cast<DrawnArea*>(area);
    const bool started = self->inFrame_;
    self->inFrame_ = false;
    if (self->paintStartUs_ == 0 || !started)
        return;
    const long long now = ThreadCpuUs();
    const long long drawEndUs = std::max(self->drawEndUs_, self->paintStartUs_);
    const long long paintUs = drawEndUs - self->paintStartUs_;
    const long long toolkitUs = (self->paintStartUs_ - self->frameStartUs_) + (now - drawEndUs);
    self->paintStartUs_ = 0;
    // A new window-sized buffer costs the toolkit far more than the paint in
    // it; clearing and sending what is painted costs less than drawing it.
    // Every frame tells anew: the compositor may change. The first frame at
    // a new size needs a new buffer anyway, so it tells nothing.
    const wxSize size = self->DrawingSize();
    if (size == self->judgedSize_)
        self->wholeWindowFrames_ = toolkitUs > 2 * paintUs + 4000;
    self->judgedSize_ = size;
    self->ContinueProgressively(self->wholeWindowFrames_);
}

void DrawnArea::KeepRepaintOnScreens(GdkWindow* top, cairo_region_t* region)
{
    if (g_object_get_data(G_OBJECT(top), kAreaKey) == nullptr)
        return;
    // Nothing of the window off every screen is repainted now. The window's
    // own place, not its client area's: after a size change GTK invalidates
    // the whole window before the client area has its new size.
    int topX = 0, topY = 0;
    gdk_window_get_origin(top, &topX, &topY);
    wxRect screens = ScreensRect();
    screens.Offset(-topX, -topY);
    const cairo_rectangle_int_t onScreens = {screens.x, screens.y, screens.width, screens.height};
    cairo_region_t* kept = cairo_region_create_rectangle(&onScreens);
    cairo_region_intersect(region, kept);
    cairo_region_destroy(kept);
}

void DrawnArea::RevealOnScreensChanged(GdkScreen*, void* area)
{
    static_cast<DrawnArea*>(area)->RevealUncovered();
}

void DrawnArea::OnPaint(wxPaintEvent& event)
{
    WatchInvalidations();
    WatchFrames();
    if (inFrame_ && paintStartUs_ == 0)
        paintStartUs_ = ThreadCpuUs();
    // wxGTK reports only the box of what is repainted, while the drawing is
    // clipped to the exact region: a paint only puts back what was shown if
    // its box lies within what was asked for that way and meets nothing asked
    // for a new drawing.
    const wxRect box = window_->GetUpdateRegion().GetBox();
    wxRegion newDrawing(asked_);
    newDrawing.Subtract(askedAsShown_);
    newDrawing.Intersect(box);
    paintsAsShown_ = !box.IsEmpty() && askedAsShown_.GetBox().Contains(box) && newDrawing.IsEmpty();
    asked_.Subtract(box);
    askedAsShown_.Subtract(box);
    sizeChangePending_ = false;
    drawn_.Union(box.Intersect(VisibleClientRect(window_)));
    // A paint outside the frame clock's cycle has no frame end to go on from.
    if (!inFrame_)
        ContinueProgressively(false);
    event.Skip();
}

void DrawnArea::OnMove(wxMoveEvent& event)
{
    event.Skip();
    RevealUncovered();
}

void DrawnArea::OnSize(wxSizeEvent& event)
{
    event.Skip();
    WatchInvalidations();
    // The drawing window's real size: wxGTK also reports sizes it asked for
    // and the window manager or GTK did not give.
    const wxSize size = DrawingSize();
    if (size == lastSize_)
        return;
    lastSize_ = size;
    // A new size gives the window new contents, which the toolkit repaints.
    drawn_.Clear();
    askedAsShown_.Clear();
    progressive_.Clear();
    sizeChangePending_ = true;
}

wxRegion PixelRegion(std::vector<wxPoint> points)
{
    std::sort(points.begin(), points.end(), [](const wxPoint& a, const wxPoint& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    std::vector<wxRegion> parts;
    for (std::size_t i = 0; i < points.size();) {
        std::size_t end = i + 1;
        while (end < points.size() && points[end].y == points[i].y &&
               points[end].x <= points[end - 1].x + 1)
            ++end;
        parts.emplace_back(points[i].x, points[i].y, points[end - 1].x - points[i].x + 1, 1);
        i = end;
    }
    // Pairwise, so that no union grows with the whole path: a region union
    // costs the rectangles of both sides.
    while (parts.size() > 1) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < parts.size(); i += 2) {
            if (i + 1 < parts.size())
                parts[i].Union(parts[i + 1]);
            parts[kept++] = parts[i];
        }
        parts.resize(kept);
    }
    return parts.empty() ? wxRegion() : parts.front();
}

void BitmapCache::Draw(wxDC& dc, const wxImage& image, const wxPoint& origin, const wxRect& kept,
                       const wxRect& paint)
{
    const wxRect wanted = ImagePart(image, origin, paint);
    if (wanted.IsEmpty())
        return;
    if (!valid_ || !part_.Contains(wanted)) {
        const wxRect keep = ImagePart(image, origin, kept);
        if (!keep.Contains(wanted)) {
            // Beyond what is kept: drawn once, a band at a time.
            const int rows =
                static_cast<int>(std::max<long>(1, kBandPixels / std::max(1, wanted.width)));
            for (int y = wanted.y; y < wanted.GetBottom() + 1; y += rows) {
                const wxRect band(wanted.x, y, wanted.width,
                                  std::min(rows, wanted.GetBottom() + 1 - y));
                DrawPart(dc, Convert(image, band), band, band, origin);
            }
            return;
        }
        part_ = keep;
        bitmap_ = Convert(image, part_);
        valid_ = true;
    }
    DrawPart(dc, bitmap_, part_, wanted, origin);
}

void BitmapCache::Invalidate()
{
    bitmap_ = wxBitmap();  // release the pixels at once
    valid_ = false;
}

long BitmapCache::TotalConversions()
{
    return conversionCount;
}

void ShowImage(wxWindow* window, wxDC& dc, const wxImage& image, BitmapCache& cache)
{
    SetDisplayClientSize(window, image);
    const wxPoint origin = DisplayOrigin(image.GetWidth(), image.GetHeight());
    cache.Draw(dc, image, origin, FirstShownRect(window),
               PaintRect(window, VisibleClientRect(window)));
}

void ShowImageOnce(wxWindow* window, wxDC& dc, const wxImage& image)
{
    SetDisplayClientSize(window, image);
    const wxPoint origin = DisplayOrigin(image.GetWidth(), image.GetHeight());
    const wxRect wanted = ImagePart(image, origin, PaintRect(window, VisibleClientRect(window)));
    if (!wanted.IsEmpty())
        DrawPart(dc, Convert(image, wanted), wanted, wanted, origin);
}

}  // namespace main_window
