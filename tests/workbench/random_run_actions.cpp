// The run's actions on the real windows, its settling and pixel checks, and
// the hooks through which the model follows the main window.
#include "tests/workbench/random_run.h"

#include <sstream>

#include <wx/slider.h>
#include <wx/uiaction.h>

#include "tests/support/main_window_fixture.h"
#include "workbench/command_ids.h"
#include "workbench/main_frame.h"
#include "workbench/result_frame.h"
#include "workbench/slider_frame.h"

namespace random_use {
namespace {

// Runs `act` with the message box it must show answered, or with none allowed.
template <class F>
void WithMessage(Message message, wxWindow* owner, F&& act)
{
    if (message == Message::None) {
        act();
        return;
    }
    wxTEST_DIALOG(act(), gui_test::ExpectMessageBox(MessageText(message), "Error",
                                                    wxOK | wxICON_INFORMATION, owner));
}

bool Known(const Windows& windows, wxWindow* window)
{
    for (const auto& entry : windows.sliders)
        if (entry.second == window)
            return true;
    for (const auto& entry : windows.results)
        if (entry.second == window)
            return true;
    return false;
}

bool Alive(wxWindow* window)
{
    return wxTopLevelWindows.Find(window) != nullptr;
}

}  // namespace

std::string RandomRun::Perform(const Action& a)
{
    // Actions that pump the event loop start from a settled window, so the
    // repaints that happen during them are the same in every replay.
    const bool pumps = a.real || a.kind == Kind::Load || a.kind == Kind::CancelLoad ||
                       a.kind == Kind::CloseSlider || a.kind == Kind::CloseResult;
    // On wxGTK a status text that changes is drawn at once, and the status
    // bar's Update() then also paints the main window if a repaint is pending,
    // in the middle of the handler. The model keeps paints between actions.
    const bool writesStatus =
        a.kind == Kind::RightClick ||
        (a.kind == Kind::Command &&
         (a.id == ID_AREA_CALCULATION || a.id == ID_EDGE_FOLLOWER || a.id == ID_EDGE_TRACER));
    std::string what;
    if ((pumps || writesStatus) && !(what = Settle()).empty())
        return "before the action: " + what;
    heardCommands_.clear();
    heardClicks_.clear();
    heardSlides_.clear();
    realInputs_ += a.real;
    switch (a.kind) {
    case Kind::Command: what = PerformCommand(a); break;
    case Kind::Load:
    case Kind::CancelLoad: what = PerformLoad(a); break;
    case Kind::MoveSlider: what = PerformSliderMove(a); break;
    case Kind::RightClick:
    case Kind::LeftClick: what = PerformClick(a); break;
    case Kind::CloseSlider:
        what = CloseWindow(windows_.sliders.at(a.id), false);
        model_.CloseSlider(a.id);
        windows_.sliders.erase(a.id);
        break;
    case Kind::CloseResult:
        what = CloseWindow(windows_.results.at(a.id), a.value == 1);
        model_.CloseResult(a.id);
        windows_.results.erase(a.id);
        break;
    case Kind::SystemRepaint:
        frame_->Refresh(true);
        model_.SystemRepaint();
        break;
    }
    if (what.empty() && (a.settle || pumps))
        what = Settle();
    return what;
}

std::string RandomRun::PerformCommand(const Action& a)
{
    const Message message = model_.MessageForCommand(a.id);
    messages_ += message != Message::None;
    bool focused = true;
    WithMessage(message, frame_, [&] {
        if (!a.real) {
            gui_test::SendCommand(frame_, a.id);
            return;
        }
        // A slider window shown since may hold the keyboard focus; the key
        // goes wherever the X server has the focus when it arrives.
        frame_->Raise();
        focused = gui_test::WaitFor([&] { return frame_->IsActive(); });
        if (focused) {
            gui_test::PressKey(AltKeyOf(a.id), wxMOD_ALT);
            gui_test::WaitFor([&] { return !heardCommands_.empty(); });
        }
    });
    if (!focused)
        return "the main window never took the keyboard focus";
    if (heardCommands_ != std::vector<int>{a.id}) {
        std::ostringstream out;
        out << "the window received commands {";
        for (int id : heardCommands_)
            out << " " << id;
        out << " }, wanted " << a.id;
        return out.str();
    }
    return AdoptNewWindows();
}

std::string RandomRun::PerformLoad(const Action& a)
{
    if (a.kind == Kind::CancelLoad) {
        wxTEST_DIALOG(gui_test::SendCommand(frame_, wxID_OPEN),
                      gui_test::ExpectOpenDialog::Cancel());
    } else if (files_[a.id].image.IsOk()) {
        wxTEST_DIALOG(gui_test::SendCommand(frame_, wxID_OPEN),
                      gui_test::ExpectOpenDialog(files_[a.id].path));
        model_.LoadGood(files_[a.id].path.utf8_string(), files_[a.id].image);
    } else {
        ++messages_;
        wxTEST_DIALOG(gui_test::SendCommand(frame_, wxID_OPEN),
                      gui_test::ExpectOpenDialog(files_[a.id].path),
                      gui_test::ExpectMessageBox(MessageText(Message::FailedToOpen), "Error",
                                                 wxOK | wxICON_INFORMATION, frame_));
        model_.LoadBad();
    }
    // The file dialog is a top-level window of its own until it is deleted.
    if (!gui_test::WaitFor([&] {
            for (wxWindow* window : wxTopLevelWindows)
                if (window != frame_ && !Known(windows_, window))
                    return false;
            return true;
        }))
        return "the file dialog was never destroyed";
    return "";
}

std::string RandomRun::PerformSliderMove(const Action& a)
{
    MySliderFrame* window = windows_.sliders.at(a.id);
    wxSlider* slider = SliderIn(window);
    if (a.real) {
        const int key = a.value > slider->GetValue() ? WXK_RIGHT : WXK_LEFT;
        window->Raise();
        slider->SetFocus();
        if (!gui_test::WaitFor([&] { return wxWindow::FindFocus() == slider; }))
            return "the slider never took the keyboard focus";
        gui_test::PressKey(key);
        gui_test::WaitFor([&] { return !heardSlides_.empty(); });
    } else {
        gui_test::MoveSlider(slider, a.value);
    }
    if (heardSlides_.size() != 1 || heardSlides_[0] != std::make_pair(a.id, a.value))
        return "the slider window did not report exactly this one movement";
    return "";
}

std::string RandomRun::PerformClick(const Action& a)
{
    const bool right = a.kind == Kind::RightClick;
    const Message message = right ? model_.MessageForRightClick() : model_.MessageForLeftClick();
    messages_ += message != Message::None;
    const size_t pathBefore = model_.State().path.size();
    if (a.real) {
        // The X server resizes the window a moment after a repaint sized it;
        // click only once the window shows what the model has on screen.
        const std::string drawn = CheckScreen();
        if (!drawn.empty())
            return "before a real click: " + drawn;
    }
    WithMessage(message, frame_, [&] {
        if (a.real) {
            gui_test::ClickAt(frame_, a.at, right ? wxMOUSE_BTN_RIGHT : wxMOUSE_BTN_LEFT);
            gui_test::WaitFor([&] { return !heardClicks_.empty(); });
            return;
        }
        gui_test::SendMousePress(frame_, right ? wxEVT_RIGHT_DOWN : wxEVT_LEFT_DOWN, a.at);
    });
    if (heardClicks_ != std::vector<wxPoint>{a.at}) {
        std::ostringstream out;
        out << "the window received presses at {";
        for (const wxPoint& at : heardClicks_)
            out << " (" << at.x << ", " << at.y << ")";
        out << " }";
        return out.str();
    }
    paths_ += model_.State().path.size() > pathBefore;
    return "";
}

std::string RandomRun::CloseWindow(wxWindow* window, bool byMenu)
{
    if (byMenu)
        gui_test::SendCommand(window, ID_YM_QUIT);
    else
        window->Close();
    return gui_test::WaitFor([&] { return !Alive(window); }) ? ""
                                                             : "the window was never destroyed";
}

std::string RandomRun::AdoptNewWindows()
{
    std::vector<MySliderFrame*> newSliders;
    std::vector<YMFrame*> newResults;
    for (wxWindow* window : wxTopLevelWindows) {
        if (window == frame_ || Known(windows_, window))
            continue;
        if (auto* slider = dynamic_cast<MySliderFrame*>(window))
            newSliders.push_back(slider);
        else if (auto* result = dynamic_cast<YMFrame*>(window))
            newResults.push_back(result);
        else
            return "an unknown window \"" + window->GetLabel().utf8_string() + "\" appeared";
    }
    // The model's windows not yet matched, in the order they were opened.
    std::vector<int> wantSliders, wantResults;
    for (const SliderWindow& w : model_.State().sliders)
        if (!windows_.sliders.count(w.id))
            wantSliders.push_back(w.id);
    for (const ResultWindow& w : model_.State().results)
        if (!windows_.results.count(w.id))
            wantResults.push_back(w.id);
    if (newSliders.size() != wantSliders.size() || newResults.size() != wantResults.size()) {
        std::ostringstream out;
        out << newSliders.size() << " slider and " << newResults.size()
            << " result windows opened, wanted " << wantSliders.size() << " and "
            << wantResults.size();
        return out.str();
    }
    for (size_t i = 0; i < newSliders.size(); ++i) {
        windows_.sliders[wantSliders[i]] = newSliders[i];
        newSliders[i]->Bind(wxEVT_SLIDER, &RandomRun::OnSlider, this);
    }
    for (size_t i = 0; i < newResults.size(); ++i)
        windows_.results[wantResults[i]] = newResults[i];
    return "";
}

std::string RandomRun::Settle()
{
    // Update() paints what is invalid at once, through the toolkit's own
    // paint; while the toolkit waits for the X server to confirm a resize it
    // holds paints back, and then only pumping gets them done.
    frame_->Update();
    if (model_.State().repaintRequested || partialPaint_)
        gui_test::WaitFor(
            [&] {
                if (partialPaint_) {
                    // A paint of part of the window (an expose after a resize)
                    // left the rest as it was: paint all of it again.
                    partialPaint_ = false;
                    frame_->Refresh(true);
                    model_.SystemRepaint();
                }
                frame_->Update();
                return !model_.State().repaintRequested && !partialPaint_;
            },
            3000);
    return model_.State().repaintRequested ? "a repaint was asked for and never happened" : "";
}

std::string RandomRun::CheckScreen()
{
    ++screenChecks_;
    std::string what = Settle();
    if (!what.empty())
        return what;
    gui_test::WaitFor(
        [&] {
            if (partialPaint_)
                Settle();
            what = CompareDrawn(frame_, model_.State());
            return what.empty();
        },
        3000);
    return what.empty() ? "" : "on screen: " + what;
}

std::string RandomRun::CheckResultWindow()
{
    ++resultChecks_;
    const std::vector<ResultWindow>& results = model_.State().results;
    const ResultWindow& want = results[Uniform(static_cast<int>(results.size()))];
    YMFrame* window = windows_.results.at(want.id);
    // Result windows of several runs lie on top of each other.
    window->Raise();
    const std::string drawn = gui_test::WaitUntilDrawn(window, want.image, wxPoint(0, 0));
    if (!drawn.empty())
        return "result window " + std::to_string(want.id) + " shows: " + drawn;
    if (window->GetClientSize() != want.image.GetSize())
        return "result window " + std::to_string(want.id) + " is not the size of its picture";
    return "";
}

// ---- hooks -------------------------------------------------------------------

void RandomRun::OnMenu(wxCommandEvent& event)
{
    // Open is followed by the run itself, once the file dialog has answered.
    if (event.GetId() != wxID_OPEN) {
        heardCommands_.push_back(event.GetId());
        model_.Command(event.GetId());
    }
    event.Skip();
}

void RandomRun::OnRightDown(wxMouseEvent& event)
{
    heardClicks_.push_back(event.GetPosition());
    model_.RightClick(event.GetPosition());
    event.Skip();
}

void RandomRun::OnLeftDown(wxMouseEvent& event)
{
    heardClicks_.push_back(event.GetPosition());
    model_.LeftClick(event.GetPosition());
    event.Skip();
}

void RandomRun::OnPaint(wxPaintEvent& event)
{
    ++paints_;
    const wxRect all(wxPoint(0, 0), frame_->GetClientSize());
    if (frame_->GetUpdateRegion().Contains(all) != wxInRegion)
        partialPaint_ = true;
    const bool collecting = !model_.State().points.empty();
    model_.Repaint();
    closedPolygons_ += collecting && model_.State().points.empty();
    event.Skip();
}

void RandomRun::OnSlider(wxCommandEvent& event)
{
    auto* control = dynamic_cast<wxWindow*>(event.GetEventObject());
    for (const auto& entry : windows_.sliders)
        if (control != nullptr && control->GetParent() == entry.second) {
            heardSlides_.emplace_back(entry.first, event.GetInt());
            model_.MoveSlider(entry.first, event.GetInt());
        }
    event.Skip();
}

}  // namespace random_use
