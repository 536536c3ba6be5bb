#include "imaging/allocator_tuning.h"

#include <malloc.h>

// Windows' heap hands blocks of more than about a megabyte straight to the
// system and takes them back on free; no setting keeps them, so there is
// nothing to tune and nothing held.
bool TuneAllocatorForImages()
{
    return false;
}

void ReleaseFreedImageMemory()
{
    _heapmin();
}

std::int64_t HeldFreeBytes()
{
    return 0;
}

// Large pages need a privilege ordinary users lack.
void PreferHugePages(void*, std::size_t) {}
