// GUI tests of the workbench spine on the real
// application and frame, under Xvfb.
#include <cstdio>
#include <map>
#include <memory>

#include <wx/ffile.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/version.h>

#include "app.h"
#include "command_ids.h"
#include "display.h"
#include "gui_test.h"
#include "icon_resource.h"
#include "image_processor.h"
#include "main_frame.h"
#include "toolbar_pictures.h"
#include "workbench_fixture.h"

using gui_test::ExpectMessageBox;
using gui_test::ExpectOpenDialog;
using gui_test::S;

// Stands outside the unnamed namespace so that it has external linkage and can be called from
// another translation unit. It supplies the workbench's own application class.
wxApp* CreateTestApp()
{
    return new MyApp;
}

namespace {

using workbench_test::Gray;
using workbench_test::NewMainFrame;
using workbench_test::WorkbenchTest;

// ---- start-up -----------------------------------------------------------

TEST(WorkbenchStartUp, OnInitShowsTheMainWindowAndRegistersReaders)
{
    // With no other window left, the count of 1 below and front() can only concern the window that
    // OnInit makes.
    gui_test::DestroyAllTopLevels();
    wxImage::CleanUpHandlers();  // the harness's start-up registered them already
    // Confirms that the handlers are gone; otherwise the FindHandler checks below could pass on
    // leftovers without OnInit registering anything.
    ASSERT_EQ(wxImage::FindHandler(wxBITMAP_TYPE_TIFF), nullptr);
    // Has to exist before OnInit runs, so that messages logged during start-up are captured for
    // the check at the end.
    gui_test::LogCapture log;
    ASSERT_TRUE(wxTheApp->OnInit());
    // An ASSERT, because front() on an empty list would be undefined.
    ASSERT_EQ(wxTopLevelWindows.size(), 1u);
    auto* frame = dynamic_cast<MyFrame*>(wxTopLevelWindows.front());
    ASSERT_NE(frame, nullptr);
    GUI_WAIT_FOR(frame->IsShownOnScreen());

    EXPECT_EQ(S(frame->GetTitle()), "Vistaro Template App");
    EXPECT_EQ(frame->GetPosition(), wxPoint(50, 50));
    EXPECT_EQ(frame->GetSize(), wxSize(800, 600));
    // Masked with the default style, so further style bits on the frame do not matter as long as
    // all the default ones are set.
    EXPECT_EQ(frame->GetWindowStyleFlag() & wxDEFAULT_FRAME_STYLE, long(wxDEFAULT_FRAME_STYLE));
    EXPECT_EQ(frame->GetParent(), nullptr);
    EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_TIFF), nullptr);
    EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_GIF), nullptr);
    EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_JPEG), nullptr);
    EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_PNG), nullptr);
    // The compiled-in "pictarn" is the window icon, found without a word logged.
    EXPECT_TRUE(FindIconResource("pictarn").IsOk());
    EXPECT_TRUE(frame->GetIcon().IsOk());
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(log.messages().empty()) << log.messages().front();
    // This test does not use the fixture, so no TearDown destroys the frame for it.
    gui_test::DestroyAndSettle(frame);
}

TEST_F(WorkbenchTest, StartsWithGreetingStatusAndMenusInOrder)
{
    EXPECT_EQ(S(frame->GetTitle()), "Vistaro Template App");
    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetFieldsCount(), 2);
    EXPECT_EQ(S(status->GetStatusText(0)), "Welcome to Vistaro!");
    EXPECT_EQ(S(status->GetStatusText(1)), "Out of Area");
    EXPECT_EQ(status->GetStatusWidth(0), status->GetStatusWidth(1));

    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const std::vector<std::string> titles = {"&File", "&Image Process", "&Help", "&Interactive",
                                             "&Color"};
    // Must stop the test on a mismatch, since the loop uses one index for both the bar and the
    // list. The labels are compared with their "&" mnemonics.
    ASSERT_EQ(bar->GetMenuCount(), titles.size());
    for (size_t i = 0; i < titles.size(); ++i)
        EXPECT_EQ(S(bar->GetMenuLabel(i)), titles[i]) << "menu " << i;
}

