// The starter's commands without the memory they need: Lowpass, undo, gray
// conversion and opening are refused with a box, change nothing, and work
// once memory is back.
#include <functional>
#include <memory>

#include "imaging/image_processor.h"
#include "main_window/document.h"
#include "main_window/shared_command_ids.h"
#include "starter/main_frame.h"
#include "tests/support/gui_test.h"
#include "tests/support/memory_shortage.h"

namespace {

using gui_test::Shortage;
using StarterMemoryTest = gui_test::ShortageTest<MyFrame>;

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
         [](wxImage* p, wxImage*) { return main_window::GrayImageOf(p); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Run(ID_LOWPASS);  // undo and gray conversion would change this picture
        ExpectRefused(shortage, [&] { Run(row.id); });
        std::unique_ptr<wxImage> want(row.result(frame->pImage, frame->masterImage));
        Run(row.id);
        EXPECT_EQ(gui_test::WaitUntilDrawn(frame, *want, Origin()), "");
    }
}

TEST_P(StarterMemoryTest, OpeningIsRefusedAsAFailedOpenAndThenWorks)
{
    const Shortage shortage = GetParam();
    SKIP_WITHOUT_ADDRESS_LIMITS(shortage);
    ExpectOpeningRefusedThenWorks(shortage);
}

INSTANTIATE_TEST_SUITE_P(Shortages, StarterMemoryTest, ::testing::ValuesIn(gui_test::kShortages),
                         gui_test::ShortageName);

}  // namespace
