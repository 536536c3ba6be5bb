// Commands that cannot get the memory they need, on the real MyFrame: each is
// refused with a box and leaves everything as it was, whether the estimate
// refuses it (a free-memory figure given to the program) or its allocation
// fails for real (a lowered address-space limit); then the program goes on.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/slider.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include "command_ids.h"
#include "display.h"
#include "free_memory.h"
#include "gui_test.h"
#include "image_processor.h"
#include "memory_shortage.h"
#include "result_frame.h"
#include "slider_frame.h"
#include "workbench_fixture.h"

wxApp* CreateTestApp()
{
    return new MyApp;
}

namespace {

using gui_test::ExpectMessageBox;
using gui_test::ExpectNoMemoryBox;
using gui_test::S;
using gui_test::Shortage;
using gui_test::Shortfall;

// 1200 x 900: its client area fits the test screen, so every pixel of the
// window can be read back; its RGB picture (3.2 MB) is the smallest block
// every command allocates.
constexpr int kW = 1200, kH = 900;
constexpr std::size_t kPictureBytes = std::size_t{3} * kW * kH;

// Everything a refused command must leave as it was.
struct State {
    wxImage* pImage;
    wxImage* masterImage;
    wxImage* bImage;
    wxImage* pImage2;
    wxImage* pImage3;
    int* pEdgeStrength;
    int* pAngle;
    bool bET, bBin;
    int sliderValue;
    std::string title, status;
    size_t windows;
    wxImage pixels;  // of pImage
    wxImage client;  // what the window shows

    static State Of(MyFrame* frame)
    {
        frame->Update();
        gui_test::Pump();
        return {frame->pImage,
                frame->masterImage,
                frame->bImage,
                frame->pImage2,
                frame->pImage3,
                frame->pEdgeStrength,
                frame->pAngle,
                frame->bET,
                frame->bBin,
                frame->sliderValue,
                S(frame->GetTitle()),
                S(frame->GetStatusBar()->GetStatusText(1)),
                wxTopLevelWindows.size(),
                frame->pImage ? frame->pImage->Copy() : wxImage(),
                gui_test::GrabClient(frame)};
    }
};

void ExpectSame(const State& before, const State& after)
{
    EXPECT_EQ(after.pImage, before.pImage);
    EXPECT_EQ(after.masterImage, before.masterImage);
    EXPECT_EQ(after.bImage, before.bImage);
    EXPECT_EQ(after.pImage2, before.pImage2);
    EXPECT_EQ(after.pImage3, before.pImage3);
    EXPECT_EQ(after.pEdgeStrength, before.pEdgeStrength);
    EXPECT_EQ(after.pAngle, before.pAngle);
    EXPECT_EQ(after.bET, before.bET);
    EXPECT_EQ(after.bBin, before.bBin);
    EXPECT_EQ(after.sliderValue, before.sliderValue);
    EXPECT_EQ(after.title, before.title);
    EXPECT_EQ(after.status, before.status);
    EXPECT_EQ(after.windows, before.windows) << "a window was opened or closed";
    if (before.pImage != nullptr && after.pImage != nullptr) {
        EXPECT_EQ(gui_test::FindDifference(after.pixels, before.pixels, wxPoint(0, 0)), "")
            << "the picture on show changed";
    }
    EXPECT_EQ(gui_test::FindDifference(after.client, before.client, wxPoint(0, 0)), "")
        << "the window shows something else";
}

class MemoryTest : public workbench_test::WorkbenchTest,
                   public ::testing::WithParamInterface<Shortage> {
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        picture = gui_test::MakePattern(kW, kH, 5);
        path = gui_test::WriteImage(picture, dir.Path("photo.ppm"), wxBITMAP_TYPE_PNM);
        Open(path);
        ASSERT_EQ(gui_test::WaitUntilDrawn(frame, picture, Origin()), "");
    }
    void TearDown() override
    {
        main_window::SetFreeMemoryForTesting(main_window::kSystemFreeMemory);
        gui_test::DestroyAllTopLevels();
    }
    static wxPoint Origin() { return main_window::DisplayOrigin(kW, kH); }