// Pins the state a new frame has before any command: no images, no slider window, no mode switched
// on.
TEST_F(WorkbenchTest, MembersHaveTheirFirstValues)
{
    EXPECT_EQ(frame->bImage, nullptr);
    EXPECT_EQ(frame->sliderFrame, nullptr);
    EXPECT_EQ(frame->slider, nullptr);
    EXPECT_FALSE(frame->bBin);
    EXPECT_EQ(frame->sliderValue, 0);
    EXPECT_EQ(frame->areaindex, 0);
    // The loop reads through this pointer, so a null has to end the test here.
    ASSERT_NE(frame->areaborder, nullptr);
    for (int i = 0; i < 99; ++i)
        EXPECT_EQ(frame->areaborder[i], wxPoint(0, 0));
    // 99 is no index among the entries 0 to 98 checked above.
    EXPECT_EQ(frame->pointNumber, 99);
    EXPECT_EQ(frame->masterImage, nullptr);
    EXPECT_EQ(frame->pImage, nullptr);
    EXPECT_EQ(frame->pImage2, nullptr);
    EXPECT_EQ(frame->pImage3, nullptr);
    EXPECT_FALSE(frame->bAreaCalculation);
    EXPECT_FALSE(frame->bleftDown);
    EXPECT_FALSE(frame->bRed);
    EXPECT_FALSE(frame->bGreen);
    EXPECT_FALSE(frame->bCyan);
    // Exact comparison works because 9999.0 has an exact representation as a double.
    EXPECT_EQ(frame->dist, 9999.0);
    EXPECT_FALSE(frame->bET);
    EXPECT_FALSE(frame->bEF);
    EXPECT_EQ(frame->pEdgeStrength, nullptr);
    EXPECT_EQ(frame->pAngle, nullptr);
}

// ---- menu items, from a table ------------------------------------------------

struct ItemRow {
    // What one menu entry must look like; ExpectItem compares it with the real item field by
    // field.
    int id;
    const char* label;
    // Empty for an entry that must have no help text.
    const char* help;
    wxItemKind kind;
    int accel_flags;  // 0 with keycode 0: no accelerator
    // An upper-case letter or a WXK_ code. ExpectItem takes 0 here as "no accelerator" and then
    // ignores accel_flags.
    int accel_key;
};

// One menu of the bar; the order of items is the order of positions in the menu.
struct MenuRow {
    const char* title;
    std::vector<ItemRow> items;
};

// The rows stand in the order of the menu bar, because the test matches them by position. The
// table is built on the first call and shared afterwards. Alt-A and Alt-T appear here and again in
// FilterItems(); which command each key runs is settled by the two accelerator tests further down.
const std::vector<MenuRow>& WorkbenchMenus()
{
    static const std::vector<MenuRow> menus = {
        {"&File",
         {{wxID_OPEN, "&Open...\tCtrl-O", "Open a new Image", wxITEM_NORMAL, wxACCEL_CTRL, 'O'},
          {wxID_EXIT, "E&xit\tAlt-X", "Quit this program", wxITEM_NORMAL, wxACCEL_ALT, 'X'}}},
        {"&Image Process",
         {{ID_FILTERS_MENU, "Fil&ters\tAlt-T", "Filter Menu", wxITEM_NORMAL, wxACCEL_ALT, 'T'}}},
        {"&Help",
         {{wxID_ABOUT, "&About...\tF1", "Show about dialog", wxITEM_NORMAL, wxACCEL_NORMAL,
           WXK_F1}}},
        {"&Interactive",
         {{ID_AREA_CALCULATION, "&Area Calculation\tAlt-A", "Apply area calculation", wxITEM_NORMAL,
           wxACCEL_ALT, 'A'},
          {ID_EDGE_FOLLOWER, "Edge Follower\tAlt-D", "Edge Follower", wxITEM_NORMAL, wxACCEL_ALT,
           'D'}}},
        {"&Color",
         {{ID_RED, "Red", "", wxITEM_NORMAL, 0, 0},
          {ID_GREEN, "Green", "", wxITEM_NORMAL, 0, 0},
          {ID_CYAN, "Cyan", "", wxITEM_NORMAL, 0, 0}}},
    };
    return menus;
}

// The entries of the submenu that hangs behind the single item of "&Image Process". The labels are
// compared literally, including the "&" at the end of "&edgetracer&" and the accelerator text
// after the tab. The edge tracer is the one entry with a check mark.
const std::vector<ItemRow>& FilterItems()
{
    static const std::vector<ItemRow> items = {
        {ID_LOWPASS, "&Lowpass Filter\tAlt-L", "Lowpass Filter", wxITEM_NORMAL, wxACCEL_ALT, 'L'},
        {ID_ENHANCE, "&Enhance Filter\tAlt-E", "Enhance Filter", wxITEM_NORMAL, wxACCEL_ALT, 'E'},
        {ID_SOBEL, "&Sobel Edge Filter\tAlt-S", "Sobel Edge Filter", wxITEM_NORMAL, wxACCEL_ALT,
         'S'},
        {ID_BINARY, "&Binary Filter\tAlt-B", "Binarize", wxITEM_NORMAL, wxACCEL_ALT, 'B'},
        {ID_MEDIAN, "Me&dian Filter", "Median Filter", wxITEM_NORMAL, 0, 0},
        {ID_MINIMUM, "M&inimum Filter", "Minimum Filter", wxITEM_NORMAL, 0, 0},
        {ID_MAXIMUM, "Ma&ximum Filter", "Maximum Filter", wxITEM_NORMAL, 0, 0},
        {ID_ADD, "&Add 'em up\tAlt-A", "Add", wxITEM_NORMAL, wxACCEL_ALT, 'A'},
        {ID_EDGE_TRACER, "&edgetracer&\tAlt-T", "apply et", wxITEM_CHECK, wxACCEL_ALT, 'T'},
    };
    return items;
}

