// Checks of the parts both main windows are built of.
#include "tests/support/main_window_parts.h"

#include <memory>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "main_window/shared_command_ids.h"
#include "resources/toolbar_pictures.h"
#include "tests/support/gui_test.h"

namespace gui_test {
namespace {

// A failed ASSERT leaves only this function, so a missing item ends its own row and the caller's
// loop goes on to the next.
void ExpectItem(wxMenuItem* item, const MenuItemRow& row)
{
    ASSERT_NE(item, nullptr);
    SCOPED_TRACE(row.label);
    EXPECT_EQ(item->GetId(), row.id);
    EXPECT_EQ(Utf8(item->GetItemLabel()), row.label);
    EXPECT_EQ(Utf8(item->GetHelp()), row.help);
    EXPECT_EQ(item->GetKind(), row.kind);
    // GetAccel builds a new entry from the label's text after the tab, or returns null when there
    // is none; the caller owns it.
    std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
    if (row.accelKey == 0) {
        EXPECT_EQ(accel, nullptr);
    } else {
        ASSERT_NE(accel, nullptr);
        EXPECT_EQ(accel->GetFlags(), row.accelFlags);
        EXPECT_EQ(accel->GetKeyCode(), row.accelKey);
    }
}

void ExpectItems(wxMenu* menu, const std::vector<MenuItemRow>& items)
{
    // Must be fatal: the loop uses one index for both the menu and the table. Separators count as
    // items too.
    ASSERT_EQ(menu->GetMenuItemCount(), items.size());
    for (size_t i = 0; i < items.size(); ++i)
        ExpectItem(menu->FindItemByPosition(i), items[i]);
}

}  // namespace

std::vector<MenuItemRow> FileMenuItems()
{
    // Each shortcut stands twice, in the label and as flags and key, so change both together:
    // "Ctrl-O" must parse to wxACCEL_CTRL and 'O'.
    return {{wxID_OPEN, "&Open...\tCtrl-O", "Open a new Image", wxITEM_NORMAL, wxACCEL_CTRL, 'O'},
            {wxID_EXIT, "E&xit\tAlt-X", "Quit this program", wxITEM_NORMAL, wxACCEL_ALT, 'X'}};
}

MenuItemRow FiltersEntryItem()
{
    // ExpectMenus looks for the submenu behind the first item of the second menu, so a table has
    // to put this row there.
    return {ID_FILTERS_MENU, "Fil&ters\tAlt-T", "Filter Menu", wxITEM_NORMAL, wxACCEL_ALT, 'T'};
}

MenuItemRow LowpassItem()
{
    return {ID_LOWPASS, "&Lowpass Filter\tAlt-L", "Lowpass Filter", wxITEM_NORMAL, wxACCEL_ALT,
            'L'};
}

std::vector<MenuItemRow> HelpMenuItems()
{
    // F1 has no modifier, so its flags are wxACCEL_NORMAL, which is 0. That is why ExpectItem
    // decides by accelKey, not by the flags, whether a shortcut is expected.
    return {
        {wxID_ABOUT, "&About...\tF1", "Show about dialog", wxITEM_NORMAL, wxACCEL_NORMAL, WXK_F1}};
}

void ExpectStartingStatusBar(wxFrame* frame, const std::string& secondField)
{
    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetFieldsCount(), 2);
    EXPECT_EQ(Utf8(status->GetStatusText(0)), "Welcome to Vistaro!");
    EXPECT_EQ(Utf8(status->GetStatusText(1)), secondField);
    EXPECT_EQ(status->GetStatusWidth(0), status->GetStatusWidth(1));
}

void ExpectMenus(wxFrame* frame, const std::vector<MenuRow>& menus,
                 const std::vector<MenuItemRow>& filterItems)
{
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), menus.size());
    for (size_t m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(menus[m].title);
        EXPECT_EQ(Utf8(bar->GetMenuLabel(m)), menus[m].title);
        // This compares the rows only and does not descend into submenus, hence the separate check
        // after the loop.
        ExpectItems(bar->GetMenu(m), menus[m].items);
    }
    // The bar has as many menus as the table, so this also guards GetMenu(1) below.
    ASSERT_GE(menus.size(), 2u);
    wxMenuItem* entry = bar->GetMenu(1)->FindItemByPosition(0);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->GetSubMenu(), nullptr);
    SCOPED_TRACE("Filters submenu");
    ExpectItems(entry->GetSubMenu(), filterItems);
}

void ExpectToolbar(wxFrame* frame)
{
    wxToolBar* tools = frame->GetToolBar();
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->HasFlag(wxTB_HORIZONTAL));
    EXPECT_TRUE(tools->HasFlag(wxNO_BORDER));
    // Fatal because the table below fetches both tools by position and the loop dereferences them.
    ASSERT_EQ(tools->GetToolsCount(), 2u);
    const struct {
        const wxToolBarToolBase* tool;
        int id;
        const char* shortHelp;
        const char* const* picture;
    } rows[] = {{tools->GetToolByPos(0), ID_LOWPASS, "Blah Blah blah", lp_xpm},
                {tools->GetToolByPos(1), ID_UNDO, "undo", undo_xpm}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shortHelp);
        EXPECT_EQ(row.tool->GetId(), row.id);
        EXPECT_EQ(Utf8(row.tool->GetShortHelp()), row.shortHelp);
        EXPECT_EQ(Utf8(row.tool->GetLongHelp()), "");
        const wxImage got = row.tool->GetNormalBitmap().ConvertToImage();
        EXPECT_EQ(got.GetSize(), wxSize(16, 15));
        // The expected picture goes through wxBitmap and back as the tool's own did, so both sides
        // have undergone the same conversion before their pixels are compared.
        EXPECT_EQ(FindDifference(got, wxBitmap(row.picture).ConvertToImage(), wxPoint(0, 0)), "");
    }
}

}  // namespace gui_test
