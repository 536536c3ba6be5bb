// Pieces of the main window that the workbench and the starter build alike:
// the File and Help items, the Lowpass item, the Filters submenu entry, the
// toolbar, the icon request.
#pragma once

class wxFrame;
class wxMenu;
class wxTopLevelWindow;

namespace main_window {

// wxID_OPEN "&Open...\tCtrl-O" / "Open a new Image", wxID_EXIT "E&xit\tAlt-X" / "Quit this
// program".
void FillFileMenu(wxMenu* fileMenu);
// ID_LOWPASS "&Lowpass Filter\tAlt-L" / "Lowpass Filter".
void AppendLowpassItem(wxMenu* filterMenu);
// The submenu entry ID_FILTERS_MENU "Fil&ters\tAlt-T" / "Filter Menu" holding filterMenu.
void AppendFiltersEntry(wxMenu* image_processMenu, wxMenu* filterMenu);
// wxID_ABOUT "&About...\tF1" / "Show about dialog".
void FillHelpMenu(wxMenu* helpMenu);

// Creates the toolbar (wxNO_BORDER | wxTB_HORIZONTAL) with the tools ID_LOWPASS
// (lp_xpm, "Blah Blah blah") and ID_UNDO (undo_xpm, "undo"), realizes and
// installs it.
void InstallToolBar(wxFrame* frame);

// Asks for the icon resource "pictarn"; without one the window silently keeps
// the platform's default icon.
void ApplyPictarnIcon(wxTopLevelWindow* window);

}  // namespace main_window

namespace main_window {

// A key written in the labels of two ordinary menu items runs the first of
// them in menu-bar order (submenu items where their submenu stands; submenu
// entries bind no key). wxGTK binds such a key to the
// item added last instead, so this installs a frame accelerator table mapping
// every duplicated key to its first item; wxGTK offers a key to the window's
// accelerator table before the menus' GTK accelerators. Call after SetMenuBar.
// Returns the number of keys so bound (0: no table is installed).
int BindDuplicateAcceleratorsToFirstItem(wxFrame* frame);

}  // namespace main_window