// A failed ASSERT leaves only this helper, so the caller goes on with the next row and one run can
// report several wrong items.
void ExpectItem(wxMenuItem* item, const ItemRow& row)
{
    ASSERT_NE(item, nullptr);
    // Adds the row's label to each failure below, which would otherwise not tell which item it
    // concerns.
    SCOPED_TRACE(row.label);
    EXPECT_EQ(item->GetId(), row.id);
    EXPECT_EQ(S(item->GetItemLabel()), row.label);
    EXPECT_EQ(S(item->GetHelp()), row.help);
    EXPECT_EQ(item->GetKind(), row.kind);
    // GetAccel() returns a newly allocated entry that the caller has to delete, or null if the
    // item has none.
    std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
    if (row.accel_key == 0) {
        EXPECT_EQ(accel, nullptr);
    } else {
        ASSERT_NE(accel, nullptr);
        EXPECT_EQ(accel->GetFlags(), row.accel_flags);
        EXPECT_EQ(accel->GetKeyCode(), row.accel_key);
    }
}

TEST_F(WorkbenchTest, EveryMenuItemHasItsLabelHelpKindAndAccelerator)
{
    wxMenuBar* bar = frame->GetMenuBar();
    const auto& menus = WorkbenchMenus();
    // Equal counts are required before the loop, since m indexes both the real bar and the table;
    // the item counts below are asserted for the same reason.
    ASSERT_EQ(bar->GetMenuCount(), menus.size());
    for (size_t m = 0; m < menus.size(); ++m) {
        wxMenu* menu = bar->GetMenu(m);
        EXPECT_EQ(S(bar->GetMenuLabel(m)), menus[m].title);
        ASSERT_EQ(menu->GetMenuItemCount(), menus[m].items.size()) << menus[m].title;
        for (size_t i = 0; i < menus[m].items.size(); ++i)
            ExpectItem(menu->FindItemByPosition(i), menus[m].items[i]);
    }
    // The Filters submenu behind entry 100 of "&Image Process".
    wxMenu* filters = bar->GetMenu(1)->FindItemByPosition(0)->GetSubMenu();
    // Without a submenu the count and the lookups below would go through a null pointer.
    ASSERT_NE(filters, nullptr);
    ASSERT_EQ(filters->GetMenuItemCount(), FilterItems().size());
    for (size_t i = 0; i < FilterItems().size(); ++i)
        ExpectItem(filters->FindItemByPosition(i), FilterItems()[i]);
}

// Several of these numbers belong to commands without an entry in the menu tables: ID_UNDO sits on
// the toolbar, and ID_TO_GRAY is sent directly by the tests below.
TEST_F(WorkbenchTest, IdentifiersHaveTheirNumbersOrTheStandardOnes)
{
    EXPECT_EQ(wxID_OPEN, 5000);
    EXPECT_EQ(wxID_EXIT, 5006);
    EXPECT_EQ(wxID_ABOUT, 5014);  // 5013 in toolkit 2.6; named identifier used
    const std::map<int, int> numbers = {{ID_YM_QUIT, 1},
                                        {ID_FILTERS_MENU, 100},
                                        {ID_LOWPASS, 101},
                                        {ID_ENHANCE, 102},
                                        {ID_SOBEL, 103},
                                        {ID_BINARY, 104},
                                        {ID_MEDIAN, 105},
                                        {ID_MINIMUM, 106},
                                        {ID_MAXIMUM, 107},
                                        {ID_UNDO, 108},
                                        {ID_ADD, 109},
                                        {ID_TO_GRAY, 200},
                                        {ID_AREA_CALCULATION, 300},
                                        {ID_RED, 405},
                                        {ID_GREEN, 406},
                                        {ID_CYAN, 407},
                                        {ID_EDGE_TRACER, 500},
                                        {ID_SLIDER, 600},
                                        {ID_EDGE_FOLLOWER, 800}};
    for (const auto& [id, number] : numbers)
        EXPECT_EQ(id, number);
}

