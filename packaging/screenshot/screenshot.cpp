// The AppStream screenshot, made from the real workbench: its own start-up,
// a picture opened through File -> Open, then the main window as the X
// server shows it, saved as PNG. Nothing is saved unless the picture is on
// the screen where the display procedure puts it, pixel for pixel, so a
// blank or half-drawn window never becomes the screenshot.
//   workbench_screenshot OUT.png        (GTK on X11: GDK_BACKEND=x11)
#include <wx/brush.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/modalhook.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "main_window/display.h"
#include "workbench/app.h"

// After the toolkit: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Runs the event loop until done() holds; false after seconds.
bool WaitFor(const std::function<bool()>& done, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        wxTheApp->Yield(true);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A landscape: soft gradients for the smoothing filters, hard outlines for
// the edge tools.
wxImage MakePicture(int width, int height)
{
    wxImage picture(width, height);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(picture));
    const double w = width, h = height;
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(gc->CreateLinearGradientBrush(0, 0, 0, h * 0.7, wxColour(46, 104, 178),
                                               wxColour(236, 200, 150)));
    gc->DrawRectangle(0, 0, w, h);
    gc->SetBrush(wxBrush(wxColour(255, 228, 120)));
    gc->DrawEllipse(w * 0.68, h * 0.14, h * 0.22, h * 0.22);

    wxGraphicsPath far = gc->CreatePath();
    far.MoveToPoint(0, h * 0.62);
    far.AddCurveToPoint(w * 0.25, h * 0.38, w * 0.45, h * 0.52, w * 0.62, h * 0.46);
    far.AddCurveToPoint(w * 0.8, h * 0.4, w * 0.9, h * 0.5, w, h * 0.48);
    far.AddLineToPoint(w, h);
    far.AddLineToPoint(0, h);
    far.CloseSubpath();
    gc->SetBrush(gc->CreateLinearGradientBrush(0, h * 0.4, 0, h, wxColour(92, 120, 96),
                                               wxColour(40, 70, 52)));
    gc->FillPath(far);

    wxGraphicsPath near = gc->CreatePath();
    near.MoveToPoint(0, h * 0.8);
    near.AddCurveToPoint(w * 0.3, h * 0.66, w * 0.6, h * 0.9, w, h * 0.72);
    near.AddLineToPoint(w, h);
    near.AddLineToPoint(0, h);
    near.CloseSubpath();
    gc->SetBrush(wxBrush(wxColour(58, 112, 50)));
    gc->FillPath(near);

    // A house: walls, roof and a window.
    gc->SetBrush(wxBrush(wxColour(226, 220, 204)));
    gc->DrawRectangle(w * 0.18, h * 0.6, w * 0.14, h * 0.14);
    wxGraphicsPath roof = gc->CreatePath();
    roof.MoveToPoint(w * 0.16, h * 0.6);
    roof.AddLineToPoint(w * 0.25, h * 0.48);
    roof.AddLineToPoint(w * 0.34, h * 0.6);
    roof.CloseSubpath();
    gc->SetBrush(wxBrush(wxColour(150, 52, 40)));
    gc->FillPath(roof);
    gc->SetBrush(wxBrush(wxColour(60, 70, 90)));
    gc->DrawRectangle(w * 0.22, h * 0.63, w * 0.04, h * 0.05);
    gc.reset();  // the picture holds the drawing only once the context is gone
    return picture;
}

// What the screen shows of rect (screen coordinates); not ok if it cannot be read.
wxImage GrabScreen(Display* display, const wxRect& rect)
{
    XImage* shot = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, rect.width,
                             rect.height, AllPlanes, ZPixmap);
    if (shot == nullptr)
        return wxImage();
    wxImage image(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            image.SetRGB(x, y, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
        }
    XDestroyImage(shot);
    return image;
}

