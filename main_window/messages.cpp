/*
 * Feeds fixed texts to one helper that builds an information box and waits in it, so a caller goes
 * on only after the user has closed the box.
 */
#include "main_window/messages.h"

#include <wx/msgdlg.h>
#include <wx/string.h>
#include <wx/version.h>

namespace main_window {
namespace {
void Show(wxWindow* owner, const wxString& text, const wxString& caption)
{
    // The box can live on the stack because ShowModal returns only once it is closed.
    wxMessageDialog box(owner, text, caption, wxOK | wxICON_INFORMATION);
    box.ShowModal();
}
}  // namespace

void ShowNotLoaded(wxWindow* owner)
{
    Show(owner, "Image is not loaded yet!", "Error");
}

void ShowFailedToOpen(wxWindow* owner)
{
    Show(owner, "File Failed to Open!", "Error");
}

void ShowNotEnoughMemory(wxWindow* owner)
{
    Show(owner, "Not enough memory for this image!", "Error");
}

void ShowAbout(wxWindow* owner)
{
    Show(owner,
         wxString::Format("This is the About dialog for Vistaro.\nWelcome to %s", wxVERSION_STRING),
         "About Vistaro");
}

}  // namespace main_window
