// Either program's File -> Open against a folder named as cameras and scanners
// name their files: what the dialog's filters list, and every file opened.
// Built into each program's tests, against the program under test.
#include "tests/support/open_dialog_folder.h"
#include "tests/support/program_under_test.h"

namespace {

class OpenDialogTest : public gui_test::MainWindowTest<MyFrame> {
protected:
    void SetUp() override { gui_test::WritePhotoFolder(dir); }
};

TEST_F(OpenDialogTest, ListsPhotosInAnyLetterCaseAndEveryFileUnderAllFiles)
{
    gui_test::ExpectEachFilterListsThePhotoFolder(frame, dir);
}

TEST_F(OpenDialogTest, EveryFileOfTheFolderOpensThroughTheDialog)
{
    gui_test::OpenEachPhotoFolderFile(frame, dir);
}

}  // namespace
