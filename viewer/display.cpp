/*
 * Sizes a window to 1.25 times its picture and draws the picture inside, converting the wxImage on
 * each call or through a cache; both ways add to one process-wide count.
 */
#include "display.h"

#include <cmath>

#include <wx/dc.h>
#include <wx/image.h>
#include <wx/window.h>

namespace viewer {
namespace {
long g_conversions = 0;

int Spacing(int extent)
{
    // (1.25 * n - n) / 2, rounded to single precision, then up to a whole number.
    const float half = static_cast<float>((1.25 * extent - extent) / 2.0);
    // An extent of 10 gives 1.25, so 2 pixels.
    return static_cast<int>(std::ceil(half));
}
}  // namespace

wxSize DisplayClientSize(int w, int h)
{
    // The casts drop fractions: 3 x 3 gives 3.75 and 13.75, so 3 x 13.
    return wxSize(static_cast<int>(w * 1.25), static_cast<int>(h * 1.25 + 10));
}

wxPoint DisplayOrigin(int w, int h)
{
    return wxPoint(Spacing(w), Spacing(h) + 25);
}

void ShowBitmap(wxWindow* window, wxDC& dc, const wxBitmap& bitmap)
{
    const int w = bitmap.GetWidth();
    const int h = bitmap.GetHeight();
    window->SetClientSize(DisplayClientSize(w, h));
    dc.DrawBitmap(bitmap, DisplayOrigin(w, h), /*useMask=*/true);
}

void ShowImage(wxWindow* window, wxDC& dc, const wxImage& image)
{
    ++g_conversions;
    const wxBitmap bitmap(image);
    ShowBitmap(window, dc, bitmap);
}

const wxBitmap& BitmapCache::Get(const wxImage& image)
{
    // Only the flag is tested, so a different image gets the old bitmap until Invalidate() is
    // called.
    if (!valid_) {
        ++g_conversions;
        bitmap_ = wxBitmap(image);
        valid_ = true;
    }
    return bitmap_;
}

void BitmapCache::Invalidate()
{
    bitmap_ = wxBitmap();  // release the pixels at once
    valid_ = false;
}

long BitmapCache::TotalConversions()
{
    return g_conversions;
}

}  // namespace viewer