TEST_F(WorkbenchTest, ToolbarHasLowpassAndUndoTools)
{
    wxToolBar* tools = frame->GetToolBar();
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->HasFlag(wxTB_HORIZONTAL));
    EXPECT_TRUE(tools->HasFlag(wxNO_BORDER));
    // Checked before the tools are fetched by position, because both pointers are used without a
    // further null check.
    ASSERT_EQ(tools->GetToolsCount(), 2u);
    const wxToolBarToolBase* lp = tools->GetToolByPos(0);
    const wxToolBarToolBase* undo = tools->GetToolByPos(1);
    EXPECT_EQ(lp->GetId(), ID_LOWPASS);
    EXPECT_EQ(undo->GetId(), ID_UNDO);
    EXPECT_EQ(S(lp->GetShortHelp()), "Blah Blah blah");
    EXPECT_EQ(S(undo->GetShortHelp()), "undo");
    EXPECT_EQ(S(lp->GetLongHelp()), "");
    EXPECT_EQ(S(undo->GetLongHelp()), "");
    // The wanted pictures take the same way through wxBitmap as the toolbar's, so any change made
    // by that conversion affects both sides alike.
    const wxImage lp_want = wxBitmap(lp_xpm).ConvertToImage();
    const wxImage undo_want = wxBitmap(undo_xpm).ConvertToImage();
    const wxImage lp_got = lp->GetNormalBitmap().ConvertToImage();
    const wxImage undo_got = undo->GetNormalBitmap().ConvertToImage();
    EXPECT_EQ(lp_got.GetSize(), wxSize(16, 15));
    EXPECT_EQ(undo_got.GetSize(), wxSize(16, 15));
    EXPECT_EQ(gui_test::FindDifference(lp_got, lp_want, wxPoint(0, 0)), "");
    EXPECT_EQ(gui_test::FindDifference(undo_got, undo_want, wxPoint(0, 0)), "");
}

// The XPM data as the toolbar calls for it: 16 x 15, one character per pixel,
// 38 / 11 colours with an unused "None".
struct Xpm {
    // In the order of the XPM header line; cpp is the number of characters per pixel.
    int w = 0, h = 0, colours = 0, cpp = 0;
    // Maps a pixel character to its colour text, such as "#4076D0" or "None".
    std::map<char, std::string> table;
    std::vector<std::string> rows;
    // The row comes first in the lookup, although x is the first argument. at() throws for a
    // character that no colour line defines, so a broken picture cannot pass unnoticed.
    std::string At(int x, int y) const { return table.at(rows[y][x]); }
};

// The strings are the header, then one per colour, then one per pixel row. With 38 colours and 15
// rows, the colours are data[1] to data[38] and the rows data[39] to data[53]. Only the first
// character of a colour line becomes the key, so the picture must use one character per pixel,
// which the test checks through cpp.
Xpm ParseXpm(const char* const* data)
{
    Xpm xpm;
    std::sscanf(data[0], "%d %d %d %d", &xpm.w, &xpm.h, &xpm.colours, &xpm.cpp);
    for (int i = 0; i < xpm.colours; ++i) {
        const std::string line = data[1 + i];
        // The colour is what follows the last space: "a c #4076D0" gives the key 'a' and the value
        // "#4076D0". Searching from the end keeps this right even when the key itself is a space.
        xpm.table[line[0]] = line.substr(line.rfind(' ') + 1);
    }
    for (int y = 0; y < xpm.h; ++y)
        xpm.rows.push_back(data[1 + xpm.colours + y]);
    return xpm;
}

// Searches the pixels, not the colour table, so a colour that is defined but never drawn gives
// false. That is what the checks for "None" need.
bool UsesColour(const Xpm& xpm, const std::string& colour)
{
    for (int y = 0; y < xpm.h; ++y)
        for (int x = 0; x < xpm.w; ++x)
            if (xpm.At(x, y) == colour)
                return true;
    return false;
}

TEST(ToolbarPictures, FollowTheirDescription)
{
    const Xpm lp = ParseXpm(lp_xpm);
    EXPECT_EQ(lp.w, 16);
    EXPECT_EQ(lp.h, 15);
    EXPECT_EQ(lp.colours, 38);
    EXPECT_EQ(lp.cpp, 1);
    // A table as large as the colour count shows that no two colour lines share a character, as a
    // repeated one would have overwritten its entry.
    EXPECT_EQ(lp.table.size(), 38u);
    EXPECT_FALSE(UsesColour(lp, "None"));
    EXPECT_EQ(lp.At(2, 3), "#9AB6E4");  // ground
    // Column 5 belongs to the curve in two rows: row 6 is the end of the level part, and in row 7
    // the falling part starts at column 7 - 2 = 5.
    for (int y = 2; y <= 12; ++y)
        if (y != 6 && y != 7) {  // where the curve crosses it
            EXPECT_EQ(lp.At(5, y), "#4076D0") << "vertical axis, row " << y;
        }
    for (int x = 6; x <= 13; ++x)
        EXPECT_EQ(lp.At(x, 6), "#4076D0") << "horizontal axis, column " << x;
    for (int x = 0; x <= 5; ++x)
        EXPECT_EQ(lp.At(x, 6), "#ACE95B") << "level part of the curve, column " << x;
    // The falling part is two pixels wide and moves one column right per row: columns 5 and 6 in
    // row 7, columns 12 and 13 in row 14.
    for (int y = 7; y <= 14; ++y) {
        EXPECT_EQ(lp.At(y - 2, y), "#ACE95B") << "falling curve, row " << y;
        EXPECT_EQ(lp.At(y - 1, y), "#ACE95B") << "falling curve, row " << y;
    }
    EXPECT_EQ(lp.At(9, 0), "#4076D0");   // L
    EXPECT_EQ(lp.At(13, 4), "#4076D0");  // P

    const Xpm undo = ParseXpm(undo_xpm);
    EXPECT_EQ(undo.w, 16);
    EXPECT_EQ(undo.h, 15);
    EXPECT_EQ(undo.colours, 11);
    EXPECT_EQ(undo.table.size(), 11u);
    EXPECT_FALSE(UsesColour(undo, "None"));
    EXPECT_EQ(undo.At(7, 7), "#9AB6E4");
    EXPECT_EQ(undo.At(2, 2), "#4076D0");   // u
    EXPECT_EQ(undo.At(9, 2), "#4076D0");   // n
    EXPECT_EQ(undo.At(5, 8), "#4076D0");   // d
    EXPECT_EQ(undo.At(10, 9), "#4076D0");  // o
    // Rows 0 and 1 must be free of the letter colour across all 16 columns.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_NE(undo.At(x, y), "#4076D0") << "letters start at row 2";
}

