// The main window of either program under test: its real MyFrame (Frame) made
// as the program makes it, files opened through File -> Open with the dialog
// answered, the programs' message boxes expected, sliders moved, and what the
// window shows read back. The two programs' MyFrame classes share a name but
// not a type, so what needs the frame's members is a template; the rest takes
// a wxFrame.
#pragma once

#include <functional>

#include "tests/support/gui_test.h"

class wxSlider;

namespace gui_test {

// The main window as MyApp::OnInit makes it.
inline constexpr char kMainTitle[] = "Vistaro Template App";
inline const wxPoint kMainPlace(50, 50);
inline const wxSize kMainSize(800, 600);
// A place clear of the slider windows (10, 10) and the result windows
// (500, 50 and 500, 400): without a window manager they would cover the frame.
inline const wxPoint kPlaceClearOfOtherWindows(960, 50);

// A new main window of the program, shown and painted once.
template <class Frame>
Frame* NewMainWindow(const wxPoint& place = kMainPlace)
{
    auto* frame = new Frame(kMainTitle, place, kMainSize, wxDEFAULT_FRAME_STYLE);
    ShowAndSettle(frame);
    return frame;
}

// Runs the program's start-up (MyApp::OnInit) with no window left from
// before, and returns the one window it made once that is on screen (null,
// after failing the test, when it made none, or more, or never showed it).
wxFrame* RunStartUp();

// The programs' boxes, owned by owner: "Image is not loaded yet!" and "File
// Failed to Open!" (both "Error", wxOK | wxICON_INFORMATION); About with the
// toolkit's version.
ExpectMessageBox NotLoadedBox(wxWindow* owner);
ExpectMessageBox FailedToOpenBox(wxWindow* owner);
ExpectMessageBox AboutBox(wxWindow* owner);

// File -> Open with the dialog answered by path.
void OpenThroughDialog(wxFrame* frame, const wxString& path);
// File -> Open of a file that holds no image: the failure box follows.
void OpenFailingThroughDialog(wxFrame* frame, const wxString& path);
// Runs command id, which must answer with "Image is not loaded yet!".
void ExpectNotLoaded(wxFrame* frame, int id);

// Moves a slider as the user does: the toolkit reports the new position with
// a slider-updated event from the slider itself.
void MoveSlider(wxSlider* slider, int value);
// Paints what is pending now.
void Settle(wxWindow* window);

// The window shows want at `at` (pixels read back) with the display
// procedure's client size.
void ExpectShows(wxFrame* frame, const wxImage& want, const wxSize& client, const wxPoint& at,
                 const wxColour& background = wxNullColour);
// The window shows no image: the area is all background colour.
void ExpectEmpty(wxFrame* frame, const wxSize& area);

// The image library's result of filter on a copy of image.
wxImage Apply(const std::function<wxImage*(wxImage*)>& filter, const wxImage& image);
// The gray conversion command's picture of image (main_window::GrayImageOf).
wxImage Gray(const wxImage& image);

// A main window with a temporary folder for its files and the helpers above
// bound to it. It leaves the frame alive: a test fixture or the test closes it.
template <class Frame>
class MainWindow {
public:
    explicit MainWindow(const wxPoint& place = kMainPlace) : frame(NewMainWindow<Frame>(place)) {}

    void Run(int id) { SendCommand(frame, id); }
    void Open(const wxString& path) { OpenThroughDialog(frame, path); }
    void OpenFailing(const wxString& path) { OpenFailingThroughDialog(frame, path); }
    // Writes image to a fresh PNG of the folder and opens it.
    void OpenPicture(const wxImage& image)
    {
        Open(WriteImage(image, dir.Path(wxString::Format("picture%d.png", ++pictures_)),
                        wxBITMAP_TYPE_PNG));
    }
    void ExpectNotLoaded(int id) { gui_test::ExpectNotLoaded(frame, id); }
    void ExpectShows(const wxImage& want, const wxSize& client, const wxPoint& at,
                     const wxColour& background = wxNullColour)
    {
        gui_test::ExpectShows(frame, want, client, at, background);
    }
    void ExpectEmpty(const wxSize& area) { gui_test::ExpectEmpty(frame, area); }
    void Settle() { gui_test::Settle(frame); }

    Frame* frame;
    TempDir dir;

private:
    int pictures_ = 0;
};

// A test with a main window; every top-level window is gone after it.
template <class Frame>
class MainWindowTest : public ::testing::Test, public MainWindow<Frame> {
protected:
    MainWindowTest() = default;
    explicit MainWindowTest(const wxPoint& place) : MainWindow<Frame>(place) {}
    void TearDown() override { DestroyAllTopLevels(); }
    using MainWindow<Frame>::Run;  // not the test's own Run()
};

}  // namespace gui_test
