// GUI tests of the starter on its real MyApp and MyFrame.
#include "imaging/image_processor.h"
#include "main_window/shared_command_ids.h"
#include "starter/main_frame.h"
#include "tests/support/gui_test.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/main_window_parts.h"

using gui_test::Utf8;

namespace {

using StarterTest = gui_test::MainWindowTest<MyFrame>;

TEST_F(StarterTest, StartsWithGreetingEmptySecondFieldAndThreeMenus)
{
    EXPECT_EQ(Utf8(frame->GetTitle()), gui_test::kMainTitle);
    EXPECT_EQ(frame->pImage, nullptr);
    EXPECT_EQ(frame->masterImage, nullptr);
    gui_test::ExpectStartingStatusBar(frame, "");
    gui_test::ExpectMenus(frame,
                          {{"&File", gui_test::FileMenuItems()},
                           {"&Image Process", {gui_test::FiltersEntryItem()}},
                           {"&Help", gui_test::HelpMenuItems()}},
                          {gui_test::LowpassItem()});
    gui_test::ExpectToolbar(frame);
}

TEST_F(StarterTest, KeysRunTheirCommandsAndAltTRunsNothing)
{
    // Whole lists are compared, so a second command on the same key fails the test just as a
    // missing one does.
    EXPECT_EQ(gui_test::CommandsOfKey(frame, 'l', wxMOD_ALT), std::vector<int>{ID_LOWPASS});
    EXPECT_EQ(gui_test::CommandsOfKey(frame, 'o', wxMOD_CONTROL), std::vector<int>{wxID_OPEN});
    EXPECT_EQ(gui_test::CommandsOfKey(frame, 'x', wxMOD_ALT), std::vector<int>{wxID_EXIT});
    EXPECT_EQ(gui_test::CommandsOfKey(frame, WXK_F1, 0), std::vector<int>{wxID_ABOUT});
    EXPECT_EQ(gui_test::CommandsOfKey(frame, 't', wxMOD_ALT), std::vector<int>{});
}

TEST_F(StarterTest, LowpassTwiceThenUndoShowsTheGrayLoadedImage)
{
    const wxImage image = gui_test::MakePattern(96, 64, 12);
    Open(gui_test::WriteImage(image, dir.Path("colour.tif"), wxBITMAP_TYPE_TIFF));
    // The expected numbers follow the picture: 5/4 of the width, 5/4 of the height plus 10, and an
    // origin at an eighth of each side, plus 25 downwards. So 96 x 64 gives 120 x 90 and (12, 33).
    ExpectShows(image, wxSize(120, 90), wxPoint(12, 33));

    // The wanted pictures come from LowPass itself, so the test checks what each command filters,
    // not the filter's arithmetic. The second run must start from the first one's result.
    const wxImage once = gui_test::Apply(LowPass, image);
    const wxImage twice = gui_test::Apply(LowPass, once);
    Run(ID_LOWPASS);
    ExpectShows(once, wxSize(120, 90), wxPoint(12, 33));
    Run(ID_LOWPASS);
    ExpectShows(twice, wxSize(120, 90), wxPoint(12, 33));

    Run(ID_UNDO);
    // Undo goes back to the loaded picture, not one step: a one-step undo would show the
    // once-filtered picture here.
    ExpectShows(gui_test::Apply(copy, image), wxSize(120, 90), wxPoint(12, 33));
    // The master must keep its loaded colours, so undo may turn only a copy gray.
    EXPECT_EQ(gui_test::FindDifference(*frame->masterImage, image, wxPoint(0, 0)), "");
}

TEST_F(StarterTest, UndoRightAfterLoadingShowsGray)
{
    const wxImage image = gui_test::MakePattern(40, 32, 13);
    Open(gui_test::WriteImage(image, dir.Path("c.png"), wxBITMAP_TYPE_PNG));
    // No filter has run yet, so the gray comes from undo itself.
    Run(ID_UNDO);
    ExpectShows(gui_test::Apply(copy, image), wxSize(50, 50), wxPoint(5, 29));
}

TEST_F(StarterTest, FiltersWithoutImageReport)
{
    ExpectNotLoaded(ID_LOWPASS);
    ExpectNotLoaded(ID_UNDO);
    ExpectNotLoaded(ID_TO_GRAY);
    EXPECT_EQ(frame->pImage, nullptr);
}

}  // namespace
