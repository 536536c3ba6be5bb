/*
 * Builds menu items, a toolbar and an icon on objects the caller supplies, and settles keys that
 * several menu items share. The items and tools carry only ids, so what they do is left to whoever
 * handles those ids. The key pass reads the frame's finished menu bar: it gathers a record for
 * each key across the menus, then binds the keys used more than once. Items added after that pass
 * are not counted.
 */
#include "main_window/frame_parts.h"

#include <memory>
#include <vector>

#include <wx/accel.h>
#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include "main_window/shared_command_ids.h"
#include "resources/icon_resource.h"
#include "resources/toolbar_pictures.h"

namespace main_window {

void FillFileMenu(wxMenu* fileMenu)
{
    fileMenu->Append(wxID_OPEN, "&Open...\tCtrl-O", "Open a new Image");
    fileMenu->Append(wxID_EXIT, "E&xit\tAlt-X", "Quit this program");
}

void AppendLowpassItem(wxMenu* filterMenu)
{
    filterMenu->Append(ID_LOWPASS, "&Lowpass Filter\tAlt-L", "Lowpass Filter");
}

void AppendFiltersEntry(wxMenu* image_processMenu, wxMenu* filterMenu)
{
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
    MyToolBar->Realize();
    frame->SetToolBar(MyToolBar);
}

void ApplyPictarnIcon(wxTopLevelWindow* window)
{
    const wxIcon icon = FindIconResource("pictarn");
    if (icon.IsOk())
        window->SetIcon(icon);
}

}  // namespace main_window

namespace main_window {
namespace {

// One key with its modifier flags, the id of the first item met with it, and how many items use
// it; uses above 1 marks a duplicate.
struct KeyUse {
    int flags;
    int key;
    int firstId;
    int uses;
};

// Walks depth first, so firstId follows menu-bar order only if the caller passes the menus in that
// order with the same vector.
void CollectKeys(wxMenu* menu, std::vector<KeyUse>& keys)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (wxMenu* sub = item->GetSubMenu()) {
            CollectKeys(sub, keys);  // the entry itself binds no key
            continue;
        }
        // GetAccel returns a new object that the caller must delete, or null for an item without a
        // key.
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (!accel)
            continue;
        bool seen = false;
        // If two items carry Alt-L, the first adds a record with uses 1; the second raises it to 2
        // and leaves firstId alone.
        for (KeyUse& use : keys)
            if (use.flags == accel->GetFlags() && use.key == accel->GetKeyCode()) {
                ++use.uses;
                seen = true;
            }
        if (!seen)
            keys.push_back({accel->GetFlags(), accel->GetKeyCode(), item->GetId(), 1});
    }
}

}  // namespace

int BindDuplicateAcceleratorsToFirstItem(wxFrame* frame)
{
    wxMenuBar* bar = frame->GetMenuBar();
    if (bar == nullptr)
        return 0;
    std::vector<KeyUse> keys;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        CollectKeys(bar->GetMenu(i), keys);
    std::vector<wxAcceleratorEntry> entries;
    for (const KeyUse& use : keys)
        if (use.uses > 1)
            entries.emplace_back(use.flags, use.key, use.firstId);
    if (entries.empty())
        return 0;
    // This replaces any accelerator table the frame already had.
    frame->SetAcceleratorTable(
        wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
#ifdef __WXGTK__
    // wxGTK gives each menu a GTK accelerator group and attaches it to the
    // window when the menu is appended; GTK tries the group attached last
    // first. Re-attach the menus from the last to the first, so the first
    // menu's keys win, in the same menu-bar order.
    for (int i = static_cast<int>(bar->GetMenuCount()) - 1; i >= 0; --i) {
        // The title is read before Remove, while the bar still has the menu at i. With three
        // menus, i runs 2, 1, 0, so menu 0 is attached last.
        const wxString title = bar->GetMenuLabel(i);
        // Remove hands the menu over without deleting it; Insert at the same index gives it back
        // to the bar.
        wxMenu* menu = bar->Remove(i);
        bar->Insert(i, menu, title);
    }
#endif
    return static_cast<int>(entries.size());
}

}  // namespace main_window