// ---- real keys ----------------------------------------------------------

struct KeyRow {
    // One key press and the command it must run. The modifiers are wxMOD_ values, unlike the
    // wxACCEL_ flags of the menu tables, and letters are given in lower case.
    const char* name;
    int key;
    int modifiers;
    int id;
};

// Presses key, then Alt-L as a sentinel; the commands that arrived before the
// sentinel's 101 are what the key ran.
TEST_F(WorkbenchTest, AcceleratorsRunTheirCommandsFromRealKeys)
{
    const std::vector<KeyRow> keys = {
        {"Ctrl-O", 'o', wxMOD_CONTROL, wxID_OPEN},   {"Alt-X", 'x', wxMOD_ALT, wxID_EXIT},
        {"Alt-L", 'l', wxMOD_ALT, ID_LOWPASS},       {"Alt-E", 'e', wxMOD_ALT, ID_ENHANCE},
        {"Alt-S", 's', wxMOD_ALT, ID_SOBEL},         {"Alt-B", 'b', wxMOD_ALT, ID_BINARY},
        {"Alt-A", 'a', wxMOD_ALT, ID_ADD},           {"Alt-T", 't', wxMOD_ALT, ID_EDGE_TRACER},
        {"Alt-D", 'd', wxMOD_ALT, ID_EDGE_FOLLOWER}, {"F1", WXK_F1, 0, wxID_ABOUT},
    };
    // The whole list of commands is compared, so a key that runs nothing, or runs two commands,
    // fails as well as one that runs the wrong command.
    for (const KeyRow& row : keys)
        EXPECT_EQ(gui_test::CommandsOfKey(frame, row.key, row.modifiers), std::vector<int>{row.id})
            << row.name;
}

// Both "&Add 'em up" and "&Area Calculation" carry Alt-A in their labels. One press must yield
// ID_ADD alone.
TEST_F(WorkbenchTest, AltARunsAddEmUpNotAreaCalculation)
{
    EXPECT_EQ(gui_test::CommandsOfKey(frame, 'a', wxMOD_ALT), std::vector<int>{ID_ADD});
}

// Alt-T is also in the label of the "Fil&ters" entry. The check mark gives a second proof that the
// edge tracer was chosen: the first press sets it and the second clears it again.
TEST_F(WorkbenchTest, AltTRunsTheEdgeTracerNotTheSubmenuEntry)
{
    wxMenuItem* tracer = frame->GetMenuBar()->FindItem(ID_EDGE_TRACER);
    ASSERT_NE(tracer, nullptr);
    EXPECT_FALSE(tracer->IsChecked());
    EXPECT_EQ(gui_test::CommandsOfKey(frame, 't', wxMOD_ALT), std::vector<int>{ID_EDGE_TRACER});
    EXPECT_TRUE(tracer->IsChecked()) << "choosing the edge tracer toggles its check mark";
    EXPECT_EQ(gui_test::CommandsOfKey(frame, 't', wxMOD_ALT), std::vector<int>{ID_EDGE_TRACER});
    EXPECT_FALSE(tracer->IsChecked());
}

