// Checks of what both programs' main windows are built of
// (main_window/frame_parts.h): the status bar they start with, their menus
// against a table, and the toolbar.
#pragma once

#include <string>
#include <vector>

#include <wx/menuitem.h>

class wxFrame;

namespace gui_test {

// The status bar as the window starts: two fields of equal width, the
// greeting in the first and secondField in the second.
void ExpectStartingStatusBar(wxFrame* frame, const std::string& secondField);

struct MenuItemRow {
    int id;
    const char* label;
    const char* help;
    wxItemKind kind;
    int accelFlags;  // 0 with accelKey 0: no accelerator
    int accelKey;
};

struct MenuRow {
    const char* title;
    std::vector<MenuItemRow> items;
};

// The items both programs make alike (main_window/frame_parts.h): File's
// Open and Exit, the Filters submenu entry, Lowpass, Help's About.
std::vector<MenuItemRow> FileMenuItems();
MenuItemRow FiltersEntryItem();
MenuItemRow LowpassItem();
std::vector<MenuItemRow> HelpMenuItems();

// The menu bar holds exactly these menus and items, in order, each item with
// its label, help, kind and accelerator; the Filters submenu, behind the
// first item of the second menu, holds exactly filterItems.
void ExpectMenus(wxFrame* frame, const std::vector<MenuRow>& menus,
                 const std::vector<MenuItemRow>& filterItems);

// The toolbar of both programs: a borderless horizontal bar of the Lowpass and
// undo tools, with their help texts and their 16 x 15 pictures.
void ExpectToolbar(wxFrame* frame);

}  // namespace gui_test
