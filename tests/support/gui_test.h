// The GUI test harness: real frames under Xvfb, commands as events, real keys
// and clicks, hooked modal dialogs, and pixels read back from the window.
//
// A test executable links gui_test_support (which has main()) and defines
// CreateTestApp() returning its application object. main() runs the app's
// OnInit (the real start-up), closes the windows it made, and runs the tests.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

// Dialog expectations report through GoogleTest, and an unexpected dialog is
// cancelled (after failing the test) instead of being shown and hanging.
#define wxTEST_DIALOG_HOOK_CLASS gui_test::GtestModalHook
#include <wx/testing.h>

// Defined by each test executable.
wxApp* CreateTestApp();

namespace gui_test {

// ---- synchronisation ----------------------------------------------------
// Pumps the event loop (and sleeps a few ms between rounds) until pred holds
// or timeoutMs passes. Returns whether pred held.
bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 5000);
// Pumps pending events once (no waiting).
void Pump();
// Waits until the toolkit has run one more frame of window: whatever was
// asked to be repainted before the call has been painted. Asks for no repaint.
bool WaitForNextFrame(wxWindow* window);

// ---- modal dialogs ------------------------------------------------------
class GtestModalHook : public wxTestingModalHook {
public:
    explicit GtestModalHook(const char* file = nullptr, int line = 0, const char* func = nullptr);
    ~GtestModalHook() override;

protected:
    int Enter(wxDialog* dlg) override;
    void ReportFailure(const wxString& msg) override;

private:
    std::string file_;
    int line_;
};

// How many GtestModalHooks are alive: while one is, main()'s guard leaves
// dialogs to it.
int ActiveTestHooks();

// Expects a wxMessageDialog with exactly this text, caption and style (and,
// if owner is given, parented to it); answers OK.
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox> {
public:
    ExpectMessageBox(const wxString& message, const wxString& caption,
                     long style = wxOK | wxICON_INFORMATION, wxWindow* owner = nullptr);

protected:
    int OnInvoked(wxMessageDialog* dlg) const override;
    wxString GetDefaultDescription() const override;

private:
    wxString message_, caption_;
    long style_;
    wxWindow* owner_;
};

// Expects the programs' file-open dialog (no parent, "Choose a file to load
// ...", main_window::kOpenFileWildcard with its first filter selected, wxFD_OPEN).
// With OK it selects the filter at index filter, as the dialog's filter box
// does, sets path and waits until the dialog reports it; Cancel() ends it with
// wxID_CANCEL; Inspect() hands the dialog, before it would be shown, to inspect
// and then cancels it.
class ExpectOpenDialog : public wxExpectModalBase<wxFileDialog, ExpectOpenDialog> {
public:
    explicit ExpectOpenDialog(const wxString& path, int filter = 0);
    static ExpectOpenDialog Cancel();
    static ExpectOpenDialog Inspect(std::function<void(wxFileDialog*)> inspect);

protected:
    int OnInvoked(wxFileDialog* dlg) const override;

private:
    wxString path_;
    int filter_;
    int result_ = wxID_OK;
    std::function<void(wxFileDialog*)> inspect_;
};

// ---- windows, commands and input -----------------------------------------
// Shows frame, parks the pointer, raises it and waits until it is on screen
// and has painted once.
void ShowAndSettle(wxFrame* frame);
// Destroys frame and pumps until it is gone.
void DestroyAndSettle(wxWindow* frame);
// Destroys every top-level window and pumps until none is left.
void DestroyAllTopLevels();
// Moves the pointer to the bottom-right corner of the screen.
void ParkPointer();
// Runs the handler of menu/tool command id synchronously, as a menu click would.
void SendCommand(wxWindow* window, int id);
// A mouse press (wxEVT_LEFT_DOWN / wxEVT_RIGHT_DOWN) at a client point, run by
// window's handlers synchronously as the toolkit would deliver it, without
// the X server.
void SendMousePress(wxWindow* window, wxEventType type, const wxPoint& at);
// Real key press through the X server (wxUIActionSimulator).
void PressKey(int keycode, int modifiers = 0);
// Real click at a client point of window (wxMOUSE_BTN_LEFT / _RIGHT), then the
// pointer is parked again so no tooltip covers the window.
void ClickAt(wxWindow* window, const wxPoint& client, int button = wxMOUSE_BTN_LEFT);

