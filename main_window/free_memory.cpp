#include "main_window/free_memory.h"

#include "imaging/allocator_tuning.h"
#include "memory/available_memory.h"
#include "memory/memory_budget.h"

namespace main_window {
namespace {
std::int64_t testFreeBytes = kSystemFreeMemory;
}

std::int64_t FreeMemoryBytes()
{
    if (testFreeBytes != kSystemFreeMemory)
        return testFreeBytes;
    const std::int64_t system = available_memory::SystemAvailableBytes();
    // What the heap holds freed is the process's to reuse, though the system
    // counts it as used.
    return system < 0 ? system : system + HeldFreeBytes();
}

bool MemoryFor(std::int64_t needed)
{
    return memory_budget::Fits(needed, FreeMemoryBytes());
}

void SetFreeMemoryForTesting(std::int64_t bytes)
{
    testFreeBytes = bytes;
}

}  // namespace main_window
