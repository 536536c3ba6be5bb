// The real workbench on machines whose /proc/meminfo is made up: each CTest
// entry runs this program in a private mount namespace where one made-up file
// stands for /proc/meminfo (with_made_up_meminfo.sh), and runs the test
// written for that file. Nothing here writes to /proc.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <wx/statusbr.h>

#include "imaging/allocator_tuning.h"
#include "main_window/display.h"
#include "main_window/free_memory.h"
#include "memory/memory_budget.h"
#include "memory/proc_memory.h"
#include "tests/support/main_window_fixture.h"
#include "workbench/command_ids.h"
#include "workbench/main_frame.h"

namespace {

using gui_test::Utf8;

constexpr std::int64_t kMiB = std::int64_t{1} << 20, kGiB = kMiB << 10;
// A 24-megapixel camera's photo.
constexpr int kWidth = 6000, kHeight = 4000;

std::optional<std::string> ReadFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A field of a meminfo text in kB, read apart from the program's reader so
// that a fault there cannot pass for the wrong file; -1 if absent.
long long MeminfoKiB(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        long long kib = -1;
        if (fields >> name >> kib && name == key + ":")
            return kib;
    }
    return -1;
}

class MachineMemoryTest : public gui_test::MainWindowTest<MyFrame> {
protected:
    // Skips unless this process sees the made-up file as /proc/meminfo, and
    // checks that it is the one the test is written for.
    void ExpectMadeUpMeminfo(long long memFreeKiB, long long memAvailableKiB)
    {
        if (const char* reason = std::getenv("MADE_UP_MEMINFO_UNAVAILABLE"))
            GTEST_SKIP() << "no made-up /proc/meminfo here: " << reason;
        const char* madeUp = std::getenv("MADE_UP_MEMINFO");
        if (madeUp == nullptr)
            GTEST_SKIP() << "needs a made-up /proc/meminfo: run it through ctest";
        const std::optional<std::string> seen = ReadFile("/proc/meminfo");
        ASSERT_TRUE(seen.has_value());
        ASSERT_EQ(seen, ReadFile(madeUp)) << "/proc/meminfo is not " << madeUp;
        ASSERT_EQ(MeminfoKiB(*seen, "MemFree"), memFreeKiB) << "the wrong file for this test";
        ASSERT_EQ(MeminfoKiB(*seen, "MemAvailable"), memAvailableKiB)
            << "the wrong file for this test";
    }

    // A 6000 x 4000 JPEG in the test's folder.
    wxString WritePhoto()
    {
        return gui_test::WriteImage(gui_test::MakePattern(kWidth, kHeight, 3),
                                    dir.Path("photo.jpg"), wxBITMAP_TYPE_JPEG);
    }
};

// MemFree 200 MB, MemAvailable 20 GB: the page cache holds the rest.
TEST_F(MachineMemoryTest, PageCacheFullOpensAndTracesA24MegapixelPhoto)
{
    ExpectMadeUpMeminfo(200 * 1024, 20 * 1024 * 1024);
    if (HasFatalFailure() || IsSkipped())
        return;
    // The heaviest step is the trace. Only the machine's own cgroup can leave
    // less than that here (the made-up meminfo offers 20 GB).
    const std::int64_t traceBytes = memory_budget::EdgeTracerBytes(kWidth, kHeight);
    const std::int64_t cgroup = available_memory::FromCgroups(ReadFile);
    if (cgroup != available_memory::kUnknown && !memory_budget::Fits(traceBytes, cgroup))
        GTEST_SKIP() << "this machine's memory cgroup leaves " << cgroup / kMiB
                     << " MiB, below what the trace needs";
    const std::int64_t figure = main_window::FreeMemoryBytes();
    EXPECT_GT(figure, 200 * kMiB) << "MemFree taken for what the machine can give";
    // Besides what the machine can give, what the heap holds freed (the
    // reading itself may have freed a little more).
    EXPECT_LE(figure, 20 * kGiB + HeldFreeBytes() + kMiB);

    const wxString path = WritePhoto();
    Open(path);
    ASSERT_NE(frame->pImage, nullptr) << "the photo was refused";
    EXPECT_EQ(frame->pImage->GetSize(), wxSize(kWidth, kHeight));
    EXPECT_EQ(Utf8(frame->GetTitle()), Utf8(path));
    // Shown: larger than any screen, it scrolls from its top-left corner.
    main_window::ScrolledView* view = main_window::ScrolledView::Of(frame);
    ASSERT_NE(view, nullptr);
    GUI_WAIT_FOR(view->Scrolls() && view->ViewStart() == wxPoint(0, 0));

    const std::size_t windows = wxTopLevelWindows.size();
    Run(ID_EDGE_TRACER);
    EXPECT_TRUE(frame->bET);
    EXPECT_EQ(Utf8(frame->GetStatusBar()->GetStatusText(1)), "In ET");
    EXPECT_EQ(wxTopLevelWindows.size(), windows + 2) << "the two result windows";
    ASSERT_NE(frame->pImage2, nullptr);
    ASSERT_NE(frame->pImage3, nullptr);
    EXPECT_EQ(frame->pImage2->GetSize(), wxSize(kWidth, kHeight));
    EXPECT_EQ(frame->pImage3->GetSize(), wxSize(kWidth, kHeight));
}

// MemFree 100 MB, MemAvailable 150 MB: the photo is refused; the picture
// loaded before stays.
TEST_F(MachineMemoryTest, LittleAvailableRefusesThePhotoKeepingTheLoadedPicture)
{
    ExpectMadeUpMeminfo(100 * 1024, 150 * 1024);
    if (HasFatalFailure() || IsSkipped())
        return;
    const wxString photo = WritePhoto();
    const wxImage small = gui_test::MakePattern(320, 240, 8);
    const wxString smallPath =
        gui_test::WriteImage(small, dir.Path("small.png"), wxBITMAP_TYPE_PNG);
    Open(smallPath);
    ASSERT_NE(frame->masterImage, nullptr) << "a small picture was refused";
    wxImage* loaded = frame->masterImage;
    EXPECT_FALSE(main_window::MemoryFor(memory_budget::OpenBytes(kWidth, kHeight)));

    OpenFailing(photo);
    // As after any failed open: nothing on show, the loaded picture and the
    // title kept.
    EXPECT_EQ(frame->pImage, nullptr);
    ASSERT_EQ(frame->masterImage, loaded);
    EXPECT_EQ(gui_test::FindDifference(*frame->masterImage, small, wxPoint(0, 0)), "");
    EXPECT_EQ(Utf8(frame->GetTitle()), Utf8(smallPath));
}

}  // namespace
