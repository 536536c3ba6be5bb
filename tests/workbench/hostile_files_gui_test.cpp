// Hostile files opened through the workbench's File -> Open: every unreadable
// or oversized one gives the program's one message box and an empty window,
// with no toolkit log box and no assert, and the next good file opens.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include <wx/filename.h>
#include <wx/palette.h>

#include "app.h"
#include "gui_test.h"
#include "hostile_files.h"
#include "image_header.h"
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

Bytes Cut(const Bytes& bytes, double fraction)
{
    return bytes.substr(0, static_cast<std::size_t>(bytes.size() * fraction));
}

// A picture with few colours and their palette, which the GIF writer needs.
wxImage Paletted(int w, int h)
{
    wxImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetRGB(x, y, (x + y) % 3 == 0 ? 200 : 20, 30, (x * y) % 2 ? 160 : 10);
    unsigned char r[] = {200, 200, 20, 20}, g[] = {30, 30, 30, 30}, b[] = {160, 10, 160, 10};
    image.SetPalette(wxPalette(4, r, g, b));
    return image;
}

TEST_F(HostileFilesTest, EmptyTextAndSignatureOnlyFilesAreRefused)
{
    ExpectAllRefused({
        {"empty.tif", ""},
        {"notes.tif", "These are my notes, not a picture.\n"},
        {"jpeg.jpg", "\xff\xd8\xff"},
        {"png.png", Bytes("\x89PNG\r\n\x1a\n", 8)},
        {"gif.gif", "GIF89a"},
        {"tiff-ii.tif", Bytes("II*\0", 4)},
        {"tiff-mm.tif", Bytes("MM\0*", 4)},
        {"bmp.bmp", "BM"},
        {"ico.ico", Bytes("\0\0\1\0", 4)},
        {"cur.cur", Bytes("\0\0\2\0", 4)},
        {"pcx.pcx", "\x0a\x05\x01\x08"},
        {"pnm.ppm", "P6\n"},
        {"xpm.xpm", "/* XPM */\n"},
        {"iff.iff", "FORM"},
        {"ani.ani", Bytes("RIFF\0\0\0\0ACON", 12)},
    });
}

TEST_F(HostileFilesTest, FilesCutShortAreRefused)
{
    // JPEG and GIF cut inside the header (the picture data: see below).
    const wxImage picture = gui_test::MakePattern(64, 48, 5);
    ExpectAllRefused({
        {"cut.jpg", Cut(gui_test::Encode(picture, wxBITMAP_TYPE_JPEG), 0.1)},
        {"cut.tif", Cut(gui_test::Encode(picture, wxBITMAP_TYPE_TIFF), 0.5)},
        {"cut.gif", gui_test::Encode(Paletted(64, 48), wxBITMAP_TYPE_GIF).substr(0, 20)},
        {"cut.png", Cut(gui_test::Encode(picture, wxBITMAP_TYPE_PNG), 0.5)},
        {"bad-directory.tif", gui_test::TiffWithDirectoryAt(0xfffffff0u)},
    });
}

TEST_F(HostileFilesTest, HeadersClaimingMoreThanCanBeShownAreRefusedBeforeDecoding)
{
    // Without the header check the toolkit's readers spend seconds and
    // gigabytes on these, or assert.
    const unsigned too_wide = image_header::kMaxImageWidth + 1;
    ExpectAllRefused({
        {"huge.gif", gui_test::GifClaiming(65535, 65535)},
        {"huge.tif", gui_test::TiffClaiming(65535, 65535)},
        {"huge.png", gui_test::PngClaiming(65535, 65535)},
        {"huge.jpg", gui_test::JpegClaiming(65500, 65500)},
        {"wide.gif", gui_test::GifClaiming(too_wide, 10)},
        {"tall.jpg", gui_test::JpegClaiming(10, image_header::kMaxImageHeight + 1)},
        {"many-pixels.png", gui_test::PngClaiming(20000, 20000)},
        {"many-pixels.jpg", gui_test::JpegClaiming(20000, 20000)},
        {"huge.ppm", "P6\n30000 30000\n255\n" + Bytes(64, '\x10')},
        {"huge.bmp",
         Bytes("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x30\x75\0\0\x30\x75\0\0\x01\0\x18\0", 30) +
             Bytes(40, '\x10')},
        {"huge.tga",
         Bytes("\0\0\x02\0\0\0\0\0\0\0\0\0\xff\xff\xff\xff\x18\0", 18) + Bytes(40, '\x10')},
        {"huge.pcx", Bytes("\x0a\x05\x01\x08\0\0\0\0\x2f\x75\x2f\x75", 12) + Bytes(116, '\0')},
        {"huge.xpm", "/* XPM */\nstatic char *x[] = {\n\"30000 30000 1 1\",\n\". c #000000\",\n"},
    });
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
    const std::vector<std::pair<const char*, wxBitmapType>> formats = {
        {"p.png", wxBITMAP_TYPE_PNG}, {"p.jpg", wxBITMAP_TYPE_JPEG}, {"p.tif", wxBITMAP_TYPE_TIFF},
        {"p.gif", wxBITMAP_TYPE_GIF}, {"p.bmp", wxBITMAP_TYPE_BMP},  {"p.ico", wxBITMAP_TYPE_ICO},
        {"p.cur", wxBITMAP_TYPE_CUR}, {"p.pcx", wxBITMAP_TYPE_PCX},  {"p.ppm", wxBITMAP_TYPE_PNM},
        {"p.tga", wxBITMAP_TYPE_TGA}, {"p.xpm", wxBITMAP_TYPE_XPM},
    };
    const wxImage picture = Paletted(48, 40);
    for (const auto& [name, type] : formats) {
        SCOPED_TRACE(name);
        const wxString path = gui_test::WriteBytes(dir.Path(name), gui_test::Encode(picture, type));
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
    const std::vector<std::pair<const char*, Bytes>> halves = {
        {"half.jpg",
         Cut(gui_test::Encode(gui_test::MakePattern(64, 48, 5), wxBITMAP_TYPE_JPEG), 0.5)},
        {"half.gif", Cut(gui_test::Encode(Paletted(64, 48), wxBITMAP_TYPE_GIF), 0.5)},
    };
    for (const auto& [name, bytes] : halves) {
        SCOPED_TRACE(name);
        gui_test::LogCapture log;
        Open(gui_test::WriteBytes(dir.Path(name), bytes));
        ASSERT_NE(frame->pImage, nullptr);
        EXPECT_EQ(frame->pImage->GetSize(), wxSize(64, 48));
        EXPECT_TRUE(log.messages().empty()) << log.messages().front();
    }
}

}  // namespace
