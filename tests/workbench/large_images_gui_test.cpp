// Images near the size limit: each is shown, and any image opened after one
// is drawn exactly. What is drawn is read from the X server's screen, as the
// user sees it: after a window that large, reading it back through a client
// drawing context returns black on wxGTK, although the screen is right.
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

// The root window's area in window's client coordinates, cut to its client area.
wxRect ScreenInClient(wxWindow* window)
{
    Display* display = static_cast<Display*>(wxGetX11Display());
    XWindowAttributes root;
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    wxRect screen(0, 0, root.width, root.height);
    screen.Offset(-window->ClientToScreen(wxPoint(0, 0)));
    return screen.Intersect(wxRect(window->GetClientSize()));
}

std::string DifferenceOnScreen(wxWindow* window, const wxRect& rect, const wxImage& want)
{
    const wxImage got = GrabScreen(window, rect);
    if (!got.IsOk())
        return "the screen could not be read";
    return gui_test::FindDifference(got, want, wxPoint(0, 0));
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

TEST_P(LargeImageTest, IsShownAndTheNextImageIsDrawnExactly)
{
    const LargeCase c = GetParam();
    gui_test::PaintBoxes paints(frame);
    Open(WriteFlatPng(dir.Path("large.png"), c.width, c.height));
    ASSERT_NE(frame->pImage, nullptr);
    EXPECT_EQ(frame->pImage->GetSize(), wxSize(c.width, c.height));
    GUI_WAIT_FOR(frame->GetClientSize() == main_window::DisplayClientSize(c.width, c.height));

    // What can be seen: the window's background, and the picture wherever it
    // reaches the screen (its top-left corner may lie beyond it). The screen
    // is the X server's root window, not what the program takes it for.
    wxRect visible = ScreenInClient(frame);
    ASSERT_FALSE(visible.IsEmpty());
    const wxColour background = frame->GetBackgroundColour();
    wxImage want(visible.width, visible.height);
    want.SetRGB(wxRect(want.GetSize()), background.Red(), background.Green(), background.Blue());
    const wxPoint origin = main_window::DisplayOrigin(c.width, c.height);
    const wxRect picture = wxRect(origin - visible.GetTopLeft(), wxSize(c.width, c.height))
                               .Intersect(wxRect(want.GetSize()));
    if (!picture.IsEmpty())
        want.SetRGB(picture, 90, 120, 150);
    std::string difference;
    gui_test::WaitFor(
        [&] { return (difference = DifferenceOnScreen(frame, visible, want)).empty(); });
    EXPECT_EQ(difference, "");
    // No repaint asked for more than the screen shows: GTK's repaint after
    // the new size would otherwise take a paint buffer of the whole client
    // area in the X server (1.5 GB at 250 megapixels).
    for (const wxRect& box : paints.Boxes())
        EXPECT_TRUE(visible.Contains(box))
            << "a paint of " << box.width << " x " << box.height << " at (" << box.x << ", "
            << box.y << "); on screen: " << visible.width << " x " << visible.height;

    const wxImage small = gui_test::MakePattern(120, 80, 3);
    Open(gui_test::WriteImage(small, dir.Path("small.tif"), wxBITMAP_TYPE_TIFF));
    GUI_WAIT_FOR(frame->GetClientSize() == wxSize(150, 110));
    // Its last rows lie below the client area, under the status bar.
    const wxRect shown = wxRect(wxPoint(15, 35), small.GetSize()).Intersect(wxRect(0, 0, 150, 110));
    const wxImage seen = small.GetSubImage(wxRect(wxPoint(0, 0), shown.GetSize()));
    gui_test::WaitFor(
        [&] { return (difference = DifferenceOnScreen(frame, shown, seen)).empty(); });
    EXPECT_EQ(difference, "");
}

// 144 and 250 megapixels: client areas of 15000 x 15010 and 20000 x 19541.
INSTANTIATE_TEST_SUITE_P(NearTheLimit, LargeImageTest,
                         ::testing::Values(LargeCase{12000, 12000}, LargeCase{16000, 15625}),
                         [](const ::testing::TestParamInfo<LargeCase>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
