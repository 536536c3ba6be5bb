// The memory check's figure: what the system can give, and what the process's
// heap holds freed, which the next picture reuses though the system counts it
// as used.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "imaging/allocator_tuning.h"
#include "main_window/free_memory.h"
#include "memory/available_memory.h"
#include "tests/support/sanitizer_build.h"

namespace {

TEST(FreeMemory, CountsWhatTheHeapHoldsFreedAsFree)
{
    if (test_build::kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer replaces the C library's allocator";
#ifdef _WIN32
    GTEST_SKIP() << "Windows' heap holds no freed picture (allocator_tuning_test)";
#endif
    ASSERT_TRUE(TuneAllocatorForImages());
    ReleaseFreedImageMemory();
    constexpr std::size_t kPictures = std::size_t{512} << 20;
    void* block = std::malloc(kPictures);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kPictures);
    ASSERT_EQ(static_cast<volatile unsigned char*>(block)[kPictures - 1], 1);
    std::free(block);
    const std::int64_t system = available_memory::SystemAvailableBytes();
    const std::int64_t figure = main_window::FreeMemoryBytes();
    if (system < 0)
        GTEST_SKIP() << "the system says nothing of its memory";
    // Two readings of the system a moment apart: other programs move it a little.
    EXPECT_GE(figure - system, static_cast<std::int64_t>(kPictures) / 2)
        << "the freed pictures are not counted as free";
    ReleaseFreedImageMemory();
    EXPECT_LT(main_window::FreeMemoryBytes() - available_memory::SystemAvailableBytes(),
              static_cast<std::int64_t>(kPictures) / 2)
        << "memory handed back to the system counted twice";
}

}  // namespace