// More than one colour: something is drawn there.
bool Drawn(const wxImage& area)
{
    const unsigned char* rgb = area.GetData();
    const size_t bytes = 3 * static_cast<size_t>(area.GetWidth()) * area.GetHeight();
    for (size_t i = 3; i < bytes; ++i)
        if (rgb[i] != rgb[i % 3])
            return true;
    return false;
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

// Answers the open dialog with path, unseen, as a user who picked the file
// would; any other dialog (the failure box) is noted and closed.
class OpenDialogAnswer : public wxModalDialogHook {
public:
    explicit OpenDialogAnswer(const wxString& path) : path_(path) { Register(); }
    ~OpenDialogAnswer() override { Unregister(); }
    bool otherDialog = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* open = wxDynamicCast(dialog, wxFileDialog);
        if (open == nullptr) {
            otherDialog = true;
            return wxID_OK;
        }
        open->SetPath(path_);
        // GTK's chooser reports a new path a few ms later.
        WaitFor([&] { return open->GetPath() == path_; }, 2);
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    wxString path_;
};

bool Fail(const char* what)
{
    std::fprintf(stderr, "workbench_screenshot: %s\n", what);
    return false;
}

bool TakeScreenshot(const wxString& out)
{
    auto* frame = wxDynamicCast(wxTheApp->GetTopWindow(), wxFrame);
    if (frame == nullptr || !WaitFor([&] { return frame->IsShownOnScreen(); }, 30))
        return Fail("the main window never came up");

    char folder[] = "/tmp/vistaro-screenshot-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return Fail("no temporary folder");
    const wxString path = wxString(folder) + "/landscape.jpg";
    wxImage picture = MakePicture(560, 360);
    picture.SetOption(wxIMAGE_OPTION_QUALITY, 92);
    const bool saved = picture.SaveFile(path, wxBITMAP_TYPE_JPEG);
    // The window shows the file as its reader decodes it.
    const wxImage decoded = saved ? wxImage(path) : wxImage();
    bool opened = false;
    if (decoded.IsOk()) {
        OpenDialogAnswer answer(path);
        wxCommandEvent open(wxEVT_MENU, wxID_OPEN);
        open.SetEventObject(frame);
        frame->ProcessWindowEvent(open);
        opened = !answer.otherDialog;
    }
    wxRemoveFile(path);
    wxRmdir(folder);
    if (!decoded.IsOk())
        return Fail("the picture could not be written");
    if (!opened)
        return Fail("File -> Open did not open the picture");

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return Fail("no X display");
    const int w = decoded.GetWidth(), h = decoded.GetHeight();
    // The status bar moves with the window's new size and is painted there a
    // moment after the picture: its text shows it has been.
    wxWindow* statusBar = frame->GetStatusBar();
    const bool shown = WaitFor(
        [&] {
            frame->Update();
            const wxRect onScreen(frame->ClientToScreen(main_window::DisplayOrigin(w, h)),
                                  decoded.GetSize());
            return frame->GetClientSize() == main_window::DisplayClientSize(w, h) &&
                   SamePixels(GrabScreen(display, onScreen), decoded) &&
                   (statusBar == nullptr ||
                    (frame->GetScreenRect().Contains(statusBar->GetScreenRect()) &&
                     Drawn(GrabScreen(display, statusBar->GetScreenRect()))));
        },
        30);
    const wxRect window = frame->GetScreenRect();
    const wxImage shot = shown ? GrabScreen(display, window) : wxImage();
    XCloseDisplay(display);
    if (!shown)
        return Fail("the window never showed the picture");
    if (!shot.IsOk())
        return Fail("the window could not be read from the screen");
    if (!shot.SaveFile(out, wxBITMAP_TYPE_PNG))
        return Fail("the screenshot could not be saved");
    std::printf("%s: %d x %d\n", static_cast<const char*>(out.utf8_str()), shot.GetWidth(),
                shot.GetHeight());
    return true;
}

}  // namespace

// The workbench's own application, with the screenshot taken once it is up.
class ScreenshotApp : public MyApp {
public:
    bool OnInit() override
    {
        if (argc != 2) {
            std::fprintf(stderr, "usage: workbench_screenshot OUT.png\n");
            return false;
        }
        const wxString out = argv[1];
        if (!MyApp::OnInit())
            return false;
        CallAfter([this, out] {
            taken_ = TakeScreenshot(out);
            for (wxWindow* window : wxTopLevelWindows)
                window->Destroy();
        });
        return true;
    }
    int OnRun() override
    {
        const int code = MyApp::OnRun();
        return taken_ ? code : EXIT_FAILURE;
    }

private:
    bool taken_ = false;
};

wxIMPLEMENT_APP(ScreenshotApp);
