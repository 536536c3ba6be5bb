/*
 * Stands in for the program's malloc family: each wrapper passes its call to the C library and
 * reports the result to the counters that Start() clears and Stop() reads. Allocating wrappers end
 * in Took(), free() goes through Gave(), and realloc() reports a release and then a new block.
 * aligned_alloc() and posix_memalign() go through memalign(), so their blocks are counted once.
 * Where __SANITIZE_ADDRESS__ is defined the wrappers are left out and the figures stay zero.
 */
#include "tests/main_window/allocation_count.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace allocation_count {
namespace {

std::atomic<bool> counting{false};
// heldBytes may go below zero, as blocks from before Start() can be freed during the work: after
// freeing 1000 bytes, taking 600 gives -400 and leaves the peak at 0.
std::atomic<std::int64_t> heldBytes{0}, peakBytes{0}, totalBytes{0};

// The hooks must not allocate: large sizes wait here until Stop().
constexpr std::size_t kLarge = 4096;
constexpr int kListed = 64;
std::int64_t largeSizes[kListed];
std::atomic<int> largeCount{0};

}  // namespace

void Start()
{
    heldBytes = 0;
    peakBytes = 0;
    totalBytes = 0;
    largeCount = 0;
    counting = true;
}

Figures Stop()
{
    // Cleared first, since the text built below allocates through these same hooks.
    counting = false;
    Figures figures;
    figures.peak = peakBytes;
    figures.total = totalBytes;
    const int listed = largeCount < kListed ? largeCount.load() : kListed;
    for (int i = 0; i < listed; ++i)
        figures.large += (i == 0 ? "" : " ") + std::to_string(largeSizes[i]);
    if (largeCount > kListed)
        figures.large += " ...";
    return figures;
}

}  // namespace allocation_count

#if !defined(__SANITIZE_ADDRESS__)

// The C library's own entry points, which its malloc and the rest call.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace allocation_count {
namespace {

// Held bytes go by the block's usable size, which free() can know too.
void Took(void* block, std::size_t asked)
{
    if (block == nullptr || !counting.load(std::memory_order_relaxed))
        return;
    const auto usable = static_cast<std::int64_t>(malloc_usable_size(block));
    const std::int64_t held = heldBytes.fetch_add(usable) + usable;
    std::int64_t peak = peakBytes.load();
    // A failed exchange reloads peak, so the loop ends once another thread has stored a peak at
    // least as high.
    while (held > peak && !peakBytes.compare_exchange_weak(peak, held)) {
    }
    totalBytes.fetch_add(static_cast<std::int64_t>(asked));
    if (asked >= kLarge) {
        const int at = largeCount.fetch_add(1);
        if (at < kListed)
            largeSizes[at] = static_cast<std::int64_t>(asked);
    }
}

void Released(std::size_t usable)
{
    if (counting.load(std::memory_order_relaxed))
        heldBytes.fetch_sub(static_cast<std::int64_t>(usable));
}

void Gave(void* block)
{
    if (block != nullptr)
        Released(malloc_usable_size(block));
}

}  // namespace
}  // namespace allocation_count

using allocation_count::Gave;
using allocation_count::Released;
using allocation_count::Took;

extern "C" void* malloc(std::size_t size) noexcept
{
    void* block = __libc_malloc(size);
    Took(block, size);
    return block;
}

extern "C" void* calloc(std::size_t count, std::size_t size) noexcept
{
    void* block = __libc_calloc(count, size);
    // The product can overflow only when the C library has refused the request, and Took() passes
    // over the null block.
    Took(block, count * size);
    return block;
}

extern "C" void* realloc(void* block, std::size_t size) noexcept
{
    // Read before the call, since the old block may be gone after it.
    const std::size_t before = block == nullptr ? 0 : malloc_usable_size(block);
    void* moved = __libc_realloc(block, size);
    // Null with a size: the old block stays; with none: it was freed.
    if (moved != nullptr || size == 0) {
        // Released first, so that a moved block does not count twice towards the peak.
        Released(before);
        Took(moved, size);
    }
    return moved;
}

extern "C" void free(void* block) noexcept
{
    Gave(block);
    __libc_free(block);
}

extern "C" void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    void* block = __libc_memalign(alignment, size);
    Took(block, size);
    return block;
}

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    return memalign(alignment, size);
}

extern "C" int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept
{
    // The second test admits powers of two only: 24 is a multiple of 8, but 24 & 23 is 16.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* block = memalign(alignment, size);
    if (block == nullptr)
        return ENOMEM;
    *out = block;
    return 0;
}

extern "C" void* valloc(std::size_t size) noexcept
{
    void* block = __libc_valloc(size);
    Took(block, size);
    return block;
}

extern "C" void* pvalloc(std::size_t size) noexcept
{
    void* block = __libc_pvalloc(size);
    Took(block, size);
    return block;
}

#endif