    // Runs the command under the shortage; it must show the box once and
    // change nothing.
    void ExpectRefused(Shortage shortage, const std::function<void()>& command, bool realInput)
    {
        SCOPED_TRACE(gui_test::Name(shortage));
        const State before = State::Of(frame);
        int shown = 0;
        {
            Shortfall shortfall(shortage, kPictureBytes);
            ASSERT_TRUE(shortfall.ok()) << "the address-space limit was refused";
            wxTEST_DIALOG(
                {
                    command();
                    if (realInput)
                        gui_test::WaitFor([&] { return shown > 0; });
                },
                ExpectNoMemoryBox(frame, &shown));
        }
        EXPECT_EQ(shown, 1);
        ExpectSame(before, State::Of(frame));
    }

    void Run(int id) { gui_test::SendCommand(frame, id); }

    wxImage picture;
    wxString path;
};

TEST_P(MemoryTest, FilterCommandsAreRefusedAndThenWork)
{
    const Shortage shortage = GetParam();
    SKIP_WITHOUT_ADDRESS_LIMITS(shortage);
    using Library = std::function<wxImage*(wxImage*, wxImage*)>;
    const struct {
        int id;
        const char* name;
        Library result;  // of (shown, master)
    } rows[] = {
        {ID_LOWPASS, "Lowpass", [](wxImage* p, wxImage*) { return LowPass(p); }},
        {ID_ENHANCE, "Enhance", [](wxImage* p, wxImage*) { return Enhance(p); }},
        {ID_SOBEL, "Sobel", [](wxImage* p, wxImage*) { return SobelEdge(p); }},
        {ID_MEDIAN, "Median", [](wxImage* p, wxImage*) { return nonLinear(p, ID_MEDIAN); }},
        {ID_MINIMUM, "Minimum", [](wxImage* p, wxImage*) { return nonLinear(p, ID_MINIMUM); }},
        {ID_MAXIMUM, "Maximum", [](wxImage* p, wxImage*) { return nonLinear(p, ID_MAXIMUM); }},
        {ID_UNDO, "undo", [](wxImage*, wxImage* m) { return copy(m); }},
        {ID_ADD, "Add", [](wxImage* p, wxImage* m) { return add(m, p); }},
        {ID_TO_GRAY, "gray conversion",
         [](wxImage* p, wxImage*) { return new wxImage(workbench_test::Gray(*p)); }},
    };
    // Undo and Add are refused on a filtered picture, where they would change it.
    Run(ID_SOBEL);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectRefused(
            shortage, [&] { Run(row.id); }, false);
        std::unique_ptr<wxImage> want(row.result(frame->pImage, frame->masterImage));
        Run(row.id);
        EXPECT_EQ(gui_test::WaitUntilDrawn(frame, *want, Origin()), "") << "after the refusal";
        Run(ID_SOBEL);
    }
}

TEST_P(MemoryTest, ThresholdPreviewIsRefusedAndThenWorks)
{
    const Shortage shortage = GetParam();
    SKIP_WITHOUT_ADDRESS_LIMITS(shortage);
    Run(ID_BINARY);
    wxSlider* slider = frame->slider;
    ASSERT_NE(slider, nullptr);
    frame->sliderFrame->Hide();  // it would cover the picture; its events are sent directly
    auto move = [&](int value) {
        slider->SetValue(value);
        wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
        moved.SetInt(value);
        moved.SetEventObject(slider);
        slider->HandleWindowEvent(moved);
    };
    move(100);  // a preview to keep
    ASSERT_NE(frame->bImage, nullptr);
    ExpectRefused(
        shortage, [&] { move(200); }, false);
    EXPECT_EQ(frame->sliderValue, 100);
    move(200);
    std::unique_ptr<wxImage> want(Binary(frame->pImage, 200));
    EXPECT_EQ(gui_test::WaitUntilDrawn(frame, *want, Origin()), "");
}

