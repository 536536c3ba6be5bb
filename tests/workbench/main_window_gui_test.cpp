// GUI tests of the workbench's main window itself, on the real frame under
// Xvfb: status bar, members, menus, toolbar, keys and clicks.
#include <string>
#include <utility>
#include <vector>

#include <wx/menu.h>
#include <wx/statusbr.h>

#include "tests/support/gui_test.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/main_window_parts.h"
#include "workbench/command_ids.h"
#include "workbench/main_frame.h"

using gui_test::Utf8;

namespace {

using WorkbenchTest = gui_test::MainWindowTest<MyFrame>;

TEST_F(WorkbenchTest, StartsWithGreetingStatusAndMenusInOrder)
{
    EXPECT_EQ(Utf8(frame->GetTitle()), gui_test::kMainTitle);
    // "Out of Area" is also the text that switching the area tool off writes to status field 1, so
    // the greeting agrees with bAreaCalculation starting false.
    gui_test::ExpectStartingStatusBar(frame, "Out of Area");

    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // GetMenuLabel returns the label with its mnemonic marks, so the ampersands belong to the
    // expected text.
    const std::vector<std::string> titles = {"&File", "&Image Process", "&Help", "&Interactive",
                                             "&Color"};
    // Fatal on purpose: the loop below uses one index for both the bar and titles, and a shorter
    // bar would be asked for a menu it doesn't have.
    ASSERT_EQ(bar->GetMenuCount(), titles.size());
    for (size_t i = 0; i < titles.size(); ++i)
        EXPECT_EQ(Utf8(bar->GetMenuLabel(i)), titles[i]) << "menu " << i;
}

TEST_F(WorkbenchTest, MembersHaveTheirFirstValues)
{
    EXPECT_EQ(frame->bImage, nullptr);
    EXPECT_EQ(frame->sliderFrame, nullptr);
    EXPECT_EQ(frame->slider, nullptr);
    EXPECT_FALSE(frame->bBin);
    EXPECT_EQ(frame->sliderValue, 0);
    EXPECT_EQ(frame->areaindex, 0);
    // Fatal, since the loop below reads through this pointer.
    ASSERT_NE(frame->areaborder, nullptr);
    for (int i = 0; i < 99; ++i)
        EXPECT_EQ(frame->areaborder[i], wxPoint(0, 0));
    // The same 99 as the slots read above: it is the capacity of the outline, and the area tool
    // closes a polygon once that many points are stored.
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
    // Stands for "no distance yet". The first click of an outline reports it as the third number,
    // as in "(80,100,9999)", and closing an outline puts it back.
    EXPECT_EQ(frame->dist, 9999.0);
    EXPECT_FALSE(frame->bET);
    EXPECT_FALSE(frame->bEF);
    EXPECT_EQ(frame->pEdgeStrength, nullptr);
    EXPECT_EQ(frame->pAngle, nullptr);
}

// ---- menu items, from a table ------------------------------------------------

using gui_test::MenuItemRow;

TEST_F(WorkbenchTest, EveryMenuItemHasItsLabelHelpKindAndAccelerator)
{
    // A row holds id, label, help text, kind, accelerator modifier and accelerator key; 0, 0 means
    // that the item has no accelerator. Alt-A is expected twice, here on Area Calculation and
    // below on Add.
    const std::vector<gui_test::MenuRow> menus = {
        {"&File", gui_test::FileMenuItems()},
        {"&Image Process", {gui_test::FiltersEntryItem()}},
        {"&Help", gui_test::HelpMenuItems()},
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
    // Passed to ExpectMenus apart from the menu bar's rows, where Image Process has just its one
    // Filters entry.
    const std::vector<MenuItemRow> filters = {
        gui_test::LowpassItem(),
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
    gui_test::ExpectMenus(frame, menus, filters);
}

TEST_F(WorkbenchTest, ToolbarHasLowpassAndUndoTools)
{
    gui_test::ExpectToolbar(frame);
}

// ---- real keys ----------------------------------------------------------

struct KeyRow {
    const char* name;
    int key;
    // wxMOD_ flags held down with the key; 0 for a bare key such as F1.
    int modifiers;
    int id;
};

// Presses key, then Alt-L as a sentinel; the commands that arrived before the
// sentinel's ID_LOWPASS are what the key ran.
TEST_F(WorkbenchTest, AcceleratorsRunTheirCommandsFromRealKeys)
{
    // All rows share one frame, so the loop relies on CommandsOfKey reporting wxID_EXIT for Alt-X
    // without the window closing. The Alt-L row presses the sentinel's own key: of the two
    // ID_LOWPASS commands, the first counts as the key's.
    const std::vector<KeyRow> keys = {
        {"Ctrl-O", 'o', wxMOD_CONTROL, wxID_OPEN},   {"Alt-X", 'x', wxMOD_ALT, wxID_EXIT},
        {"Alt-L", 'l', wxMOD_ALT, ID_LOWPASS},       {"Alt-E", 'e', wxMOD_ALT, ID_ENHANCE},
        {"Alt-S", 's', wxMOD_ALT, ID_SOBEL},         {"Alt-B", 'b', wxMOD_ALT, ID_BINARY},
        {"Alt-A", 'a', wxMOD_ALT, ID_ADD},           {"Alt-T", 't', wxMOD_ALT, ID_EDGE_TRACER},
        {"Alt-D", 'd', wxMOD_ALT, ID_EDGE_FOLLOWER}, {"F1", WXK_F1, 0, wxID_ABOUT},
    };
    for (const KeyRow& row : keys)
        EXPECT_EQ(gui_test::CommandsOfKey(frame, row.key, row.modifiers), std::vector<int>{row.id})
            << row.name;
}

TEST_F(WorkbenchTest, AltARunsAddEmUpNotAreaCalculation)
{
    // Two menu items carry Alt-A. Comparing with a one-element list fails if Area Calculation runs
    // instead of Add, and also if both run.
    EXPECT_EQ(gui_test::CommandsOfKey(frame, 'a', wxMOD_ALT), std::vector<int>{ID_ADD});
}

TEST_F(WorkbenchTest, AltTRunsTheEdgeTracerNotTheSubmenuEntry)
{
    wxMenuItem* tracer = frame->GetMenuBar()->FindItem(ID_EDGE_TRACER);
    ASSERT_NE(tracer, nullptr);
    EXPECT_FALSE(tracer->IsChecked());
    // The toolkit flips a check item before it sends the command, so one press gives checked and
    // the second, below, gives unchecked again. Each press must still yield exactly one command.
    EXPECT_EQ(gui_test::CommandsOfKey(frame, 't', wxMOD_ALT), std::vector<int>{ID_EDGE_TRACER});
    EXPECT_TRUE(tracer->IsChecked()) << "choosing the edge tracer toggles its check mark";
    EXPECT_EQ(gui_test::CommandsOfKey(frame, 't', wxMOD_ALT), std::vector<int>{ID_EDGE_TRACER});
    EXPECT_FALSE(tracer->IsChecked());
}

TEST_F(WorkbenchTest, RealClicksReachTheFrameInClientCoordinates)
{
    // What the mouse tools receive from the toolkit.
    std::vector<std::pair<int, wxPoint>> presses;
    // Notes 2 for a right press and 1 for a left one, with the position as the handler receives
    // it.
    auto record = [&](wxMouseEvent& event) {
        presses.emplace_back(event.GetEventType() == wxEVT_RIGHT_DOWN ? 2 : 1,
                             event.GetPosition());  // consumed: the tools stay out of it
    };
    // Handlers added with Bind run before those of a static event table, so the recorder gets the
    // press first.
    frame->Bind(wxEVT_RIGHT_DOWN, record);
    frame->Bind(wxEVT_LEFT_DOWN, record);
    gui_test::ClickAt(frame, wxPoint(150, 5), wxMOUSE_BTN_RIGHT);
    // Real clicks arrive through the event loop some time later. Waiting here keeps the right
    // press at index 0 and the left one at index 1.
    GUI_WAIT_FOR(presses.size() == 1);
    gui_test::ClickAt(frame, wxPoint(40, 70), wxMOUSE_BTN_LEFT);
    GUI_WAIT_FOR(presses.size() == 2);
    EXPECT_EQ(presses[0].first, 2);
    EXPECT_EQ(presses[0].second, wxPoint(150, 5));
    EXPECT_EQ(presses[1].first, 1);
    EXPECT_EQ(presses[1].second, wxPoint(40, 70));
    // The recorder refers to the local presses, so it must be gone before the test returns, while
    // the frame still exists. Unbind recognises a functor by its address: pass this same record
    // object, as an identical second lambda would not match.
    frame->Unbind(wxEVT_RIGHT_DOWN, record);
    frame->Unbind(wxEVT_LEFT_DOWN, record);
}

}  // namespace
