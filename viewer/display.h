// The display procedure, shared by both programs: the client
// area becomes 1.25 times the image (plus 10 pixels of height) and the image is
// drawn centred horizontally and 25 pixels lower than centred vertically, with
// its mask.
#pragma once

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

class wxDC;
class wxImage;
class wxWindow;

namespace viewer {

// Client size for an image of w x h: (w * 1.25, h * 1.25 + 10), cut toward zero.
wxSize DisplayClientSize(int w, int h);
// Where the image's top-left corner is drawn: (ceil(float((1.25w - w) / 2)),
// ceil(float((1.25h - h) / 2)) + 25), i.e. (w / 8, h / 8 + 25) rounded up.
wxPoint DisplayOrigin(int w, int h);

// Runs the display procedure with a bitmap already made from the image:
// sets window's client size, then draws bitmap into dc (mask honoured).
void ShowBitmap(wxWindow* window, wxDC& dc, const wxBitmap& bitmap);
// The whole display procedure: converts image to a bitmap, then ShowBitmap.
void ShowImage(wxWindow* window, wxDC& dc, const wxImage& image);

// The screen bitmap of one image, made once and reused by later repaints.
// The owner calls Invalidate() whenever the image it caches is replaced or
// changed; the cache never looks at the image's address to find that out.
class BitmapCache {
public:
    // The bitmap of image, converting it only if the cache was invalidated.
    const wxBitmap& Get(const wxImage& image);
    void Invalidate();
    bool IsValid() const { return valid_; }

    // Conversions made by every cache of the process, for tests.
    static long TotalConversions();

private:
    wxBitmap bitmap_;
    bool valid_ = false;
};

}  // namespace viewer
