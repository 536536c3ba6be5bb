#include "imaging/allocator_tuning.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/resident_memory.h"
#include "tests/support/sanitizer_build.h"

#ifdef __GLIBC__
// A 12-megapixel RGB picture must come from the heap (not a fresh mapping) and
// its memory must stay with the process after free, so the next picture of
// the same size reuses pages that are already mapped.
TEST(AllocatorTuning, LargePicturesComeFromTheHeapAndStay)
{
    if (test_build::kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer replaces the C library's allocator";
    ASSERT_TRUE(TuneAllocatorForImages());
    constexpr std::size_t kPicture = 3u * 4000 * 3000;

    const struct mallinfo2 before = mallinfo2();
    void* first = std::malloc(kPicture);
    ASSERT_NE(first, nullptr);
    std::memset(first, 1, kPicture);
    const struct mallinfo2 holding = mallinfo2();
    EXPECT_EQ(holding.hblks, before.hblks) << "the picture was mapped on its own";
    EXPECT_GE(holding.arena, before.arena + kPicture);

    std::free(first);
    const struct mallinfo2 freed = mallinfo2();
    EXPECT_EQ(freed.arena, holding.arena) << "the heap gave the picture's memory back";
    EXPECT_GE(freed.fordblks, kPicture);

    void* second = std::malloc(kPicture);
    EXPECT_EQ(mallinfo2().arena, holding.arena) << "the second picture grew the heap";
    std::free(second);
}

// A replaced document's pictures go back to the system, though the heap keeps
// freed pictures between filter commands.
TEST(AllocatorTuning, ReleasingHandsFreedPicturesBack)
{
    if (test_build::kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer replaces the C library's allocator";
    ASSERT_TRUE(TuneAllocatorForImages());
    constexpr std::size_t kPicture = 3u * 4000 * 3000;
    void* picture = std::malloc(kPicture);
    ASSERT_NE(picture, nullptr);
    std::memset(picture, 1, kPicture);
    // Keeps the compiler from dropping the picture: it is read back here.
    const long holding = test_memory::ResidentBytes();
    ASSERT_EQ(static_cast<volatile unsigned char*>(picture)[kPicture - 1], 1);
    std::free(picture);
    const long kept = test_memory::ResidentBytes();
    ASSERT_GE(kept, holding - static_cast<long>(kPicture) / 2) << "the heap gave the picture back";

    ReleaseFreedImageMemory();
    EXPECT_LE(test_memory::ResidentBytes(), kept - static_cast<long>(kPicture) / 2)
        << "the freed picture is still resident";
}

// What the heap holds freed since the last release counts for the memory
// check; what that release handed back does not.
TEST(AllocatorTuning, HeldFreeBytesAreWhatWasFreedSinceTheLastRelease)
{
    if (test_build::kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer replaces the C library's allocator";
    ASSERT_TRUE(TuneAllocatorForImages());
    constexpr std::size_t kPicture = 3u * 4000 * 3000;
    ReleaseFreedImageMemory();
    EXPECT_LT(HeldFreeBytes(), static_cast<std::int64_t>(kPicture) / 8);
    void* picture = std::malloc(kPicture);
    ASSERT_NE(picture, nullptr);
    std::memset(picture, 1, kPicture);
    ASSERT_EQ(static_cast<volatile unsigned char*>(picture)[kPicture - 1], 1);
    std::free(picture);
    EXPECT_GE(HeldFreeBytes(), static_cast<std::int64_t>(kPicture));
    ReleaseFreedImageMemory();
    EXPECT_LT(HeldFreeBytes(), static_cast<std::int64_t>(kPicture) / 8);
}
#endif

#ifdef _WIN32
// Windows' heap gives a picture-sized block back to the system as it is
// freed: nothing is held, and the memory check counts nothing extra.
TEST(AllocatorTuning, WindowsHeapHoldsNoFreedPicture)
{
    EXPECT_FALSE(TuneAllocatorForImages()) << "there is nothing to tune";
    constexpr std::size_t kPicture = 3u * 4000 * 3000;
    void* picture = std::malloc(kPicture);
    ASSERT_NE(picture, nullptr);
    std::memset(picture, 1, kPicture);
    const long holding = test_memory::ResidentBytes();
    ASSERT_GT(holding, 0);
    ASSERT_EQ(static_cast<volatile unsigned char*>(picture)[kPicture - 1], 1);
    std::free(picture);
    EXPECT_LE(test_memory::ResidentBytes(), holding - static_cast<long>(kPicture) / 2)
        << "the freed picture is still resident";
    EXPECT_EQ(HeldFreeBytes(), 0);
    ReleaseFreedImageMemory();
    EXPECT_EQ(HeldFreeBytes(), 0);
}
#endif
