// Commands that cannot get the memory they need, on the real MyFrame: each is
// refused with a box and leaves everything as it was, whether the estimate
// refuses it (a free-memory figure given to the program) or its allocation
// fails for real (a lowered address-space limit); then the program goes on.
#include <functional>
#include <memory>
#include <string>

#include <wx/slider.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include "imaging/image_processor.h"
#include "main_window/document.h"
#include "tests/support/gui_test.h"
#include "tests/support/memory_shortage.h"
#include "workbench/command_ids.h"
#include "workbench/main_frame.h"
#include "workbench/slider_frame.h"

namespace {

using gui_test::Shortage;
using gui_test::Utf8;

// What a refused command must leave as it was, beyond the document both
// programs keep: the workbench's preview, slider and tool members.
struct Tools {
    wxImage* bImage;
    wxImage* pImage2;
    wxImage* pImage3;
    int* pEdgeStrength;
    int* pAngle;
    bool bET, bBin;
    int sliderValue;
    std::string status;

    static Tools Of(MyFrame* frame)
    {
        gui_test::Settle(frame);  // a pending paint shows the preview and clears bBin
        return {frame->bImage,
                frame->pImage2,
                frame->pImage3,
                frame->pEdgeStrength,
                frame->pAngle,
                frame->bET,
                frame->bBin,
                frame->sliderValue,
                Utf8(frame->GetStatusBar()->GetStatusText(1))};
    }
};

void ExpectSame(const Tools& before, const Tools& after)
{
    EXPECT_EQ(after.bImage, before.bImage);
    EXPECT_EQ(after.pImage2, before.pImage2);
    EXPECT_EQ(after.pImage3, before.pImage3);
    EXPECT_EQ(after.pEdgeStrength, before.pEdgeStrength);
    EXPECT_EQ(after.pAngle, before.pAngle);
    EXPECT_EQ(after.bET, before.bET);
    EXPECT_EQ(after.bBin, before.bBin);
    EXPECT_EQ(after.sliderValue, before.sliderValue);
    EXPECT_EQ(after.status, before.status);
}

class MemoryTest : public gui_test::ShortageTest<MyFrame> {
protected:
    // Runs the command under the shortage; it must show the box once and
    // change nothing.
    void ExpectToolsRefused(Shortage shortage, const std::function<void()>& command,
                            bool realInput = false)
    {
        const Tools before = Tools::Of(frame);
        ExpectRefused(shortage, command, realInput);
        ExpectSame(before, Tools::Of(frame));
    }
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
        {ID_MEDIAN, "Median", [](wxImage* p, wxImage*) { return nonLinear(p, kMedianFilter); }},
        {ID_MINIMUM, "Minimum", [](wxImage* p, wxImage*) { return nonLinear(p, kMinimumFilter); }},
        {ID_MAXIMUM, "Maximum", [](wxImage* p, wxImage*) { return nonLinear(p, kMaximumFilter); }},
        {ID_UNDO, "undo", [](wxImage*, wxImage* m) { return copy(m); }},
        {ID_ADD, "Add", [](wxImage* p, wxImage* m) { return add(m, p); }},
        {ID_TO_GRAY, "gray conversion",
         [](wxImage* p, wxImage*) { return main_window::GrayImageOf(p); }},
    };
    // Undo and Add are refused on a filtered picture, where they would change it.
    Run(ID_SOBEL);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectToolsRefused(shortage, [&] { Run(row.id); });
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
    frame->sliderFrame->Hide();         // it would cover the picture; its events are sent directly
    gui_test::MoveSlider(slider, 100);  // a preview to keep
    ASSERT_NE(frame->bImage, nullptr);
    ExpectToolsRefused(shortage, [&] { gui_test::MoveSlider(slider, 200); });
    EXPECT_EQ(frame->sliderValue, 100);
    gui_test::MoveSlider(slider, 200);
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
    ExpectToolsRefused(shortage, [&] { Run(ID_EDGE_TRACER); });
    EXPECT_FALSE(frame->bET);
    const size_t windows = wxTopLevelWindows.size();
    Run(ID_EDGE_TRACER);
    EXPECT_TRUE(frame->bET);
    EXPECT_EQ(Utf8(frame->GetStatusBar()->GetStatusText(1)), "In ET");
    EXPECT_EQ(wxTopLevelWindows.size(), windows + 2);
}

TEST_P(MemoryTest, EdgeFollowerClickIsRefusedAndThenWalks)
{
    const Shortage shortage = GetParam();
    SKIP_WITHOUT_ADDRESS_LIMITS(shortage);
    Run(ID_EDGE_FOLLOWER);
    const wxPoint at = Origin() + wxPoint(kWidth / 2, kHeight / 2);
    auto click = [&] {
        wxUIActionSimulator sim;
        sim.MouseMove(frame->ClientToScreen(at));
        sim.MouseClick();
    };
    frame->Update();
    ExpectToolsRefused(shortage, click, true);
    click();
    EXPECT_TRUE(gui_test::WaitFor([&] { return gui_test::PixelAt(frame, at.x, at.y) == *wxRED; }))
        << "the click after the refusal drew no path";
    gui_test::ParkPointer();
}

TEST_P(MemoryTest, OpeningIsRefusedAsAFailedOpenAndThenWorks)
{
    const Shortage shortage = GetParam();
    SKIP_WITHOUT_ADDRESS_LIMITS(shortage);
    Run(ID_SOBEL);  // a filtered picture on show: a failed open drops it
    ExpectOpeningRefusedThenWorks(shortage);
}

INSTANTIATE_TEST_SUITE_P(Shortages, MemoryTest, ::testing::ValuesIn(gui_test::kShortages),
                         gui_test::ShortageName);

}  // namespace
