// The workbench's File -> Open against a folder named as cameras and scanners
// name their files: what the dialog's filters list, and every file opened.
#include "open_dialog_folder.h"
#include "workbench_fixture.h"

wxApp* CreateTestApp()
{
    return new MyApp;
}

namespace {

using workbench_test::WorkbenchTest;

TEST_F(WorkbenchTest, OpenDialogListsPhotosInAnyLetterCaseAndEveryFileUnderAllFiles)
{
    gui_test::WritePhotoFolder(dir);
    std::vector<gui_test::FilterListing> listed;
    wxTEST_DIALOG(gui_test::SendCommand(frame, wxID_OPEN),
                  gui_test::ExpectOpenDialog::Inspect([&](wxFileDialog* dlg) {
                      listed = gui_test::ListThroughEachFilter(dlg, dir.Path(""));
                  }));
    EXPECT_EQ(listed, gui_test::ExpectedPhotoFolderListing());
    EXPECT_EQ(frame->pImage, nullptr);
}

TEST_F(WorkbenchTest, EveryFileOfThePhotoFolderOpensThroughTheDialog)
{
    gui_test::WritePhotoFolder(dir);
    gui_test::OpenEachPhotoFolderFile(frame, dir);
}

}  // namespace
