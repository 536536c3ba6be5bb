#include "imaging/allocator_tuning.h"

#include <cstdlib>

void PrepareHeapFor(std::size_t bytes)
{
    // Beyond this the first command's work outweighs its faults, and holding
    // the memory before any command asks for it is not worth it (250 MP: 1.6 s
    // of clearing and 800 MB more at once after opening).
    constexpr std::size_t kLargestPrepared = std::size_t{256} << 20;
    if (bytes > kLargestPrepared)
        return;
    void* block = std::malloc(bytes);
    if (block == nullptr)
        return;
    PreferHugePages(block, bytes);
    // Volatile, so that the touches and the block itself are not optimized away.
    volatile unsigned char* page = static_cast<unsigned char*>(block);
    for (std::size_t at = 0; at < bytes; at += 4096)
        page[at] = 0;
    std::free(block);
}
