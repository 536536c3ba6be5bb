// The display procedure, shared by both programs: the area to show is 1.25
// times the image (plus 10 pixels of height), with the image drawn centred
// horizontally and 25 pixels lower than centred vertically, with its mask.
// The window's view (main_window::ScrolledView) decides how much of that area
// the client area shows at once; everything here is in area coordinates.
#pragma once

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/region.h>

#include <vector>

#include "main_window/scrolled_view.h"

class wxDC;
class wxImage;

namespace main_window {

// Client size for an image of w x h: (w * 1.25, h * 1.25 + 10), cut toward zero.
wxSize DisplayClientSize(int w, int h);
// Where the image's top-left corner is drawn: (ceil(float((1.25w - w) / 2)),
// ceil(float((1.25h - h) / 2)) + 25), i.e. (w / 8, h / 8 + 25) rounded up.
wxPoint DisplayOrigin(int w, int h);

// The pixels at points, as a region.
wxRegion PixelRegion(std::vector<wxPoint> points);

// The screen bitmap of the part of one image that was last on show, reused
// by later repaints of that part. The owner calls Invalidate() whenever the
// image it caches is replaced or changed; the cache never looks at the
// image's address to find that out.
class BitmapCache {
public:
    // Draws image with its top-left corner at origin, only where it meets
    // paint (area coordinates). The part of the image that meets kept (what
    // the view shows) is converted once and kept for later repaints.
    void Draw(wxDC& dc, const wxImage& image, const wxPoint& origin, const wxRect& kept,
              const wxRect& paint);
    void Invalidate();

    // Conversions made by every cache of the process, for tests.
    static long TotalConversions();

private:
    wxBitmap bitmap_;
    wxRect part_;  // image coordinates of bitmap_
    bool valid_ = false;
};

// The display procedure for a main window's paint: the view shows the
// image's area, and the image's part that the paint needs is drawn through
// cache. dc then draws in area coordinates, within the view.
void ShowImage(ScrolledView& view, wxDC& dc, const wxImage& image, BitmapCache& cache);
// The same for an image drawn once (the threshold preview): nothing is kept.
void ShowImageOnce(ScrolledView& view, wxDC& dc, const wxImage& image);
// A window whose area is the image itself, drawn at its top-left corner.
void ShowImageAsArea(ScrolledView& view, wxDC& dc, const wxImage& image, BitmapCache& cache);

}  // namespace main_window
