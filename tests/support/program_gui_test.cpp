// Either program's start-up (MyApp::OnInit, from nothing: no window and no
// image reader), its About box and Exit. Built into each program's tests,
// against the program under test.
#include <wx/version.h>

#include "resources/icon_resource.h"
#include "tests/support/gui_test.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/program_under_test.h"

namespace {

using gui_test::Utf8;

TEST(StartUp, OnInitShowsTheMainWindowAndRegistersReaders)
{
    gui_test::DestroyAllTopLevels();
    wxImage::CleanUpHandlers();  // the harness's start-up registered them already
    ASSERT_EQ(wxImage::FindHandler(wxBITMAP_TYPE_TIFF), nullptr);
    gui_test::LogCapture log;
    auto* frame = dynamic_cast<MyFrame*>(gui_test::RunStartUp());
    ASSERT_NE(frame, nullptr) << "not the program's MyFrame";

    EXPECT_EQ(Utf8(frame->GetTitle()), gui_test::kMainTitle);
    EXPECT_EQ(frame->GetPosition(), gui_test::kMainPlace);
    EXPECT_EQ(frame->GetSize(), gui_test::kMainSize);
    EXPECT_EQ(frame->GetWindowStyleFlag() & wxDEFAULT_FRAME_STYLE, long(wxDEFAULT_FRAME_STYLE));
    EXPECT_EQ(frame->GetParent(), nullptr);
    EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_TIFF), nullptr);
    EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_GIF), nullptr);
    EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_JPEG), nullptr);
    EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_PNG), nullptr);
    // The compiled-in "pictarn" is the window icon, found without a word logged.
    EXPECT_TRUE(FindIconResource("pictarn").IsOk());
    EXPECT_TRUE(frame->GetIcon().IsOk());
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
    gui_test::DestroyAndSettle(frame);
}

using ProgramTest = gui_test::MainWindowTest<MyFrame>;

TEST_F(ProgramTest, AboutShowsTheVersionInItsBox)
{
    EXPECT_TRUE(wxString(wxVERSION_STRING).StartsWith("wxWidgets 3.2"));
    wxTEST_DIALOG(Run(wxID_ABOUT), gui_test::AboutBox(frame));
    EXPECT_EQ(frame->pImage, nullptr);
}

TEST_F(ProgramTest, ExitClosesTheWindow)
{
    wxFrame* closing = frame;
    Run(wxID_EXIT);
    GUI_WAIT_FOR(wxTopLevelWindows.Find(closing) == nullptr);
}

}  // namespace
