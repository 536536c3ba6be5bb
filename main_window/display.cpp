#include "main_window/display.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <wx/dc.h>
#include <wx/image.h>

namespace main_window {
namespace {
long conversionCount = 0;

int Spacing(int extent)
{
    // (1.25 * n - n) / 2, rounded to single precision, then up to a whole number.
    const float half = static_cast<float>((1.25 * extent - extent) / 2.0);
    return static_cast<int>(std::ceil(half));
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

void ShowCached(ScrolledView& view, wxDC& dc, const wxImage& image, BitmapCache& cache,
                const wxSize& area, const wxPoint& origin)
{
    view.ShowArea(area);
    view.PrepareDC(dc);
    cache.Draw(dc, image, origin, view.ViewRect(), view.PaintRect());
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
        // A paint lies within what the view shows; anything else is drawn once.
        const wxRect keep = ImagePart(image, origin, kept);
        if (!keep.Contains(wanted)) {
            DrawPart(dc, Convert(image, wanted), wanted, wanted, origin);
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

void ShowImage(ScrolledView& view, wxDC& dc, const wxImage& image, BitmapCache& cache)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    ShowCached(view, dc, image, cache, DisplayClientSize(w, h), DisplayOrigin(w, h));
}

void ShowImageOnce(ScrolledView& view, wxDC& dc, const wxImage& image)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    view.ShowArea(DisplayClientSize(w, h));
    view.PrepareDC(dc);
    const wxPoint origin = DisplayOrigin(w, h);
    const wxRect wanted = ImagePart(image, origin, view.PaintRect());
    if (!wanted.IsEmpty())
        DrawPart(dc, Convert(image, wanted), wanted, wanted, origin);
}

void ShowImageAsArea(ScrolledView& view, wxDC& dc, const wxImage& image, BitmapCache& cache)
{
    ShowCached(view, dc, image, cache, image.GetSize(), wxPoint(0, 0));
}

}  // namespace main_window
