#include "display.h"

#include <cmath>

#include <wx/dc.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace main_window {
namespace {
long conversionCount = 0;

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
    if (wxGetDisplayInfo().type != wxDisplayX11)
        return client;
    wxRect screens = ScreensRect();
    screens.Offset(-window->ClientToScreen(wxPoint(0, 0)));
    return client.Intersect(screens);
}

wxRect PaintRect(const wxWindow* window, const wxRect& visible)
{
    return window->GetUpdateRegion().GetBox().Intersect(visible);
}

bool RefreshVisible(wxWindow* window, bool eraseBackground, const wxRect* rect)
{
    wxRect area = VisibleClientRect(window);
    if (rect != nullptr)
        area.Intersect(*rect);
    if (area.IsEmpty())
        return false;
    // The base class's Refresh invalidates just the rect.
    window->wxWindow::Refresh(eraseBackground, &area);
    return true;
}

void BitmapCache::Draw(wxDC& dc, const wxImage& image, const wxPoint& origin, const wxRect& visible,
                       const wxRect& paint)
{
    const wxRect wanted = ImagePart(image, origin, paint);
    if (wanted.IsEmpty())
        return;
    if (!valid_ || !part_.Contains(wanted)) {
        part_ = ImagePart(image, origin, visible).Union(wanted);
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
    const wxRect visible = VisibleClientRect(window);
    cache.Draw(dc, image, origin, visible, PaintRect(window, visible));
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
