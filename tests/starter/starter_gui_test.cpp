// GUI tests of the starter on its real MyApp and MyFrame.
#include <memory>

#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/version.h>

#include "app.h"
#include "gui_test.h"
#include "image_processor.h"
#include "main_frame.h"
#include "shared_command_ids.h"

using gui_test::ExpectMessageBox;
using gui_test::ExpectOpenDialog;
using gui_test::S;

wxApp* CreateTestApp()
{
    return new MyApp;
}

namespace {

class StarterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new MyFrame("Vistaro Template App", wxPoint(50, 50), wxSize(800, 600),
                            wxDEFAULT_FRAME_STYLE);
        gui_test::ShowAndSettle(frame);
    }
    void TearDown() override { gui_test::DestroyAndSettle(frame); }

    void Open(const wxString& path)
    {
        wxTEST_DIALOG(gui_test::SendCommand(frame, wxID_OPEN), ExpectOpenDialog(path));
    }
    void ExpectShows(const wxImage& want, const wxSize& client, const wxPoint& at)
    {
        EXPECT_EQ(gui_test::WaitUntilDrawn(frame, want, at), "");
        EXPECT_EQ(frame->GetClientSize(), client);
    }
    void ExpectNotLoaded(int id)
    {
        wxTEST_DIALOG(gui_test::SendCommand(frame, id),
                      ExpectMessageBox("Image is not loaded yet!", "Error",
                                       wxOK | wxICON_INFORMATION, frame));
    }

    MyFrame* frame = nullptr;
    gui_test::TempDir dir;
};

wxImage Apply(wxImage* (*filter)(wxImage*), const wxImage& image)
{
    wxImage input = image;
    std::unique_ptr<wxImage> out(filter(&input));
    return *out;
}

TEST(StarterStartUp, OnInitShowsTheMainWindow)
{
    gui_test::DestroyAllTopLevels();
    wxImage::CleanUpHandlers();  // the harness's start-up registered them already
    ASSERT_EQ(wxImage::FindHandler(wxBITMAP_TYPE_TIFF), nullptr);
    gui_test::LogCapture log;
    ASSERT_TRUE(wxTheApp->OnInit());
    ASSERT_EQ(wxTopLevelWindows.size(), 1u);
    auto* frame = dynamic_cast<MyFrame*>(wxTopLevelWindows.front());
    ASSERT_NE(frame, nullptr);
    GUI_WAIT_FOR(frame->IsShownOnScreen());
    EXPECT_EQ(S(frame->GetTitle()), "Vistaro Template App");
    EXPECT_EQ(frame->GetPosition(), wxPoint(50, 50));
    EXPECT_EQ(frame->GetSize(), wxSize(800, 600));
    EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_TIFF), nullptr);
    EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_GIF), nullptr);
    EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_JPEG), nullptr);
    EXPECT_TRUE(frame->GetIcon().IsOk());  // the compiled-in "pictarn"
    EXPECT_TRUE(log.messages().empty()) << log.messages().front();
    gui_test::DestroyAndSettle(frame);
}

TEST_F(StarterTest, StartsWithGreetingEmptySecondFieldAndThreeMenus)
{
    EXPECT_EQ(S(frame->GetTitle()), "Vistaro Template App");
    EXPECT_EQ(frame->pImage, nullptr);
    EXPECT_EQ(frame->masterImage, nullptr);
    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetFieldsCount(), 2);
    EXPECT_EQ(S(status->GetStatusText(0)), "Welcome to Vistaro!");
    EXPECT_EQ(S(status->GetStatusText(1)), "");

    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(S(bar->GetMenuLabel(0)), "&File");
    EXPECT_EQ(S(bar->GetMenuLabel(1)), "&Image Process");
    EXPECT_EQ(S(bar->GetMenuLabel(2)), "&Help");

    struct Row {
        wxMenu* menu;
        size_t pos;
        int id;
        const char* label;
        const char* help;
    };
    wxMenu* filters = bar->GetMenu(1)->FindItemByPosition(0)->GetSubMenu();
    ASSERT_NE(filters, nullptr);
    ASSERT_EQ(bar->GetMenu(0)->GetMenuItemCount(), 2u);
    ASSERT_EQ(bar->GetMenu(1)->GetMenuItemCount(), 1u);
    ASSERT_EQ(filters->GetMenuItemCount(), 1u);
    ASSERT_EQ(bar->GetMenu(2)->GetMenuItemCount(), 1u);
    const std::vector<Row> rows = {
        {bar->GetMenu(0), 0, wxID_OPEN, "&Open...\tCtrl-O", "Open a new Image"},
        {bar->GetMenu(0), 1, wxID_EXIT, "E&xit\tAlt-X", "Quit this program"},
        {bar->GetMenu(1), 0, ID_FILTERS_MENU, "Fil&ters\tAlt-T", "Filter Menu"},
        {filters, 0, ID_LOWPASS, "&Lowpass Filter\tAlt-L", "Lowpass Filter"},
        {bar->GetMenu(2), 0, wxID_ABOUT, "&About...\tF1", "Show about dialog"},
    };
    for (const Row& row : rows) {
        wxMenuItem* item = row.menu->FindItemByPosition(row.pos);
        EXPECT_EQ(item->GetId(), row.id) << row.label;
        EXPECT_EQ(S(item->GetItemLabel()), row.label);
        EXPECT_EQ(S(item->GetHelp()), row.help) << row.label;
        EXPECT_EQ(item->GetKind(), wxITEM_NORMAL) << row.label;
    }

    wxToolBar* tools = frame->GetToolBar();
    ASSERT_NE(tools, nullptr);
    ASSERT_EQ(tools->GetToolsCount(), 2u);
    EXPECT_EQ(tools->GetToolByPos(0)->GetId(), ID_LOWPASS);
    EXPECT_EQ(S(tools->GetToolByPos(0)->GetShortHelp()), "Blah Blah blah");
    EXPECT_EQ(tools->GetToolByPos(1)->GetId(), ID_UNDO);
    EXPECT_EQ(S(tools->GetToolByPos(1)->GetShortHelp()), "undo");
}

