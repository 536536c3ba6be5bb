/*
 * Fills the menus, toolbar and icon of windows passed in by the caller; menu entries and buttons
 * act only through their command ids.
 */
#include "frame_parts.h"

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include "icon_resource.h"
#include "toolbar_pictures.h"
#include "viewer_ids.h"

namespace viewer {

void FillFileMenu(wxMenu* fileMenu)
{
    fileMenu->Append(wxID_OPEN, "&Open...\tCtrl-O", "Open a new Image");
    fileMenu->Append(wxID_EXIT, "E&xit\tAlt-X", "Quit this program");
}

void AppendLowpassItem(wxMenu* filterMenu)
{
    // The toolbar's first button sends the same id, so one handler can serve both.
    filterMenu->Append(ID_LOWPASS, "&Lowpass Filter\tAlt-L", "Lowpass Filter");
}

void AppendFiltersEntry(wxMenu* image_processMenu, wxMenu* filterMenu)
{
    // As a submenu, filterMenu now belongs to image_processMenu, which deletes it; the caller must
    // not.
    image_processMenu->Append(ID_FILTERS_MENU, "Fil&ters\tAlt-T", filterMenu, "Filter Menu");
}

void FillHelpMenu(wxMenu* helpMenu)
{
    helpMenu->Append(wxID_ABOUT, "&About...\tF1", "Show about dialog");
}

void InstallToolBar(wxFrame* frame)
{
    wxToolBar* MyToolBar = new wxToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxNO_BORDER | wxTB_HORIZONTAL);
    MyToolBar->AddTool(ID_LOWPASS, wxEmptyString, wxBitmap(lp_xpm), wxNullBitmap, wxITEM_NORMAL,
                       "Blah Blah blah", "");
    MyToolBar->AddTool(ID_UNDO, wxEmptyString, wxBitmap(undo_xpm), wxNullBitmap, wxITEM_NORMAL,
                       "undo", "");
    // Realize() has to follow the AddTool() calls, since it lays out the tools added so far.
    MyToolBar->Realize();
    frame->SetToolBar(MyToolBar);
}

void ApplyPictarnIcon(wxTopLevelWindow* window)
{
    const wxIcon icon = FindIconResource("pictarn");
    // If no valid icon is found, the window keeps the one it has.
    if (icon.IsOk())
        window->SetIcon(icon);
}

}  // namespace viewer
