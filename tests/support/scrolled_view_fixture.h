// Pictures larger than the screen in a window with a scrolled view
// (main_window::ScrolledView): a picture whose every pixel tells where it
// lies, the view moved by real input, and the window's place judged on the
// X server's root window. For the scroll suites of both programs.
#pragma once

#include <string>

#include <wx/gdicmn.h>
#include <wx/image.h>

#include "main_window/display.h"
#include "tests/support/desktop_screen.h"
#include "tests/support/main_window_fixture.h"

class wxTopLevelWindow;

namespace gui_test {

// A w x h picture whose pixel (x, y) is (x & 255, y & 255, the next four bits
// of x and of y): no two pixels within 4096 of each other in each direction
// look alike, so a picture shown shifted by any amount up to that differs.
wxImage CoordinatePicture(int w, int h);

// Where a window whose area does not fit the screen settles, as faults:
// empty once the window scrolls in the client area it really has (the one
// wxWidgets reports) with its bars beside the view (vertical right of it,
// horizontal below it, filling the client area); and once it lies within its
// display's work area with its window manager's frame, its status bar (if
// any) on the screen. Otherwise what is not so.
std::string ViewLayoutFault(wxTopLevelWindow* window);
std::string PlacementFault(wxTopLevelWindow* window);
// Waits until window has settled (a window manager may take a moment) and
// expects both to be empty: a wrong place is reported, a wrong view stops
// the test (call through ASSERT_NO_FATAL_FAILURE).
void ExpectSettledAsScrolling(wxTopLevelWindow* window);

// The view's top-left corner once it differs from before (real input is
// handled some time after it was sent); before itself at the timeout.
wxPoint ViewStartOnceMovedFrom(wxWindow* window, const wxPoint& before, int timeoutMs = 5000);

// A main window of the program with pictures opened as BMP files (quick to
// write and read at 48 megapixels; PNG's compression takes seconds).
template <class Frame>
class ScrolledWindowTest : public MainWindowTest<Frame> {
protected:
    // Opens picture and waits until the window has settled round it (call
    // through ASSERT_NO_FATAL_FAILURE).
    void OpenLarge(const wxImage& image)
    {
        picture = image;
        origin = main_window::DisplayOrigin(image.GetWidth(), image.GetHeight());
        area = main_window::DisplayClientSize(image.GetWidth(), image.GetHeight());
        this->Open(WriteImage(image, this->dir.Path("large.bmp"), wxBITMAP_TYPE_BMP));
        ASSERT_NE(this->frame->pImage, nullptr);
        view = main_window::ScrolledView::Of(this->frame);
        ASSERT_NE(view, nullptr);
        ExpectSettledAsScrolling(this->frame);
    }

    // The view's top-left corner where it is at the end of the area.
    wxPoint LastStart() const
    {
        const wxSize end = area - view->ViewRect().GetSize();
        return wxPoint(end.x, end.y);
    }

    wxImage picture;
    wxPoint origin;  // the picture's top-left corner in the area
    wxSize area;     // the display area
    main_window::ScrolledView* view = nullptr;
};

}  // namespace gui_test
