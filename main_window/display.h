// The display procedure, shared by both programs: the client
// area becomes 1.25 times the image (plus 10 pixels of height) and the image is
// drawn centred horizontally and 25 pixels lower than centred vertically, with
// its mask.
//
// A photo's client area is far larger than any screen, so the windows
// invalidate, convert and draw only the part of the client area that lies on
// the screen (and, in a paint, in the update region); every pixel the user can
// see is the same as if the whole image were drawn.
#pragma once

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

class wxDC;
class wxImage;
class wxWindow;

namespace main_window {

// Client size for an image of w x h: (w * 1.25, h * 1.25 + 10), cut toward zero.
wxSize DisplayClientSize(int w, int h);
// Where the image's top-left corner is drawn: (ceil(float((1.25w - w) / 2)),
// ceil(float((1.25h - h) / 2)) + 25), i.e. (w / 8, h / 8 + 25) rounded up.
wxPoint DisplayOrigin(int w, int h);

// The part of window's client area that lies on a screen, in client
// coordinates. Where the toolkit cannot place windows (Wayland: the compositor
// may show any part of a window and asks for no repaint when it moves one),
// the whole client area.
wxRect VisibleClientRect(const wxWindow* window);
// The part of the client area that a paint of window must draw now: its
// update region's box, cut to visible (VisibleClientRect).
wxRect PaintRect(const wxWindow* window, const wxRect& visible);

// Asks for a repaint of the part of rect (the whole client area if null) that
// can be seen; false if none of it can. A frame's own Refresh on wxGTK
// repaints the whole frame, whatever rect it is given.
bool RefreshVisible(wxWindow* window, bool eraseBackground, const wxRect* rect = nullptr);

// The screen bitmap of the part of one image that was last visible, reused by
// later repaints that need no other part. The owner calls Invalidate()
// whenever the image it caches is replaced or changed; the cache never looks
// at the image's address to find that out.
class BitmapCache {
public:
    // Draws image with its top-left corner at origin, only where it meets
    // paint (client coordinates); converts only the part of the image that
    // meets visible, and only if that part has not been converted already.
    void Draw(wxDC& dc, const wxImage& image, const wxPoint& origin, const wxRect& visible,
              const wxRect& paint);
    void Invalidate();

    // Conversions made by every cache of the process, for tests.
    static long TotalConversions();

private:
    wxBitmap bitmap_;
    wxRect part_;  // image coordinates of bitmap_
    bool valid_ = false;
};

// The display procedure for window's paint: sets the client size for image,
// then draws the image's part that the paint needs through cache.
void ShowImage(wxWindow* window, wxDC& dc, const wxImage& image, BitmapCache& cache);
// The same for an image drawn once (the threshold preview): nothing is kept.
void ShowImageOnce(wxWindow* window, wxDC& dc, const wxImage& image);

}  // namespace main_window