TEST_F(WorkbenchTest, RealClicksReachTheFrameInClientCoordinates)
{
    // What the mouse tools receive from the toolkit.
    std::vector<std::pair<int, wxPoint>> presses;
    // Stores 2 for a right press and 1 for a left one, together with the position the event
    // carries.
    auto record = [&](wxMouseEvent& event) {
        presses.emplace_back(event.GetEventType() == wxEVT_RIGHT_DOWN ? 2 : 1,
                             event.GetPosition());  // consumed: the tools stay out of it
    };
    // Handlers added with Bind() are tried before those of the static event table, so record sees
    // a press first and, without Skip(), ends its processing.
    frame->Bind(wxEVT_RIGHT_DOWN, record);
    frame->Bind(wxEVT_LEFT_DOWN, record);
    gui_test::ClickAt(frame, wxPoint(150, 5), wxMOUSE_BTN_RIGHT);
    // Waiting for each press before sending the next fixes their order in the list and makes
    // presses[0] and presses[1] valid below.
    GUI_WAIT_FOR(presses.size() == 1);
    gui_test::ClickAt(frame, wxPoint(40, 70), wxMOUSE_BTN_LEFT);
    GUI_WAIT_FOR(presses.size() == 2);
    EXPECT_EQ(presses[0].first, 2);
    EXPECT_EQ(presses[0].second, wxPoint(150, 5));
    EXPECT_EQ(presses[1].first, 1);
    EXPECT_EQ(presses[1].second, wxPoint(40, 70));
    // Needed because record refers to the local list, while the frame lives on until TearDown.
    // Unbind has to get the same object that was bound, as functors are matched by address.
    frame->Unbind(wxEVT_RIGHT_DOWN, record);
    frame->Unbind(wxEVT_LEFT_DOWN, record);
}

// ---- Exit and About -----------------------------------------------------

TEST_F(WorkbenchTest, AboutShowsTheVersionInItsBox)
{
    // Built from the toolkit's version macro, so the expected text follows the headers the test is
    // compiled with; the next check still pins the 3.2 series.
    const wxString text =
        wxString("This is the About dialog for Vistaro.\nWelcome to ") + wxVERSION_STRING;
    EXPECT_TRUE(wxString(wxVERSION_STRING).StartsWith("wxWidgets 3.2"));
    wxTEST_DIALOG(gui_test::SendCommand(frame, wxID_ABOUT),
                  ExpectMessageBox(text, "About Vistaro", wxOK | wxICON_INFORMATION, frame));
    EXPECT_EQ(frame->pImage, nullptr);
}

TEST_F(WorkbenchTest, ExitClosesTheWindow)
{
    // The pointer is only compared by address afterwards, never followed, since the window may be
    // gone by then.
    wxFrame* closing = frame;
    gui_test::SendCommand(closing, wxID_EXIT);
    // A closed top-level window is deleted later, when events are processed, so the test waits
    // until it has left the list.
    GUI_WAIT_FOR(wxTopLevelWindows.Find(closing) == nullptr);
}

// ---- the document: load and display ------------------------------------------

TEST_F(WorkbenchTest, Opens640x480TiffIntoAn800x610ClientAt80_85)
{
    // The client sizes and positions expected in these tests fit one pattern: a quarter of the
    // width and height is added, plus 10 rows, and the picture starts at an eighth of its size,
    // plus 25 rows. Here 640 + 160 = 800, 480 + 120 + 10 = 610, 640 / 8 = 80 and 480 / 8 + 25 =
    // 85.
    const wxImage image = gui_test::MakePattern(640, 480);
    const wxString path = gui_test::WriteImage(image, dir.Path("photo.tif"), wxBITMAP_TYPE_TIFF);
    Open(path);
    EXPECT_EQ(S(frame->GetTitle()), S(path));
    // Asserted first because two null pointers would also pass the equality below.
    ASSERT_NE(frame->pImage, nullptr);
    EXPECT_EQ(frame->pImage, frame->masterImage);
    ExpectShows(image, wxSize(800, 610), wxPoint(80, 85));
}

TEST_F(WorkbenchTest, Opens101x75PngIntoA126x103ClientAt13_35)
{
    // .png is not in the dialog's filter; the content decides.
    const wxImage image = gui_test::MakePattern(101, 75, 3);
    const wxString path = gui_test::WriteImage(image, dir.Path("small.png"), wxBITMAP_TYPE_PNG);
    Open(path);
    // Sizes that do not divide evenly show the rounding: the quarters go down (101 + 25 = 126, 75
    // + 18 + 10 = 103), the eighths go up (12.6 to 13, and 9.4 to 10, plus 25 = 35).
    ExpectShows(image, wxSize(126, 103), wxPoint(13, 35));
}

TEST_F(WorkbenchTest, Opens1x1ImageAt1_26)
{
    wxImage image(1, 1);
    image.SetRGB(0, 0, 250, 10, 20);
    const wxString path = gui_test::WriteImage(image, dir.Path("dot.png"), wxBITMAP_TYPE_PNG);
    Open(path);
    // The smallest picture: its quarter rounds down to 0, leaving 1 x 11, and its eighth rounds up
    // to 1, giving (1, 26).
    EXPECT_EQ(main_window::DisplayClientSize(1, 1), wxSize(1, 11));
    EXPECT_EQ(main_window::DisplayOrigin(1, 1), wxPoint(1, 26));
    GUI_WAIT_FOR(frame->GetClientSize() == wxSize(1, 11));
    // (1, 26) lies below the 1 x 11 client area: the pixel is drawn where it
    // cannot be seen, and the client area shows only background.
    ExpectEmpty(wxSize(1, 11));
}

