// The workbench's other pictures on the desktops users run: the threshold
// preview in the main window and the edge tracer's result windows are whole
// after a move that brings parts of them into view, read from the X server's
// screen. (The main window's picture: ../support/window_move_gui_test.cpp.)
#include <vector>

#include "imaging/image_processor.h"
#include "main_window/display.h"
#include "tests/support/desktop_screen.h"
#include "tests/support/main_window_fixture.h"
#include "workbench/command_ids.h"
#include "workbench/main_frame.h"
#include "workbench/result_frame.h"
#include "workbench/slider_frame.h"

namespace {

using gui_test::ScreenCheck;

class WorkbenchMoveTest : public gui_test::MainWindowTest<MyFrame> {
protected:
    // A picture larger than the screen, on show.
    void ShowLargePicture()
    {
        picture = gui_test::MakePattern(3000, 2000, 11);
        OpenPicture(picture);
        ASSERT_NE(frame->pImage, nullptr);
        GUI_WAIT_FOR(frame->GetClientSize() == main_window::DisplayClientSize(3000, 2000));
    }
    wxImage picture;
    const wxPoint origin = main_window::DisplayOrigin(3000, 2000);
};

TEST_F(WorkbenchMoveTest, ThresholdPreviewStaysWholeOnAComposedScreen)
{
    if (!gui_test::ScreenIsComposited())
        GTEST_SKIP() << "without a compositing manager the X server asks for the uncovered "
                        "parts, and a repaint shows the picture on show there, not the preview";
    ShowLargePicture();
    Run(ID_BINARY);
    ASSERT_NE(frame->slider, nullptr);
    gui_test::MoveSlider(frame->slider, 100);
    frame->sliderFrame->Hide();  // it would cover part of the picture
    const wxImage preview =
        gui_test::Apply([](wxImage* image) { return Binary(image, 100); }, picture);
    ScreenCheck check = gui_test::WaitUntilOnScreen(frame, preview, origin);
    EXPECT_TRUE(check.Exact()) << "before the move: " << check;

    ASSERT_TRUE(gui_test::MoveWindowBy(frame, -1400, -900));
    check = gui_test::WaitUntilOnScreen(frame, preview, origin);
    EXPECT_TRUE(check.Exact()) << "after the move: " << check;
}

TEST_F(WorkbenchMoveTest, ResultWindowsAreWholeAfterAMove)
{
    ShowLargePicture();
    Run(ID_EDGE_TRACER);
    std::vector<YMFrame*> results;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* result = dynamic_cast<YMFrame*>(window))
            results.push_back(result);
    ASSERT_EQ(results.size(), 2u);
    ASSERT_NE(frame->pImage2, nullptr);
    ASSERT_NE(frame->pImage3, nullptr);
    const wxImage maps[] = {*frame->pImage2, *frame->pImage3};
    frame->Hide();
    for (size_t i = 0; i < 2; ++i) {
        YMFrame* shown = results[i];
        results[1 - i]->Hide();  // one window at a time, uncovered
        shown->Show();
        shown->Raise();
        GUI_WAIT_FOR(shown->GetClientSize() == maps[i].GetSize());
        const std::string name = gui_test::Utf8(shown->GetTitle());
        ScreenCheck check = gui_test::WaitUntilOnScreen(shown, maps[i], wxPoint(0, 0));
        EXPECT_TRUE(check.Exact()) << name << " before the move: " << check;

        ASSERT_TRUE(gui_test::MoveWindowBy(shown, -1400, -900));
        check = gui_test::WaitUntilOnScreen(shown, maps[i], wxPoint(0, 0));
        EXPECT_TRUE(check.Exact()) << name << " after the move: " << check;
    }
}

}  // namespace
