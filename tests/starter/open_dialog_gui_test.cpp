// The starter's File -> Open against a folder named as cameras and scanners
// name their files: what the dialog's filters list, and every file opened.
#include "app.h"
#include "gui_test.h"
#include "main_frame.h"
#include "open_dialog_folder.h"

wxApp* CreateTestApp()
{
    return new MyApp;
}

namespace {

class StarterOpenDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new MyFrame("Vistaro Template App", wxPoint(50, 50), wxSize(800, 600),
                            wxDEFAULT_FRAME_STYLE);
        gui_test::ShowAndSettle(frame);
        gui_test::WritePhotoFolder(dir);
    }
    void TearDown() override { gui_test::DestroyAndSettle(frame); }

    MyFrame* frame = nullptr;
    gui_test::TempDir dir;
};

TEST_F(StarterOpenDialogTest, ListsPhotosInAnyLetterCaseAndEveryFileUnderAllFiles)
{
    std::vector<gui_test::FilterListing> listed;
    wxTEST_DIALOG(gui_test::SendCommand(frame, wxID_OPEN),
                  gui_test::ExpectOpenDialog::Inspect([&](wxFileDialog* dlg) {
                      listed = gui_test::ListThroughEachFilter(dlg, dir.Path(""));
                  }));
    EXPECT_EQ(listed, gui_test::ExpectedPhotoFolderListing());
    EXPECT_EQ(frame->pImage, nullptr);
}

TEST_F(StarterOpenDialogTest, EveryFileOfTheFolderOpensThroughTheDialog)
{
    gui_test::OpenEachPhotoFolderFile(frame, dir);
}

}  // namespace
