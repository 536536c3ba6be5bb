// The programs' open dialog against a folder named as cameras and scanners
// name their files: what each of the dialog's filters lets through, as GTK's
// own filters match it, and every file opened through the dialog. Only the
// tests link GTK; the programs reach it through the toolkit.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <wx/filedlg.h>

#include "main_window/display.h"
#include "tests/support/main_window_fixture.h"

namespace gui_test {

// A file of the folder: what it really holds (wxBITMAP_TYPE_INVALID: no
// picture at all) and whether the dialog's default filter should list it.
struct FolderFile {
    const char* name;
    wxBitmapType type;
    bool listedByDefault;
};
// IMG_0001.JPG, photo.jpeg, Holiday.Jpeg, scan.tif, SCAN2.TIF, shot.tiff and
// anim.gif (the default filter's); pic.png, drawing.BMP, scan.tif.bak (a
// TIFF) and notes.txt (no picture).
const std::vector<FolderFile>& PhotoFolder();
// Writes every file of PhotoFolder() into dir, each a different picture.
void WritePhotoFolder(const TempDir& dir);

// A filter of the dialog by its label, and the names of the folder's files it
// lets through, sorted.
struct FilterListing {
    std::string name;
    std::vector<std::string> files;
    bool operator==(const FilterListing& other) const
    {
        return name == other.name && files == other.files;
    }
};
void PrintTo(const FilterListing& listing, std::ostream* os);

// What the dialog should list of PhotoFolder(), filter by filter.
std::vector<FilterListing> ExpectedPhotoFolderListing();

// Selects each of dlg's filters in turn, as its filter box does, and lists the
// files of folder that the chooser's selected filter lets through: GTK's own
// match, given what the chooser's file list gives it. The filter selected on
// entry is selected again at the end. folder holds only plain, visible files.
std::vector<FilterListing> ListThroughEachFilter(wxFileDialog* dlg, const wxString& folder);

// Lists the photo folder in dir through each filter of frame's File -> Open
// dialog, which is then cancelled, and checks what each lets through.
template <class Frame>
void ExpectEachFilterListsThePhotoFolder(Frame* frame, const TempDir& dir)
{
    std::vector<FilterListing> listed;
    wxTEST_DIALOG(SendCommand(frame, wxID_OPEN), ExpectOpenDialog::Inspect([&](wxFileDialog* dlg) {
                      listed = ListThroughEachFilter(dlg, dir.Path(""));
                  }));
    EXPECT_EQ(listed, ExpectedPhotoFolderListing());
    EXPECT_EQ(frame->pImage, nullptr);
}

// Opens every file of the photo folder in dir through frame's File -> Open,
// with the filter that lists it selected, and checks what the program then
// holds and shows (the program's masterImage and pImage members).
template <class Frame>
void OpenEachPhotoFolderFile(Frame* frame, const TempDir& dir)
{
    for (const FolderFile& file : PhotoFolder()) {
        SCOPED_TRACE(file.name);
        const wxString path = dir.Path(file.name);
        const int filter = file.listedByDefault ? 0 : 1;
        if (file.type == wxBITMAP_TYPE_INVALID) {
            const wxString title = frame->GetTitle();
            const wxImage* master = frame->masterImage;
            wxTEST_DIALOG(SendCommand(frame, wxID_OPEN), ExpectOpenDialog(path, filter),
                          FailedToOpenBox(frame));
            EXPECT_EQ(frame->pImage, nullptr);
            EXPECT_EQ(frame->masterImage, master);
            EXPECT_EQ(Utf8(frame->GetTitle()), Utf8(title));
            continue;
        }
        const wxImage want = ReadImage(path);
        ASSERT_TRUE(want.IsOk());
        wxTEST_DIALOG(SendCommand(frame, wxID_OPEN), ExpectOpenDialog(path, filter));
        EXPECT_EQ(Utf8(frame->GetTitle()), Utf8(path));
        ASSERT_NE(frame->pImage, nullptr);
        EXPECT_EQ(frame->pImage, frame->masterImage);
        const int w = want.GetWidth(), h = want.GetHeight();
        ExpectShows(frame, want, main_window::DisplayClientSize(w, h),
                    main_window::DisplayOrigin(w, h), frame->GetBackgroundColour());
    }
}

}  // namespace gui_test