TEST_P(MemoryTest, EdgeTracerIsRefusedKeepingTheLastTraceAndThenWorks)
{
    const Shortage shortage = GetParam();
    SKIP_WITHOUT_ADDRESS_LIMITS(shortage);
    Run(ID_EDGE_TRACER);  // a trace to keep, with its two windows
    Run(ID_EDGE_TRACER);  // off
    ASSERT_NE(frame->pImage2, nullptr);
    ExpectRefused(
        shortage, [&] { Run(ID_EDGE_TRACER); }, false);
    EXPECT_FALSE(frame->bET);
    const size_t windows = wxTopLevelWindows.size();
    Run(ID_EDGE_TRACER);
    EXPECT_TRUE(frame->bET);
    EXPECT_EQ(S(frame->GetStatusBar()->GetStatusText(1)), "In ET");
    EXPECT_EQ(wxTopLevelWindows.size(), windows + 2);
}

TEST_P(MemoryTest, EdgeFollowerClickIsRefusedAndThenWalks)
{
    const Shortage shortage = GetParam();
    SKIP_WITHOUT_ADDRESS_LIMITS(shortage);
    Run(ID_EDGE_FOLLOWER);
    const wxPoint at = Origin() + wxPoint(kW / 2, kH / 2);
    auto click = [&] {
        wxUIActionSimulator sim;
        sim.MouseMove(frame->ClientToScreen(at));
        sim.MouseClick();
    };
    frame->Update();
    ExpectRefused(shortage, click, true);
    click();
    EXPECT_TRUE(gui_test::WaitFor([&] { return gui_test::PixelAt(frame, at.x, at.y) == *wxRED; }))
        << "the click after the refusal drew no path";
    gui_test::ParkPointer();
}

TEST_P(MemoryTest, OpeningIsRefusedAsAFailedOpenAndThenWorks)
{
    const Shortage shortage = GetParam();
    SKIP_WITHOUT_ADDRESS_LIMITS(shortage);
    // TIFF: its reader reports a failed allocation; the PNM reader asserts first.
    const wxImage other = gui_test::MakePattern(kW, kH, 9);
    const wxString otherPath =
        gui_test::WriteImage(other, dir.Path("other.tif"), wxBITMAP_TYPE_TIFF);
    Run(ID_SOBEL);  // a filtered picture on show: a failed open drops it
    SCOPED_TRACE(gui_test::Name(shortage));
    wxImage* master = frame->masterImage;
    const std::string title = S(frame->GetTitle());
    std::unique_ptr<Shortfall> shortfall;
    wxTEST_DIALOG(
        Run(wxID_OPEN),
        gui_test::ExpectOpenThenShortage(
            otherPath, [&] { shortfall = std::make_unique<Shortfall>(shortage, kPictureBytes); }),
        ExpectMessageBox("File Failed to Open!", "Error", wxOK | wxICON_INFORMATION, frame));
    ASSERT_TRUE(shortfall && shortfall->ok());
    shortfall.reset();
    // As any failed open: nothing on show, the file's picture and the title kept.
    EXPECT_EQ(frame->pImage, nullptr);
    EXPECT_EQ(frame->masterImage, master);
    EXPECT_EQ(S(frame->GetTitle()), title);
    Open(otherPath);
    EXPECT_EQ(gui_test::WaitUntilDrawn(frame, other, Origin()), "");
    EXPECT_EQ(S(frame->GetTitle()), S(otherPath));
}

INSTANTIATE_TEST_SUITE_P(Shortages, MemoryTest, ::testing::ValuesIn(gui_test::kShortages),
                         gui_test::ShortageName);

}  // namespace