TEST_F(WorkbenchTest, OpensJpegByItsContent)
{
    const wxString path = gui_test::WriteImage(gui_test::MakePattern(160, 120, 5),
                                               dir.Path("photo.jpg"), wxBITMAP_TYPE_JPEG);
    // JPEG loses detail, so the window is compared with the decoded file and not with the pattern
    // that was written.
    const wxImage decoded = gui_test::ReadImage(path);
    ASSERT_TRUE(decoded.IsOk());
    Open(path);
    ExpectShows(decoded, wxSize(200, 160), wxPoint(20, 40));
}

TEST_F(WorkbenchTest, GifWithTransparentColourLetsTheBackgroundShowThrough)
{
    const wxString path = gui_test::WriteGifWithMask(dir.Path("mask.gif"), 64, 48);
    const wxImage decoded = gui_test::ReadImage(path);
    // The mask colour read further down has a meaning only if the decoded picture has a mask.
    ASSERT_TRUE(decoded.HasMask());
    Open(path);
    GUI_WAIT_FOR(frame->GetClientSize() == wxSize(80, 70));
    const wxColour background = frame->GetBackgroundColour();
    // Passing the background tells the comparison what to expect where the picture is transparent.
    ExpectShows(decoded, wxSize(80, 70), wxPoint(8, 31), background);
    // The transparent colour itself never reaches the screen.
    EXPECT_NE(gui_test::PixelAt(frame, 8, 31),
              wxColour(decoded.GetMaskRed(), decoded.GetMaskGreen(), decoded.GetMaskBlue()));
}

TEST_F(WorkbenchTest, FileWithoutImageReportsKeepsTitleAndEmptiesTheWindow)
{
    const wxImage image = gui_test::MakePattern(120, 80, 1);
    const wxString good = gui_test::WriteImage(image, dir.Path("good.tif"), wxBITMAP_TYPE_TIFF);
    Open(good);
    ExpectShows(image, wxSize(150, 110), wxPoint(15, 35));
    // Remembered to show that a failed load clears pImage but leaves the master image the same
    // object.
    wxImage* master = frame->masterImage;

    const wxString bad = gui_test::WriteCorruptFile(dir.Path("broken.jpg"));
    {
        // Lives only in this block, so it covers just the failing load.
        gui_test::LogCapture log;  // the toolkit's diagnostics stay silent
        OpenFailing(bad);
        EXPECT_TRUE(log.messages().empty()) << log.messages().front();
    }
    EXPECT_EQ(S(frame->GetTitle()), S(good));
    EXPECT_EQ(frame->pImage, nullptr);
    EXPECT_EQ(frame->masterImage, master);
    // Forces a fresh repaint, so the empty window is the result of drawing without an image and
    // not of what was there before.
    frame->Refresh(true);
    ExpectEmpty(frame->GetClientSize());

    // Gray conversion then finds no image on show.
    wxTEST_DIALOG(
        gui_test::SendCommand(frame, ID_TO_GRAY),
        ExpectMessageBox("Image is not loaded yet!", "Error", wxOK | wxICON_INFORMATION, frame));
}

TEST_F(WorkbenchTest, EmptyFileIsReported)
{
    const wxString empty = dir.Path("empty.gif");
    // Opening for writing and closing at once leaves a file of zero bytes.
    wxFFile(empty, "wb").Close();
    OpenFailing(empty);
    EXPECT_EQ(S(frame->GetTitle()), "Vistaro Template App");
    EXPECT_EQ(frame->pImage, nullptr);
    EXPECT_EQ(frame->masterImage, nullptr);
}

TEST_F(WorkbenchTest, CancelledDialogChangesNothing)
{
    const wxImage image = gui_test::MakePattern(80, 64, 2);
    const wxString path = gui_test::WriteImage(image, dir.Path("keep.tif"), wxBITMAP_TYPE_TIFF);
    Open(path);
    // The same address after the cancelled dialog shows that the image was not loaded again; equal
    // pixels alone could not tell.
    wxImage* shown = frame->pImage;
    wxTEST_DIALOG(gui_test::SendCommand(frame, wxID_OPEN), ExpectOpenDialog::Cancel());
    EXPECT_EQ(frame->pImage, shown);
    EXPECT_EQ(frame->masterImage, shown);
    EXPECT_EQ(S(frame->GetTitle()), S(path));
    ExpectShows(image, wxSize(100, 90), wxPoint(10, 33));
}

TEST_F(WorkbenchTest, CancelAfterFailedLoadLeavesTheWindowEmpty)
{
    OpenFailing(gui_test::WriteCorruptFile(dir.Path("x.tif")));
    // The cancelled dialog must neither bring an image back nor raise an error of its own.
    wxTEST_DIALOG(gui_test::SendCommand(frame, wxID_OPEN), ExpectOpenDialog::Cancel());
    EXPECT_EQ(frame->pImage, nullptr);
    ExpectEmpty(frame->GetClientSize());
}

