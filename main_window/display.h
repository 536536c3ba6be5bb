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
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/region.h>

#include <vector>

class wxDC;
class wxImage;
class wxWindow;
typedef struct _GdkFrameClock GdkFrameClock;
typedef struct _GdkScreen GdkScreen;
typedef struct _GdkWindow GdkWindow;
typedef struct _cairo_region cairo_region_t;
typedef struct _cairo cairo_t;
typedef struct _GtkWidget GtkWidget;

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
// The part of the client area that the display keeps converted between
// repaints: where the toolkit can place windows, VisibleClientRect; where it
// cannot (Wayland), a screen-sized part at the client area's top-left corner,
// which compositors place in view. A paint beyond it converts a band at a
// time and keeps nothing, so a repaint holds screen-sized memory.
wxRect FirstShownRect(const wxWindow* window);
// For tests: FirstShownRect takes screens to be size (wxDefaultSize: as they are).
void SetScreenSizeForTesting(const wxSize& size);
// The part of the client area that a paint of window must draw now: its
// update region's box, cut to visible (VisibleClientRect).
wxRect PaintRect(const wxWindow* window, const wxRect& visible);

// What of one window's client area shows its current drawing, and the
// repaints that keep it whole on every desktop. A compositing manager keeps a
// window's whole contents and sends no expose when a move brings a part of it
// onto a screen; since the windows draw only their on-screen part, such a part
// would stay blank or stale. So when a window on a composited screen moves, or
// the screens change, the parts that come into view and were not drawn since
// they last changed are repainted, as an expose would on a bare X server.
//
// The toolkit repaints a window's whole client area after a size change or
// when it is shown, and asks the X server for a paint buffer that large
// (300 MB for a 48-megapixel picture's client area) before any paint handler
// runs; where places are known, every invalidation of the window is cut to
// what of the client area lies on a screen as it is made.
//
// Where windows' places are unknown (Wayland) the whole client area must be
// right, so a repaint draws FirstShownRect first and then the rest, a part a
// frame, as repaints that put back what was shown: input is handled between
// the parts, and a new change starts over. Compositors that keep a client's
// buffer until the next one comes (weston's pixman renderer) make GTK 3 give
// every frame a new buffer of the whole window, 75 ms at 12 MP whatever is
// painted; when a frame's own cost shows that (GTK's part of the frame far
// above the paint's), the rest comes in one frame, and so does the next
// repaint, whole, until a frame shows otherwise.
//
// It is the window's first event handler (pushed by the constructor, popped
// by the destructor): it watches paints, moves and size changes and passes
// every event on to the window.
class DrawnArea : public wxEvtHandler {
public:
    explicit DrawnArea(wxWindow* window);
    ~DrawnArea() override;
    DrawnArea(const DrawnArea&) = delete;
    DrawnArea& operator=(const DrawnArea&) = delete;

    // The drawing changes in rect (the whole client area if null): asks for a
    // repaint of the part of it that can be seen; false if none can. A
    // frame's own Refresh on wxGTK repaints the whole frame, whatever rect it
    // is given.
    bool Refresh(bool eraseBackground, const wxRect* rect = nullptr);
    // Asks for a repaint of exactly region's visible pixels that only puts
    // back what the window showed there, with whatever the window has added
    // since (see PaintsAsShown).
    void RefreshAsShown(const wxRegion& region);
    // Whether the paint now running was asked for only to put back what the
    // window showed (parts brought into view, RefreshAsShown); such a paint
    // must not start anything a new repaint does.
    bool PaintsAsShown() const { return paintsAsShown_; }

    // Repaints what can be seen now and was not drawn since it last changed,
    // on a composited screen. Called on moves and screen changes.
    void RevealUncovered();

private:
    void OnPaint(wxPaintEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnSize(wxSizeEvent& event);
    void Invalidate(const wxRegion& region);
    void AskAsShown(const wxRegion& region);
    void ContinueProgressively(bool partsCostAWholeFrame);
    void WatchFrames();
    static void OnFrameStart(GdkFrameClock* clock, void* area);
    static void OnFrameDone(GdkFrameClock* clock, void* area);
    static void OnDrawDone(GtkWidget* widget, cairo_t* cr, void* area);
    bool ScreenIsComposited() const;
    wxSize DrawingSize() const;
    static void RevealOnScreensChanged(GdkScreen* screen, void* area);
    void WatchInvalidations();
    static void KeepRepaintOnScreens(GdkWindow* top, cairo_region_t* region);

    wxWindow* window_;
    wxRegion drawn_;         // shows the current drawing (client coordinates)
    wxRegion asked_;         // asked for and not painted yet
    wxRegion askedAsShown_;  // the part of asked_ that only puts back what was shown
    wxRegion progressive_;   // still to be painted after the first part (Wayland)
    bool paintsAsShown_ = false;
    wxSize lastSize_;
    bool sizeChangePending_ = false;
    unsigned long monitorsSignal_ = 0;
    unsigned long sizeSignal_ = 0;
    GdkWindow* topWindow_ = nullptr;       // whose invalidations are cut to the screens
    GdkFrameClock* frameClock_ = nullptr;  // held while watched (Wayland)
    unsigned long frameStartSignal_ = 0;
    unsigned long frameDoneSignal_ = 0;
    GtkWidget* drawingWidget_ = nullptr;  // held while watched (Wayland)
    unsigned long drawDoneSignal_ = 0;
    // The main thread's CPU time at this frame's before-paint phase, at our
    // first paint in it (0 if none) and at the end of the client area's last draw.
    long long frameStartUs_ = 0;
    long long paintStartUs_ = 0;
    long long drawEndUs_ = 0;
    wxSize judgedSize_;               // the client area's size at the last frame
    bool inFrame_ = false;            // between the frame clock's before- and after-paint
    bool wholeWindowFrames_ = false;  // the last frame cost a window-sized buffer

    wxDECLARE_EVENT_TABLE();
};

// The pixels at points, as a region.
wxRegion PixelRegion(std::vector<wxPoint> points);

// The screen bitmap of the part of one image that was last visible, reused by
// later repaints that need no other part. The owner calls Invalidate()
// whenever the image it caches is replaced or changed; the cache never looks
// at the image's address to find that out.
class BitmapCache {
public:
    // Draws image with its top-left corner at origin, only where it meets
    // paint (client coordinates). The part of the image that meets kept is
    // converted once and kept for later repaints; a paint beyond it converts
    // just what it draws and keeps nothing.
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

// The display procedure for window's paint: sets the client size for image,
// then draws the image's part that the paint needs through cache.
void ShowImage(wxWindow* window, wxDC& dc, const wxImage& image, BitmapCache& cache);
// The same for an image drawn once (the threshold preview): nothing is kept.
void ShowImageOnce(wxWindow* window, wxDC& dc, const wxImage& image);

}  // namespace main_window