TEST_F(StarterTest, KeysRunTheirCommandsAndAltTRunsNothing)
{
    EXPECT_EQ(gui_test::CommandsOfKey(frame, 'l', wxMOD_ALT), std::vector<int>{ID_LOWPASS});
    EXPECT_EQ(gui_test::CommandsOfKey(frame, 'o', wxMOD_CONTROL), std::vector<int>{wxID_OPEN});
    EXPECT_EQ(gui_test::CommandsOfKey(frame, 'x', wxMOD_ALT), std::vector<int>{wxID_EXIT});
    EXPECT_EQ(gui_test::CommandsOfKey(frame, WXK_F1, 0), std::vector<int>{wxID_ABOUT});
    EXPECT_EQ(gui_test::CommandsOfKey(frame, 't', wxMOD_ALT), std::vector<int>{});
}

TEST_F(StarterTest, AboutShowsTheVersion)
{
    wxTEST_DIALOG(gui_test::SendCommand(frame, wxID_ABOUT),
                  ExpectMessageBox(wxString("This is the About dialog for Vistaro.\nWelcome to ") +
                                       wxVERSION_STRING,
                                   "About Vistaro", wxOK | wxICON_INFORMATION, frame));
}

TEST_F(StarterTest, ExitClosesTheWindow)
{
    wxFrame* closing = frame;
    gui_test::SendCommand(closing, wxID_EXIT);
    GUI_WAIT_FOR(wxTopLevelWindows.Find(closing) == nullptr);
}

TEST_F(StarterTest, Opens640x480IntoAn800x610ClientAt80_85)
{
    const wxImage image = gui_test::MakePattern(640, 480, 11);
    const wxString path = gui_test::WriteImage(image, dir.Path("photo.tif"), wxBITMAP_TYPE_TIFF);
    Open(path);
    EXPECT_EQ(S(frame->GetTitle()), S(path));
    ExpectShows(image, wxSize(800, 610), wxPoint(80, 85));
}

TEST_F(StarterTest, LowpassTwiceThenUndoShowsTheGrayLoadedImage)
{
    const wxImage image = gui_test::MakePattern(96, 64, 12);
    Open(gui_test::WriteImage(image, dir.Path("colour.tif"), wxBITMAP_TYPE_TIFF));
    ExpectShows(image, wxSize(120, 90), wxPoint(12, 33));

    const wxImage once = Apply(LowPass, image);
    const wxImage twice = Apply(LowPass, once);
    gui_test::SendCommand(frame, ID_LOWPASS);
    ExpectShows(once, wxSize(120, 90), wxPoint(12, 33));
    gui_test::SendCommand(frame, ID_LOWPASS);
    ExpectShows(twice, wxSize(120, 90), wxPoint(12, 33));

    gui_test::SendCommand(frame, ID_UNDO);
    ExpectShows(Apply(copy, image), wxSize(120, 90), wxPoint(12, 33));
    EXPECT_EQ(gui_test::FindDifference(*frame->masterImage, image, wxPoint(0, 0)), "");
}

TEST_F(StarterTest, UndoRightAfterLoadingShowsGray)
{
    const wxImage image = gui_test::MakePattern(40, 32, 13);
    Open(gui_test::WriteImage(image, dir.Path("c.png"), wxBITMAP_TYPE_PNG));
    gui_test::SendCommand(frame, ID_UNDO);
    ExpectShows(Apply(copy, image), wxSize(50, 50), wxPoint(5, 29));
}

TEST_F(StarterTest, FiltersWithoutImageReport)
{
    ExpectNotLoaded(ID_LOWPASS);
    ExpectNotLoaded(ID_UNDO);
    ExpectNotLoaded(ID_TO_GRAY);
    EXPECT_EQ(frame->pImage, nullptr);
}

TEST_F(StarterTest, FailedLoadEmptiesTheWindowAndUndoReports)
{
    const wxImage image = gui_test::MakePattern(64, 48, 14);
    const wxString good = gui_test::WriteImage(image, dir.Path("g.tif"), wxBITMAP_TYPE_TIFF);
    Open(good);
    ExpectShows(image, wxSize(80, 70), wxPoint(8, 31));
    wxTEST_DIALOG(
        gui_test::SendCommand(frame, wxID_OPEN),
        ExpectOpenDialog(gui_test::WriteCorruptFile(dir.Path("bad.gif"))),
        ExpectMessageBox("File Failed to Open!", "Error", wxOK | wxICON_INFORMATION, frame));
    EXPECT_EQ(S(frame->GetTitle()), S(good));
    EXPECT_EQ(frame->pImage, nullptr);
    ExpectNotLoaded(ID_UNDO);
}

TEST_F(StarterTest, SecondFileReplacesTheFirst)
{
    Open(gui_test::WriteImage(gui_test::MakePattern(50, 40, 1), dir.Path("a.tif"),
                              wxBITMAP_TYPE_TIFF));
    gui_test::SendCommand(frame, ID_LOWPASS);
    const wxImage second = gui_test::MakePattern(30, 20, 2);
    Open(gui_test::WriteImage(second, dir.Path("b.tif"), wxBITMAP_TYPE_TIFF));
    EXPECT_EQ(frame->pImage, frame->masterImage);
    ExpectShows(second, wxSize(37, 35), wxPoint(4, 28));
}

}  // namespace
