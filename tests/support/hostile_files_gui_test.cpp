// Hostile files opened through either program's File -> Open: every
// unreadable or oversized one gives the program's one message box and an
// empty window, with no toolkit log box and no assert, and the next good file
// opens. Built into each program's tests, against the program under test.
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

#include "tests/support/gui_test.h"
#include "tests/support/hostile_files.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/program_under_test.h"

using gui_test::Utf8;

namespace {

class HostileFilesTest : public gui_test::MainWindowTest<MyFrame> {
protected:
    // A name that claims another format than the content has.
    void SetUp() override
    {
        goodPath = gui_test::WriteImage(good, dir.Path("good.gif.tif"), wxBITMAP_TYPE_TIFF);
    }

    // Opens the good file and checks that it is on show.
    void ExpectGoodFileOpens()
    {
        Open(goodPath);
        ASSERT_NE(frame->pImage, nullptr);
        EXPECT_EQ(frame->pImage, frame->masterImage);
        EXPECT_EQ(Utf8(frame->GetTitle()), Utf8(goodPath));
        ExpectShows(good, wxSize(50, 47), wxPoint(5, 29));
    }

    // The one message box, nothing logged, the document emptied but the
    // loaded image and the title kept, and nothing drawn.
    void ExpectRefused(const wxString& path)
    {
        wxImage* master = frame->masterImage;
        const wxString title = frame->GetTitle();
        {
            gui_test::LogCapture log;
            OpenFailing(path);
            EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
        }
        EXPECT_EQ(frame->pImage, nullptr);
        EXPECT_EQ(frame->masterImage, master);
        EXPECT_EQ(frame->GetTitle(), title);
        frame->Refresh(true);
        ExpectEmpty(frame->GetClientSize());
    }

    // Each file in turn, with the good file opened before and after it.
    void ExpectAllRefused(const hostile_files::NamedFiles& files)
    {
        for (const auto& [name, bytes] : files) {
            SCOPED_TRACE(name);
            ExpectGoodFileOpens();
            ExpectRefused(hostile_files::WriteBytes(dir.Path(name), bytes));
        }
        ExpectGoodFileOpens();
    }

    const wxImage good = gui_test::MakePattern(40, 30, 2);
    wxString goodPath;
};

TEST_F(HostileFilesTest, EmptyTextAndSignatureOnlyFilesAreRefused)
{
    hostile_files::NamedFiles files = hostile_files::SignatureOnlyFiles();
    // Under another format's name: the content decides.
    files.emplace_back("empty.jpg", "");
    files.emplace_back("pnm-signature.gif", "P6\n");
    ExpectAllRefused(files);
}

TEST_F(HostileFilesTest, FilesCutShortAreRefused)
{
    // JPEG and GIF cut inside the header (the picture data: see below).
    ExpectAllRefused(hostile_files::CutShortFiles(gui_test::MakePattern(64, 48, 5)));
}

TEST_F(HostileFilesTest, HeadersClaimingMoreThanCanBeShownAreRefusedBeforeDecoding)
{
    // Without the header check the toolkit's readers spend seconds and
    // gigabytes on these, or assert.
    ExpectAllRefused(hostile_files::OversizedHeaderFiles());
}

TEST_F(HostileFilesTest, ADirectoryABrokenLinkAndAPipeAreRefused)
{
    const wxString folder = dir.Path("folder.tif");
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    ExpectRefused(folder);
#ifdef _WIN32
    // Windows has neither pipes in folders nor links for ordinary users: a
    // file gone since it was chosen stands for the broken link.
    ExpectRefused(dir.Path("gone.jpg"));
#else
    const wxString link = dir.Path("gone.jpg");
    ASSERT_EQ(symlink(Utf8(dir.Path("nowhere.jpg")).c_str(), Utf8(link).c_str()), 0);
    ExpectRefused(link);
    // Opening a pipe for reading waits for a writer: it must not be opened.
    const wxString pipe = dir.Path("pipe.gif");
    ASSERT_EQ(mkfifo(Utf8(pipe).c_str(), 0600), 0);
    ExpectRefused(pipe);
#endif
    ExpectGoodFileOpens();
}

TEST_F(HostileFilesTest, ReadableOddFilesOpen)
{
    // The content decides the format, and the path is passed on untouched.
    const wxImage picture = gui_test::MakePattern(48, 40, 7);
    const wxString renamed = hostile_files::WriteBytes(
        dir.Path("photo.gif"), hostile_files::Encode(picture, wxBITMAP_TYPE_JPEG));
    const wxString spaced = gui_test::WriteImage(
        picture, dir.Path(wxString::FromUTF8("mein Büro – Ærø 北京.tif")), wxBITMAP_TYPE_TIFF);
    for (const wxString& path : {renamed, spaced}) {
        SCOPED_TRACE(Utf8(path));
        const wxImage decoded = gui_test::ReadImage(path);
        ASSERT_TRUE(decoded.IsOk());
        Open(path);
        ASSERT_NE(frame->pImage, nullptr);
        EXPECT_EQ(Utf8(frame->GetTitle()), Utf8(path));
        EXPECT_EQ(gui_test::WaitUntilDrawn(frame, decoded, wxPoint(6, 30)), "");
    }
}

TEST_F(HostileFilesTest, EveryFormatTheToolkitWritesStillOpens)
{
    // The header check reads each format's size through the toolkit's stream:
    // it must let every sound file through.
    for (const auto& [name, bytes] :
         hostile_files::EveryWrittenFormat(hostile_files::Paletted(48, 40))) {
        SCOPED_TRACE(name);
        const wxString path = hostile_files::WriteBytes(dir.Path(name), bytes);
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
         hostile_files::CutInPictureDataFiles(gui_test::MakePattern(64, 48, 5))) {
        SCOPED_TRACE(name);
        gui_test::LogCapture log;
        Open(hostile_files::WriteBytes(dir.Path(name), bytes));
        ASSERT_NE(frame->pImage, nullptr);
        EXPECT_EQ(frame->pImage->GetSize(), wxSize(64, 48));
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
    }
}

}  // namespace
