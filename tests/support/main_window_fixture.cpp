// The main-window helpers of both programs' GUI tests.
#include "tests/support/main_window_fixture.h"

#include <memory>

#include <wx/slider.h>
#include <wx/version.h>

#include "main_window/document.h"

namespace gui_test {

wxFrame* RunStartUp()
{
    DestroyAllTopLevels();
    if (!wxTheApp->OnInit()) {
        // The ASSERT macros return no value, so in a function returning a pointer each failure is
        // recorded and null returned by hand.
        ADD_FAILURE() << "OnInit failed";
        return nullptr;
    }
    // Checked before front(), which needs a non-empty list.
    if (wxTopLevelWindows.size() != 1u) {
        ADD_FAILURE() << "OnInit made " << wxTopLevelWindows.size() << " windows";
        return nullptr;
    }
    auto* frame = dynamic_cast<wxFrame*>(wxTopLevelWindows.front());
    // The null test comes first, so the lambda never dereferences a window that is no wxFrame.
    if (frame == nullptr || !WaitFor([&] { return frame->IsShownOnScreen(); })) {
        ADD_FAILURE() << "OnInit's window is no frame or never showed";
        return nullptr;
    }
    return frame;
}

ExpectMessageBox NotLoadedBox(wxWindow* owner)
{
    return ExpectMessageBox("Image is not loaded yet!", "Error", wxOK | wxICON_INFORMATION, owner);
}

ExpectMessageBox FailedToOpenBox(wxWindow* owner)
{
    return ExpectMessageBox("File Failed to Open!", "Error", wxOK | wxICON_INFORMATION, owner);
}

ExpectMessageBox AboutBox(wxWindow* owner)
{
    return ExpectMessageBox(
        wxString("This is the About dialog for Vistaro.\nWelcome to ") + wxVERSION_STRING,
        "About Vistaro", wxOK | wxICON_INFORMATION, owner);
}

void OpenThroughDialog(wxFrame* frame, const wxString& path)
{
    wxTEST_DIALOG(SendCommand(frame, wxID_OPEN), ExpectOpenDialog(path));
}

void OpenFailingThroughDialog(wxFrame* frame, const wxString& path)
{
    // The expectations are consumed in order: the open dialog is answered first, then the failure
    // box that the same command shows.
    wxTEST_DIALOG(SendCommand(frame, wxID_OPEN), ExpectOpenDialog(path), FailedToOpenBox(frame));
}

void ExpectNotLoaded(wxFrame* frame, int id)
{
    wxTEST_DIALOG(SendCommand(frame, id), NotLoadedBox(frame));
}

void MoveSlider(wxSlider* slider, int value)
{
    slider->SetValue(value);
    // SetValue sends no event, so the handlers run only through this one, which carries the value
    // and the slider for those that read them from it.
    wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
    moved.SetInt(value);
    moved.SetEventObject(slider);
    slider->HandleWindowEvent(moved);
}

void Settle(wxWindow* window)
{
    window->Update();
    Pump();
}

void ExpectShows(wxFrame* frame, const wxImage& want, const wxSize& client, const wxPoint& at,
                 const wxColour& background)
{
    EXPECT_EQ(WaitUntilDrawn(frame, want, at, background), "");
    EXPECT_EQ(frame->GetClientSize(), client);
}

void ExpectEmpty(wxFrame* frame, const wxSize& area)
{
    const wxColour background = frame->GetBackgroundColour();
    wxImage plain(area.x, area.y);
    plain.SetRGB(wxRect(0, 0, area.x, area.y), background.Red(), background.Green(),
                 background.Blue());
    EXPECT_EQ(WaitUntilDrawn(frame, plain, wxPoint(0, 0)), "");
}

wxImage Apply(const std::function<wxImage*(wxImage*)>& filter, const wxImage& image)
{
    // A plain wxImage copy shares its pixels, so Copy keeps a filter that writes in place from
    // changing the caller's picture.
    wxImage input = image.Copy();
    // The filter must return a new heap image, neither null nor its input, because unique_ptr
    // deletes it. The wxImage returned below shares the pixels by reference count and outlives
    // that deletion.
    std::unique_ptr<wxImage> out(filter(&input));
    return *out;
}

wxImage Gray(const wxImage& image)
{
    return Apply(main_window::GrayImageOf, image);
}

}  // namespace gui_test
