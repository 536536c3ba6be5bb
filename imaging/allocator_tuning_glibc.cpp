#include "imaging/allocator_tuning.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) || defined(__linux__)
#include <malloc.h>
#endif

bool TuneAllocatorForImages()
{
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    // Blocks up to 1 GiB (a 350-megapixel picture) come from the heap, and the
    // heap keeps what is freed rather than handing it back: the next picture of
    // the same size reuses pages that are already mapped. The cost is that the
    // process keeps its peak picture memory until it ends.
    constexpr int kLargest = 1 << 30;
    const bool threshold = mallopt(M_MMAP_THRESHOLD, kLargest) == 1;
    const bool trim = mallopt(M_TRIM_THRESHOLD, kLargest) == 1;
    return threshold && trim;
#else
    return false;
#endif
}

namespace {
// The heap's free bytes right after the last release, whose pages went back
// to the system.
std::size_t freeAfterRelease = 0;

std::size_t HeapFreeBytes()
{
#if defined(__GLIBC__)
    return mallinfo2().fordblks;
#else
    return 0;
#endif
}
}  // namespace

void ReleaseFreedImageMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    freeAfterRelease = HeapFreeBytes();
}

std::int64_t HeldFreeBytes()
{
    const std::size_t free = HeapFreeBytes();
    return free > freeAfterRelease ? static_cast<std::int64_t>(free - freeAfterRelease) : 0;
}

void PreferHugePages(void* block, std::size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}
