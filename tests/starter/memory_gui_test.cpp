// The starter's commands without the memory they need: Lowpass, undo, gray
// conversion and opening are refused with a box, change nothing, and work
// once memory is back.
#include <functional>
#include <memory>
#include <string>

#include "app.h"
#include "display.h"
#include "gui_test.h"
#include "image_processor.h"
#include "main_frame.h"
#include "memory_shortage.h"
#include "shared_command_ids.h"

using gui_test::ExpectMessageBox;
using gui_test::S;
using gui_test::Shortage;
using gui_test::Shortfall;

wxApp* CreateTestApp()
{
    return new MyApp;
}

namespace {

constexpr int kW = 1200, kH = 900;
constexpr std::size_t kPictureBytes = std::size_t{3} * kW * kH;

class StarterMemoryTest : public ::testing::TestWithParam<Shortage> {
protected:
    void SetUp() override
    {
        frame = new MyFrame("Vistaro Template App", wxPoint(50, 50), wxSize(800, 600),
                            wxDEFAULT_FRAME_STYLE);
        gui_test::ShowAndSettle(frame);
        picture = gui_test::MakePattern(kW, kH, 4);
        path = gui_test::WriteImage(picture, dir.Path("photo.ppm"), wxBITMAP_TYPE_PNM);
        wxTEST_DIALOG(Run(wxID_OPEN), gui_test::ExpectOpenDialog(path));
        ASSERT_EQ(gui_test::WaitUntilDrawn(frame, picture, Origin()), "");
    }
    void TearDown() override
    {
        main_window::SetFreeMemoryForTesting(main_window::kSystemFreeMemory);
        gui_test::DestroyAndSettle(frame);
    }
    static wxPoint Origin() { return main_window::DisplayOrigin(kW, kH); }
    void Run(int id) { gui_test::SendCommand(frame, id); }

    MyFrame* frame = nullptr;
    gui_test::TempDir dir;
    wxImage picture;
    wxString path;
};

TEST_P(StarterMemoryTest, CommandsAreRefusedChangingNothingAndThenWork)
{
    const Shortage shortage = GetParam();
    SKIP_WITHOUT_ADDRESS_LIMITS(shortage);
    const struct {
        int id;
        const char* name;
        std::function<wxImage*(wxImage*, wxImage*)> result;  // of (shown, master)
    } rows[] = {
        {ID_LOWPASS, "Lowpass", [](wxImage* p, wxImage*) { return LowPass(p); }},
        {ID_UNDO, "undo", [](wxImage*, wxImage* m) { return copy(m); }},
        {ID_TO_GRAY, "gray conversion",
         [](wxImage* p, wxImage*) {
             std::unique_ptr<int[]> gray(new int[kW * kH]);
             wxImage2grayBuffer(p, gray.get());
             return grayBuffer2wxImage(gray.get(), kW, kH);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Run(ID_LOWPASS);  // undo and gray conversion would change this picture
        frame->Update();
        gui_test::Pump();
        wxImage* shown = frame->pImage;
        const wxImage pixels = shown->Copy();
        const wxImage client = gui_test::GrabClient(frame);
        int boxes = 0;
        {
            Shortfall shortfall(shortage, kPictureBytes);
            ASSERT_TRUE(shortfall.ok());
            wxTEST_DIALOG(Run(row.id), gui_test::ExpectNoMemoryBox(frame, &boxes));
        }
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(frame->pImage, shown);
        EXPECT_EQ(gui_test::FindDifference(*frame->pImage, pixels, wxPoint(0, 0)), "");
        frame->Update();
        gui_test::Pump();
        EXPECT_EQ(gui_test::FindDifference(gui_test::GrabClient(frame), client, wxPoint(0, 0)), "");
        std::unique_ptr<wxImage> want(row.result(frame->pImage, frame->masterImage));
        Run(row.id);
        EXPECT_EQ(gui_test::WaitUntilDrawn(frame, *want, Origin()), "");
    }
}

TEST_P(StarterMemoryTest, OpeningIsRefusedAsAFailedOpenAndThenWorks)
{
    const Shortage shortage = GetParam();
    SKIP_WITHOUT_ADDRESS_LIMITS(shortage);
    // TIFF: its reader reports a failed allocation; the PNM reader asserts first.
    const wxImage other = gui_test::MakePattern(kW, kH, 8);
    const wxString otherPath =
        gui_test::WriteImage(other, dir.Path("other.tif"), wxBITMAP_TYPE_TIFF);
    const std::string title = S(frame->GetTitle());
    wxImage* master = frame->masterImage;
    std::unique_ptr<Shortfall> shortfall;
    wxTEST_DIALOG(
        Run(wxID_OPEN),
        gui_test::ExpectOpenThenShortage(
            otherPath, [&] { shortfall = std::make_unique<Shortfall>(shortage, kPictureBytes); }),
        ExpectMessageBox("File Failed to Open!", "Error", wxOK | wxICON_INFORMATION, frame));
    ASSERT_TRUE(shortfall && shortfall->ok());
    shortfall.reset();
    EXPECT_EQ(frame->pImage, nullptr);
    EXPECT_EQ(frame->masterImage, master);
    EXPECT_EQ(S(frame->GetTitle()), title);
    wxTEST_DIALOG(Run(wxID_OPEN), gui_test::ExpectOpenDialog(otherPath));
    EXPECT_EQ(gui_test::WaitUntilDrawn(frame, other, Origin()), "");
}

INSTANTIATE_TEST_SUITE_P(Shortages, StarterMemoryTest, ::testing::ValuesIn(gui_test::kShortages),
                         gui_test::ShortageName);

}  // namespace
