// Synchronisation, frames, commands, keys, event recorders and log capture.
#include <chrono>
#include <thread>

#include <wx/display.h>
#include <wx/uiaction.h>

#include "main_window/shared_command_ids.h"
#include "tests/support/gui_test.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace gui_test {

// Handles the events that are pending and returns without waiting for more. Because a nested call
// does nothing, a WaitFor() run from inside a handler sees no new events and only polls its
// condition.
void Pump()
{
    // onlyIfNeeded: a nested call (from a handler run by an outer pump) is a no-op.
    wxTheApp->Yield(true);
}

// Pumps before each test of pred, so pred is tested at least once even with a timeout of 0. The
// deadline is looked at only after pred has failed, so a slow pred can overrun it.
bool WaitFor(const std::function<bool()>& pred, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        Pump();
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

namespace {
// Compares the pointer with the list's entries and never follows it, so a window that is already
// deleted may be asked about.
bool IsTopLevel(wxWindow* window)
{
    return wxTopLevelWindows.Find(window) != nullptr;
}
}  // namespace

void ParkPointer()
{
    const wxSize screen = wxGetDisplaySize();
    wxUIActionSimulator sim;
    // The last pixel of the screen: (1919, 1079) on one of 1920 x 1080.
    sim.MouseMove(screen.x - 1, screen.y - 1);
}

void ShowAndSettle(wxFrame* frame)
{
    // Bound before Show() so that the very first paint is counted.
    PaintCounter paints(frame);
    frame->Show(true);
    ParkPointer();
    frame->Raise();
    EXPECT_TRUE(WaitFor([&] { return frame->IsShownOnScreen() && paints.Count() > 0; }))
        << "the frame was never shown and painted";
}

void DestroyAndSettle(wxWindow* frame)
{
    if (!IsTopLevel(frame))
        return;
    // A frame's Destroy() only queues the deletion, which happens once events are pumped; hence
    // the wait.
    frame->Destroy();
    EXPECT_TRUE(WaitFor([&] { return !IsTopLevel(frame); })) << "the frame was never destroyed";
}

void DestroyAllTopLevels()
{
    for (wxWindow* window : wxTopLevelWindows)
        window->Destroy();
    WaitFor([] { return wxTopLevelWindows.empty(); });
}

void SendCommand(wxWindow* window, int id)
{
    // Runs the handlers before returning, with no menu or key involved.
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}

void SendMousePress(wxWindow* window, wxEventType type, const wxPoint& at)
{
    wxMouseEvent press(type);
    press.SetPosition(at);
    press.SetEventObject(window);
    press.SetId(window->GetId());
    press.SetLeftDown(type == wxEVT_LEFT_DOWN);
    press.SetRightDown(type == wxEVT_RIGHT_DOWN);
    window->ProcessWindowEvent(press);
}

void PressKey(int keycode, int modifiers)
{
    wxUIActionSimulator sim;
    // Goes to whatever window has the focus, so callers raise or focus theirs first.
    sim.Char(keycode, modifiers);
}

void ClickAt(wxWindow* window, const wxPoint& client, int button)
{
    wxUIActionSimulator sim;
    sim.MouseMove(window->ClientToScreen(client));
    sim.MouseClick(button);
    ParkPointer();
}

// Real keys arrive in order, so once the Alt-L sent last has been recorded, any command of the key
// before it has been too. A key without a command leaves only ID_LOWPASS, which is taken off
// again: the result is empty. Alt-L itself must be seen twice, and one is left.
std::vector<int> CommandsOfKey(wxFrame* frame, int key, int modifiers)
{
    MenuEventRecorder recorder(frame, /*consume=*/true);
    frame->Raise();
    PressKey(key, modifiers);
    PressKey('l', wxMOD_ALT);
    const size_t sentinel = (key == 'l' && modifiers == wxMOD_ALT) ? 2 : 1;
    const bool arrived =
        WaitFor([&] { return static_cast<size_t>(recorder.Count(ID_LOWPASS)) >= sentinel; });
    EXPECT_TRUE(arrived) << "the sentinel Alt-L never arrived";
    std::vector<int> ids = recorder.Ids();
    // Without the sentinel the last id could be the key's own, so it stays.
    if (arrived)
        ids.pop_back();
    return ids;
}

PaintCounter::PaintCounter(wxWindow* window) : window_(window)
{
    window_->Bind(wxEVT_PAINT, &PaintCounter::OnPaint, this);
}

PaintCounter::~PaintCounter()
{
    // The window must still exist here: end the counter before the window is destroyed.
    window_->Unbind(wxEVT_PAINT, &PaintCounter::OnPaint, this);
}

void PaintCounter::OnPaint(wxPaintEvent& event)
{
    ++count_;
    event.Skip();  // the window's own handler still paints
}

PaintBoxes::PaintBoxes(wxWindow* window) : window_(window)
{
    window_->Bind(wxEVT_PAINT, &PaintBoxes::OnPaint, this);
}

PaintBoxes::~PaintBoxes()
{
    window_->Unbind(wxEVT_PAINT, &PaintBoxes::OnPaint, this);
}

void PaintBoxes::OnPaint(wxPaintEvent& event)
{
    // Read while the paint is being handled, when the update region is the part to repaint; the
    // window's own handler runs afterwards.
    boxes_.push_back(window_->GetUpdateRegion().GetBox());
    event.Skip();
}

MenuEventRecorder::MenuEventRecorder(wxWindow* window, bool consume)
    : window_(window), consume_(consume)
{
    window_->Bind(wxEVT_MENU, &MenuEventRecorder::OnMenu, this);
}

MenuEventRecorder::~MenuEventRecorder()
{
    window_->Unbind(wxEVT_MENU, &MenuEventRecorder::OnMenu, this);
}

int MenuEventRecorder::Count(int id) const
{
    int n = 0;
    // Adds 1 for a match and 0 otherwise: ids 5, 7, 5 give 2 for 5.
    for (int seen : ids_)
        n += seen == id;
    return n;
}

void MenuEventRecorder::OnMenu(wxCommandEvent& event)
{
    ids_.push_back(event.GetId());
    // An event not skipped goes no further, so a consumed command is recorded but not carried out.
    if (!consume_)
        event.Skip();
}

// Keeps the target it replaces for the destructor to put back, so nested captures must end in
// reverse order.
LogCapture::LogCapture() : previous_(wxLog::SetActiveTarget(this)) {}

LogCapture::~LogCapture()
{
    wxLog::SetActiveTarget(previous_);
}

void LogCapture::DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&)
{
    messages_.push_back(msg.utf8_string());  // every level, debug included
}

#ifdef __WXMSW__
// Windows paints what is invalid at once when asked to.
bool WaitForNextFrame(wxWindow* window)
{
    window->Update();
    Pump();
    return true;
}
#else
bool WaitForNextFrame(wxWindow* window)
{
    GdkFrameClock* clock = gtk_widget_get_frame_clock(window->GetHandle());
    // A widget that is not realized has no frame clock.
    if (clock == nullptr)
        return false;
    // Read before the request, so that only a frame begun later ends the wait.
    const gint64 before = gdk_frame_clock_get_frame_counter(clock);
    // A frame runs its layout and then paints whatever is invalid.
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_LAYOUT);
    return WaitFor([&] { return gdk_frame_clock_get_frame_counter(clock) > before; });
}
#endif

}  // namespace gui_test
