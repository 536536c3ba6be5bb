// Windows' memory figure: the smallest of what its memory status offers.
#include <algorithm>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "memory/available_memory.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using available_memory::FromMemoryStatus;
using available_memory::MemoryStatus;

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

TEST(MemoryStatus, TheSmallestFigureLimits)
{
    const struct {
        MemoryStatus status;
        std::int64_t want;
    } cases[] = {
        // physical memory short: paging would start there
        {{2 * kGiB, 10 * kGiB, 128 * 1024 * kGiB}, 2 * std::int64_t{kGiB}},
        // commit limit reached first (small page file, or a job's limit)
        {{8 * kGiB, 1 * kGiB, 128 * 1024 * kGiB}, 1 * std::int64_t{kGiB}},
        // a nearly full address space
        {{8 * kGiB, 10 * kGiB, 300u << 20}, std::int64_t{300} << 20},
        {{0, 10 * kGiB, 10 * kGiB}, 0},
        // beyond what a signed count holds
        {{~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0}},
         std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FromMemoryStatus(c.status), c.want)
            << c.status.availablePhysical << " " << c.status.availableCommit << " "
            << c.status.availableVirtual;
}

#ifdef _WIN32
TEST(MemoryStatus, SystemFigureIsWithinWhatWindowsReports)
{
    MEMORYSTATUSEX before{};
    before.dwLength = sizeof before;
    ASSERT_TRUE(GlobalMemoryStatusEx(&before));
    const std::int64_t figure = available_memory::SystemAvailableBytes();
    ASSERT_GT(figure, 0);
    EXPECT_LE(static_cast<std::uint64_t>(figure), before.ullTotalPhys);
    EXPECT_LE(static_cast<std::uint64_t>(figure), before.ullTotalPageFile);
    // A few MB may come and go between the two readings.
    const std::uint64_t smallest =
        std::min({before.ullAvailPhys, before.ullAvailPageFile, before.ullAvailVirtual});
    EXPECT_NEAR(static_cast<double>(figure), static_cast<double>(smallest), 64.0 * (1 << 20));
}
#endif

}  // namespace
