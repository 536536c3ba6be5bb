// Images near the size limit: each is shown in a window no larger than the
// screen whose view scrolls over the display area, nothing paints more than
// that window, and any image opened after one is drawn exactly. What is drawn
// is read from the X server's screen, as the user sees it.
#include <wx/scrolbar.h>

#include "main_window/display.h"
#include "tests/support/main_window_fixture.h"
#include "workbench/main_frame.h"

// After the test framework: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// What the screen shows of rect (client coordinates of window, on screen).
wxImage GrabScreen(wxWindow* window, const wxRect& rect)
{
    Display* display = static_cast<Display*>(wxGetX11Display());
    const wxPoint at = window->ClientToScreen(rect.GetTopLeft());
    XImage* shot = XGetImage(display, DefaultRootWindow(display), at.x, at.y, rect.width,
                             rect.height, AllPlanes, ZPixmap);
    wxImage image(rect.width, rect.height);
    if (shot == nullptr)
        return wxImage();
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            image.SetRGB(x, y, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
        }
    XDestroyImage(shot);
    return image;
}

// The X server's root window: the screen, not what the program takes it for.
wxRect ScreenRect()
{
    Display* display = static_cast<Display*>(wxGetX11Display());
    XWindowAttributes root;
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    return wxRect(0, 0, root.width, root.height);
}

wxRect ClientOnScreen(wxWindow* window)
{
    return wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
}

std::string Describe(const wxRect& r)
{
    return gui_test::Utf8(wxString::Format("(%d, %d) %d x %d", r.x, r.y, r.width, r.height));
}

// Empty once the screen shows want at the client area's rect.
std::string WaitUntilOnScreen(wxWindow* window, const wxRect& rect, const wxImage& want)
{
    std::string difference;
    gui_test::WaitFor([&] {
        const wxImage got = GrabScreen(window, rect);
        difference =
            got.IsOk() ? gui_test::FindDifference(got, want, wxPoint(0, 0)) : "no screen read";
        return difference.empty();
    });
    return difference;
}

// A flat picture keeps the file small and the decode quick.
wxString WriteFlatPng(const wxString& path, int width, int height)
{
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    const size_t pixels = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < pixels; ++i) {
        rgb[3 * i] = 90;
        rgb[3 * i + 1] = 120;
        rgb[3 * i + 2] = 150;
    }
    return gui_test::WriteImage(image, path, wxBITMAP_TYPE_PNG);
}

struct LargeCase {
    int width, height;
};

class LargeImageTest : public gui_test::MainWindowTest<MyFrame>,
                       public ::testing::WithParamInterface<LargeCase> {};

TEST_P(LargeImageTest, IsShownInAScreenSizedWindowAndTheNextImageIsDrawnExactly)
{
    const LargeCase c = GetParam();
    gui_test::PaintBoxes paints(frame);
    Open(WriteFlatPng(dir.Path("large.png"), c.width, c.height));
    ASSERT_NE(frame->pImage, nullptr);
    EXPECT_EQ(frame->pImage->GetSize(), wxSize(c.width, c.height));
    main_window::ScrolledView* view = main_window::ScrolledView::Of(frame);
    ASSERT_NE(view, nullptr);
    // The window stands on the screen whole, its status bar included, and
    // (no window manager takes a part of it) fills it.
    const wxRect root = ScreenRect();
    GUI_WAIT_FOR(view->Scrolls() && root.Contains(ClientOnScreen(frame)) &&
                 root.Contains(frame->GetStatusBar()->GetScreenRect()));
    EXPECT_EQ(Describe(frame->GetScreenRect()), Describe(root));

    // The view (the client area less its bars) shows the window's background
    // and the flat picture where they meet: at the area's top-left corner,
    // and with the picture's top-left and bottom-right corners in its middle.
    const wxSize area = main_window::DisplayClientSize(c.width, c.height);
    const wxRect picture(main_window::DisplayOrigin(c.width, c.height), wxSize(c.width, c.height));
    const wxSize viewSize = view->ViewRect().GetSize();
    const wxPoint half(viewSize.x / 2, viewSize.y / 2);
    const wxColour background = frame->GetBackgroundColour();
    for (const wxPoint& start :
         {wxPoint(0, 0), picture.GetTopLeft() - half, picture.GetBottomRight() - half}) {
        view->ScrollTo(start);
        ASSERT_EQ(view->ViewStart(), start);
        wxImage want(viewSize.x, viewSize.y);
        want.SetRGB(wxRect(viewSize), background.Red(), background.Green(), background.Blue());
        wxRect flat = picture.Intersect(view->ViewRect());
        flat.Offset(-start);
        if (!flat.IsEmpty())
            want.SetRGB(flat, 90, 120, 150);
        EXPECT_EQ(WaitUntilOnScreen(frame, wxRect(viewSize), want), "")
            << "the view at (" << start.x << ", " << start.y << ") of an area of " << area.x
            << " x " << area.y;
    }
    // Every repaint lies within the client area: a repaint of the whole
    // area would take a paint buffer of it in the X server (1.5 GB at 250
    // megapixels).
    const wxRect client(frame->GetClientSize());
    for (const wxRect& box : paints.Boxes())
        EXPECT_TRUE(client.Contains(box))
            << "a paint of " << Describe(box) << "; the client area: " << Describe(client);

    const wxImage small = gui_test::MakePattern(120, 80, 3);
    Open(gui_test::WriteImage(small, dir.Path("small.tif"), wxBITMAP_TYPE_TIFF));
    GUI_WAIT_FOR(frame->GetClientSize() == wxSize(150, 110));
    EXPECT_FALSE(view->Scrolls());
    for (const wxWindow* child : frame->GetChildren()) {
        if (dynamic_cast<const wxScrollBar*>(child) != nullptr) {
            EXPECT_FALSE(child->IsShown()) << "a scrollbar at " << Describe(child->GetRect());
        }
    }
    // Its last rows lie below the client area, under the status bar.
    const wxRect shown = wxRect(wxPoint(15, 35), small.GetSize()).Intersect(wxRect(0, 0, 150, 110));
    EXPECT_EQ(
        WaitUntilOnScreen(frame, shown, small.GetSubImage(wxRect(wxPoint(0, 0), shown.GetSize()))),
        "");
}

// 144 and 250 megapixels: display areas of 15000 x 15010 and 20000 x 19541.
INSTANTIATE_TEST_SUITE_P(NearTheLimit, LargeImageTest,
                         ::testing::Values(LargeCase{12000, 12000}, LargeCase{16000, 15625}),
                         [](const ::testing::TestParamInfo<LargeCase>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
