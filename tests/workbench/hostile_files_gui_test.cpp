// Hostile files opened through the workbench's File -> Open: every unreadable
// or oversized one gives the program's one message box and an empty window,
// with no toolkit log box and no assert, and the next good file opens.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include <wx/filename.h>

#include "app.h"
#include "gui_test.h"
#include "hostile_files.h"
#include "main_frame.h"

using gui_test::Bytes;
using gui_test::ExpectMessageBox;
using gui_test::ExpectOpenDialog;
using gui_test::S;

wxApp* CreateTestApp()
{
    return new MyApp;
}

namespace {

class HostileFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new MyFrame("Vistaro Template App", wxPoint(50, 50), wxSize(800, 600),
                            wxDEFAULT_FRAME_STYLE);
        gui_test::ShowAndSettle(frame);
        good_path = gui_test::WriteImage(good, dir.Path("good.tif"), wxBITMAP_TYPE_TIFF);
    }
    void TearDown() override { gui_test::DestroyAndSettle(frame); }

    void Open(const wxString& path)
    {
        wxTEST_DIALOG(gui_test::SendCommand(frame, wxID_OPEN), ExpectOpenDialog(path));
    }

    // Opens the good file and checks that it is on show.
    void ExpectGoodFileOpens()
    {
        Open(good_path);
        ASSERT_NE(frame->pImage, nullptr);
        EXPECT_EQ(frame->pImage, frame->masterImage);
        EXPECT_EQ(S(frame->GetTitle()), S(good_path));
        EXPECT_EQ(gui_test::WaitUntilDrawn(frame, good, wxPoint(5, 29)), "");
        EXPECT_EQ(frame->GetClientSize(), wxSize(50, 47));
    }

    // The one message box, nothing logged, the document emptied but the
    // loaded image and the title kept, and nothing drawn.
    void ExpectRefused(const wxString& path)
    {
        wxImage* master = frame->masterImage;
        const wxString title = frame->GetTitle();
        {
            gui_test::LogCapture log;
            wxTEST_DIALOG(gui_test::SendCommand(frame, wxID_OPEN), ExpectOpenDialog(path),
                          ExpectMessageBox("File Failed to Open!", "Error",
                                           wxOK | wxICON_INFORMATION, frame));
            EXPECT_TRUE(log.messages().empty()) << log.messages().front();
        }
        EXPECT_EQ(frame->pImage, nullptr);
        EXPECT_EQ(frame->masterImage, master);
        EXPECT_EQ(frame->GetTitle(), title);
        frame->Refresh(true);
        const wxSize area = frame->GetClientSize();
        const wxColour background = frame->GetBackgroundColour();
        wxImage plain(area.x, area.y);
        plain.SetRGB(wxRect(0, 0, area.x, area.y), background.Red(), background.Green(),
                     background.Blue());
        EXPECT_EQ(gui_test::WaitUntilDrawn(frame, plain, wxPoint(0, 0)), "");
    }

    // Each file in turn, with the good file opened before and after it.
    void ExpectAllRefused(const std::vector<std::pair<const char*, Bytes>>& files)
    {
        for (const auto& [name, bytes] : files) {
            SCOPED_TRACE(name);
            ExpectGoodFileOpens();
            ExpectRefused(gui_test::WriteBytes(dir.Path(name), bytes));
        }
        ExpectGoodFileOpens();
    }

    MyFrame* frame = nullptr;
    gui_test::TempDir dir;
    const wxImage good = gui_test::MakePattern(40, 30, 2);
    wxString good_path;
};

TEST_F(HostileFilesTest, EmptyTextAndSignatureOnlyFilesAreRefused)
{
    ExpectAllRefused(gui_test::SignatureOnlyFiles());
}

TEST_F(HostileFilesTest, FilesCutShortAreRefused)
{
    // JPEG and GIF cut inside the header (the picture data: see below).
    ExpectAllRefused(gui_test::CutShortFiles(gui_test::MakePattern(64, 48, 5)));
}

TEST_F(HostileFilesTest, HeadersClaimingMoreThanCanBeShownAreRefusedBeforeDecoding)
{
    // Without the header check the toolkit's readers spend seconds and
    // gigabytes on these, or assert.
    ExpectAllRefused(gui_test::OversizedHeaderFiles());
}

TEST_F(HostileFilesTest, ADirectoryABrokenLinkAndAPipeAreRefused)
{
    const wxString folder = dir.Path("folder.tif");
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    ExpectRefused(folder);
    const wxString link = dir.Path("gone.jpg");
    ASSERT_EQ(symlink(S(dir.Path("nowhere.jpg")).c_str(), S(link).c_str()), 0);
    ExpectRefused(link);
    // Opening a pipe for reading waits for a writer: it must not be opened.
    const wxString pipe = dir.Path("pipe.gif");
    ASSERT_EQ(mkfifo(S(pipe).c_str(), 0600), 0);
    ExpectRefused(pipe);
    ExpectGoodFileOpens();
}

TEST_F(HostileFilesTest, ReadableOddFilesOpen)
{
    // The content decides the format, and the path is passed on untouched.
    const wxImage picture = gui_test::MakePattern(48, 40, 7);
    const wxString renamed =
        gui_test::WriteBytes(dir.Path("photo.gif"), gui_test::Encode(picture, wxBITMAP_TYPE_JPEG));
    const wxString spaced = gui_test::WriteImage(
        picture, dir.Path(wxString::FromUTF8("mein Büro – Ærø 北京.tif")), wxBITMAP_TYPE_TIFF);
    for (const wxString& path : {renamed, spaced}) {
        SCOPED_TRACE(S(path));
        const wxImage decoded = gui_test::ReadImage(path);
        ASSERT_TRUE(decoded.IsOk());
        Open(path);
        ASSERT_NE(frame->pImage, nullptr);
        EXPECT_EQ(S(frame->GetTitle()), S(path));
        EXPECT_EQ(gui_test::WaitUntilDrawn(frame, decoded, wxPoint(6, 30)), "");
    }
}

TEST_F(HostileFilesTest, EveryFormatTheToolkitWritesStillOpens)
{
    // The header check reads each format's size through the toolkit's stream:
    // it must let every sound file through.
    for (const auto& [name, bytes] : gui_test::EveryWrittenFormat(gui_test::Paletted(48, 40))) {
        SCOPED_TRACE(name);
        const wxString path = gui_test::WriteBytes(dir.Path(name), bytes);
        const wxImage decoded = gui_test::ReadImage(path);
        ASSERT_TRUE(decoded.IsOk());
        Open(path);
        ASSERT_NE(frame->pImage, nullptr);
        EXPECT_EQ(gui_test::WaitUntilDrawn(frame, decoded, wxPoint(6, 30)), "");
    }
}

TEST_F(HostileFilesTest, JpegAndGifCutInTheirPictureDataOpenWhatTheyHold)
{
    // Their readers decode the rows they have and fill the rest: readable files.
    for (const auto& [name, bytes] :
         gui_test::CutInPictureDataFiles(gui_test::MakePattern(64, 48, 5))) {
        SCOPED_TRACE(name);
        gui_test::LogCapture log;
        Open(gui_test::WriteBytes(dir.Path(name), bytes));
        ASSERT_NE(frame->pImage, nullptr);
        EXPECT_EQ(frame->pImage->GetSize(), wxSize(64, 48));
        EXPECT_TRUE(log.messages().empty()) << log.messages().front();
    }
}

}  // namespace