// Presses key for real, then Alt-L as a sentinel (both programs bind it to
// Lowpass), and returns the commands that reached frame before the sentinel;
// the frame's handlers don't run.
std::vector<int> CommandsOfKey(wxFrame* frame, int key, int modifiers);

// The update region's box of every paint of a window, in order (the paint
// is still handled normally).
class PaintBoxes {
public:
    explicit PaintBoxes(wxWindow* window);
    ~PaintBoxes();
    std::size_t Count() const { return boxes_.size(); }
    const wxRect& At(std::size_t i) const { return boxes_.at(i); }
    const std::vector<wxRect>& Boxes() const { return boxes_; }

private:
    void OnPaint(wxPaintEvent& event);
    wxWindow* window_;
    std::vector<wxRect> boxes_;
};

// Counts paint events of a window (the paint is still handled normally).
class PaintCounter {
public:
    explicit PaintCounter(wxWindow* window);
    ~PaintCounter();
    int Count() const { return count_; }

private:
    void OnPaint(wxPaintEvent& event);
    wxWindow* window_;
    int count_ = 0;
};

// Records every menu command that reaches a window, in order. With
// consume == true the commands stop here (the frame's handlers don't run),
// which is what routing tests of keys need.
class MenuEventRecorder {
public:
    MenuEventRecorder(wxWindow* window, bool consume);
    ~MenuEventRecorder();
    int Count(int id) const;
    const std::vector<int>& Ids() const { return ids_; }
    void Clear() { ids_.clear(); }

private:
    void OnMenu(wxCommandEvent& event);
    wxWindow* window_;
    bool consume_;
    std::vector<int> ids_;
};

// Captures every log message while alive (the toolkit's and the program's).
class LogCapture : public wxLog {
public:
    LogCapture();
    ~LogCapture() override;
    const std::vector<std::string>& Messages() const { return messages_; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    wxLog* previous_;
    std::vector<std::string> messages_;
};

// ---- pixels -------------------------------------------------------------
// What is drawn in the window's client area now (wxClientDC -> wxMemoryDC).
wxImage GrabClient(wxWindow* window);
// Empty if got holds want at origin; else the first differing pixel
// ("at (x, y): got (r,g,b), wanted (r,g,b)"). Pixels of want that are its mask
// colour must show `background` instead. Pixels of want that fall outside got
// are not compared (the display procedure draws the bottom rows of images
// under 120 pixels high below the client area).
std::string FindDifference(const wxImage& got, const wxImage& want, const wxPoint& origin,
                           const wxColour& background = wxNullColour);
// Waits until window shows want at origin; on timeout returns the difference.
std::string WaitUntilDrawn(wxWindow* window, const wxImage& want, const wxPoint& origin,
                           const wxColour& background = wxNullColour, int timeoutMs = 5000);
// Colour of the client pixel (x, y).
wxColour PixelAt(wxWindow* window, int x, int y);

// ---- fixture images -----------------------------------------------------
// A fresh temporary folder, removed with its files at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    wxString Path(const wxString& name) const;

private:
    wxString dir_;
};
// A deterministic colourful w x h picture.
wxImage MakePattern(int w, int h, int seed = 0);
// A gray w x h picture whose level at (x, y) is level(x, y), 0..255.
wxImage GrayPicture(int w, int h, const std::function<int(int, int)>& level);
// Writes image to path in the given format; fails the test if it can't.
wxString WriteImage(const wxImage& image, const wxString& path, wxBitmapType type);
// A GIF of w x h whose left half is the transparent colour.
wxString WriteGifWithMask(const wxString& path, int w, int h);
// A file that holds no image (random-looking bytes with a JPEG-ish name).
wxString WriteCorruptFile(const wxString& path);
// Reads a file as the programs do (wxBITMAP_TYPE_ANY).
wxImage ReadImage(const wxString& path);

// A wxString as UTF-8, for comparisons with literals and for failure messages.
inline std::string Utf8(const wxString& s)
{
    return s.utf8_string();
}

}  // namespace gui_test

// Fails the current test (and returns) if pred doesn't hold within the timeout.
#define GUI_WAIT_FOR(pred)                                                    \
    ASSERT_TRUE(::gui_test::WaitFor([&] { return static_cast<bool>(pred); })) \
        << "timed out waiting for: " #pred
