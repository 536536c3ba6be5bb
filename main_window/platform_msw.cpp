#include "main_window/platform.h"

#include <wx/region.h>
#include <wx/window.h>

#include <windows.h>

namespace main_window {

// Windows grants or refuses a size before SetSize returns, so what the
// toolkit reports is what is on screen.
wxSize ClientSizeShown(const wxWindow* window)
{
    return window->GetClientSize();
}

wxSize OuterSizeShown(const wxWindow* window)
{
    const wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(window));
    return (top != nullptr ? top : window)->GetSize();
}

// The toolkit answers the window's size question with its minimum size.
void AllowAnyClientSize(wxWindow* window)
{
    window->SetMinSize(wxSize(1, 1));
}

void RepaintAfterResize(wxWindow* window)
{
    ::InvalidateRect(static_cast<HWND>(window->GetHWND()), nullptr, FALSE);
}

void InvalidateRegion(wxWindow* window, const wxRegion& region)
{
    if (!region.IsEmpty())
        ::InvalidateRgn(static_cast<HWND>(window->GetHWND()), static_cast<HRGN>(region.GetHRGN()),
                        FALSE);
}

// A frame without a focused child has the focus itself here, and its keys
// reach the char hook: nothing to watch.
unsigned long WatchKeysWithoutFocus(wxWindow*, KeyHandler, void*)
{
    return 0;
}

// Every change of the size on screen comes with a size event.
unsigned long WatchSizeShown(wxWindow*, void (*)(void*), void*)
{
    return 0;
}

void StopWatching(wxWindow*, unsigned long) {}

// The common file dialog closes as soon as it is confirmed.
void ClickAcceptAtOnce(wxWindow*) {}

}  // namespace main_window
