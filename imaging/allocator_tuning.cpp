#include "allocator_tuning.h"

#if defined(__GLIBC__) || defined(__linux__)
#include <malloc.h>
#endif

bool TuneAllocatorForImages() {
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

void ReleaseFreedImageMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
