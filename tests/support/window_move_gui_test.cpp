// Either program's main window on the desktop it runs under (a bare X server,
// a window manager, a compositing manager, a scale factor of 2): after the
// window is moved so that parts that lay off the screen come into view, the
// screen shows the picture exactly, and again after a command and after the
// window is moved back. Read from the X server's screen, as the user sees it.
// Built into each program's tests, against the program under test.
#include "imaging/image_processor.h"
#include "main_window/display.h"
#include "tests/support/desktop_screen.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/program_under_test.h"

namespace {

using gui_test::ScreenCheck;

using WindowMoveTest = gui_test::MainWindowTest<MyFrame>;

TEST(Desktop, IsTheOneTheTestWasStartedFor)
{
    const std::string desktop = gui_test::DesktopUnderTest();
    EXPECT_EQ(gui_test::WindowManagerRuns(), desktop != "bare") << desktop;
    EXPECT_TRUE(gui_test::WaitFor(
        [&] { return gui_test::ScreenIsComposited() == (desktop == "composited"); }, 10000))
        << desktop;
}

TEST_F(WindowMoveTest, PartsBroughtIntoViewShowThePicture)
{
    // Larger than the screen: the client area is 3750 x 2510.
    const wxImage picture = gui_test::MakePattern(3000, 2000, 7);
    OpenPicture(picture);
    ASSERT_NE(frame->pImage, nullptr);
    const wxPoint origin = main_window::DisplayOrigin(3000, 2000);
    GUI_WAIT_FOR(frame->GetClientSize() == main_window::DisplayClientSize(3000, 2000));
    ScreenCheck check = gui_test::WaitUntilOnScreen(frame, picture, origin);
    EXPECT_TRUE(check.Exact()) << "when opened: " << check;

    ASSERT_TRUE(gui_test::MoveWindowBy(frame, -1400, -900));
    check = gui_test::WaitUntilOnScreen(frame, picture, origin);
    EXPECT_TRUE(check.Exact()) << "after the move: " << check;

    // Alt-L: both programs' lowpass filter, as a real key press.
    const wxImage smoothed = gui_test::Apply(LowPass, picture);
    frame->Raise();
    gui_test::PressKey('l', wxMOD_ALT);
    check = gui_test::WaitUntilOnScreen(frame, smoothed, origin);
    EXPECT_TRUE(check.Exact()) << "after Alt-L: " << check;

    ASSERT_TRUE(gui_test::MoveWindowBy(frame, 1400, 900));
    check = gui_test::WaitUntilOnScreen(frame, smoothed, origin);
    EXPECT_TRUE(check.Exact()) << "after moving back: " << check;
}

}  // namespace