TEST_F(WorkbenchTest, SecondFileReplacesTheFirstAndTheProcessedImage)
{
    // The sanitizer build shows that the first file's and the gray image are freed.
    const wxImage first = gui_test::MakePattern(90, 60, 4);
    const wxImage second = gui_test::MakePattern(70, 50, 9);
    Open(gui_test::WriteImage(first, dir.Path("first.tif"), wxBITMAP_TYPE_TIFF));
    gui_test::SendCommand(frame, ID_TO_GRAY);
    // After the conversion the frame holds two separate images, so the second load has both a
    // master and a processed image to replace.
    EXPECT_NE(frame->pImage, frame->masterImage);
    const wxString path = gui_test::WriteImage(second, dir.Path("second.png"), wxBITMAP_TYPE_PNG);
    Open(path);
    EXPECT_EQ(frame->pImage, frame->masterImage);
    EXPECT_EQ(S(frame->GetTitle()), S(path));
    ExpectShows(second, wxSize(87, 72), wxPoint(9, 32));
}

TEST_F(WorkbenchTest, GrayConversionShowsGrayAndKeepsTheMasterInColour)
{
    const wxImage image = gui_test::MakePattern(64, 40, 6);
    Open(gui_test::WriteImage(image, dir.Path("colour.tif"), wxBITMAP_TYPE_TIFF));
    gui_test::SendCommand(frame, ID_TO_GRAY);
    ExpectShows(Gray(image), wxSize(80, 60), wxPoint(8, 30));
    ASSERT_NE(frame->masterImage, nullptr);
    // The conversion must work on a separate image: the master still has to match the coloured
    // original pixel for pixel.
    EXPECT_EQ(gui_test::FindDifference(*frame->masterImage, image, wxPoint(0, 0)), "");
    // Gray of gray is the same picture.
    gui_test::SendCommand(frame, ID_TO_GRAY);
    ExpectShows(Gray(image), wxSize(80, 60), wxPoint(8, 30));
}

TEST_F(WorkbenchTest, GrayConversionWithoutImageReports)
{
    wxTEST_DIALOG(
        gui_test::SendCommand(frame, ID_TO_GRAY),
        ExpectMessageBox("Image is not loaded yet!", "Error", wxOK | wxICON_INFORMATION, frame));
    EXPECT_EQ(frame->pImage, nullptr);
}

TEST_F(WorkbenchTest, RepaintRestoresTheClientSizeWithoutConvertingAgain)
{
    const wxImage image = gui_test::MakePattern(200, 100, 7);
    Open(gui_test::WriteImage(image, dir.Path("big.tif"), wxBITMAP_TYPE_TIFF));
    ExpectShows(image, wxSize(250, 135), wxPoint(25, 38));
    // Read only after the first display has finished, so the conversion for the load is already
    // included and later changes can be counted from here.
    const long conversions = main_window::BitmapCache::TotalConversions();

    // Created before the resize, so the repaint that it causes is counted.
    gui_test::PaintCounter paints(frame);
    frame->SetClientSize(400, 300);
    frame->Refresh(true);
    // Waits for both conditions: the size alone could still be the old one before the resize takes
    // effect, and a paint alone does not show that the size was put back.
    GUI_WAIT_FOR(paints.count() > 0 && frame->GetClientSize() == wxSize(250, 135));
    ExpectShows(image, wxSize(250, 135), wxPoint(25, 38));
    EXPECT_EQ(main_window::BitmapCache::TotalConversions(), conversions);

    // Replacing the image on show makes the next repaint convert the new one.
    gui_test::SendCommand(frame, ID_TO_GRAY);
    ExpectShows(Gray(image), wxSize(250, 135), wxPoint(25, 38));
    // Exactly one more: the new image is converted once, and further repaints reuse the result.
    EXPECT_EQ(main_window::BitmapCache::TotalConversions(), conversions + 1);
}

TEST_F(WorkbenchTest, ThresholdPreviewIsDrawnOnceThenTheImageAgain)
{
    // The preview branch of OnPaint (sliderHandler sets these).
    const wxImage image = gui_test::MakePattern(80, 48, 8);
    Open(gui_test::WriteImage(image, dir.Path("p.tif"), wxBITMAP_TYPE_TIFF));
    ExpectShows(image, wxSize(100, 70), wxPoint(10, 31));
    wxImage* preview = Binary(frame->pImage, 100);
    // A wxImage copy shares the pixel data by reference count, so the picture stays usable for
    // comparison even if the frame deletes its preview after drawing it.
    const wxImage preview_copy = *preview;
    // Sets by hand the two members the preview needs: the image to draw and the flag that asks for
    // it.
    frame->bImage = preview;
    frame->bBin = true;
    frame->Refresh(true);
    ExpectShows(preview_copy, wxSize(100, 70), wxPoint(10, 31));
    // Drawing the preview clears the flag, which is why the next repaint shows pImage again.
    EXPECT_FALSE(frame->bBin);
    frame->Refresh(true);
    ExpectShows(image, wxSize(100, 70), wxPoint(10, 31));
}

}  // namespace
