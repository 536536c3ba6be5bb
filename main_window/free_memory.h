// The memory the machine can give now, and the check every command that grows
// with the image makes before it starts.
#pragma once

#include <cstdint>
#include <new>

namespace main_window {

// What the kernel can give this process now, in bytes
// (available_memory::SystemAvailableBytes: the page cache counts as free,
// cgroup and rlimit caps apply); -1 when the system does not say.
std::int64_t FreeMemoryBytes();

// Whether `needed` bytes fit in what the machine can give now (see
// memory_budget::Fits: an unknown figure refuses nothing).
bool MemoryFor(std::int64_t needed);

// The picture make() returns if `needed` bytes fit; null when they don't or
// an allocation fails on the way (the command is then refused, nothing
// changed).
template <class Make>
auto MakeWithinMemory(std::int64_t needed, Make make) -> decltype(make())
{
    if (!MemoryFor(needed))
        return nullptr;
    try {
        return make();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// For GUI tests: FreeMemoryBytes() reports `bytes` instead of the system's
// figure until it is called again with kSystemFreeMemory.
constexpr std::int64_t kSystemFreeMemory = -2;
void SetFreeMemoryForTesting(std::int64_t bytes);

}  // namespace main_window
