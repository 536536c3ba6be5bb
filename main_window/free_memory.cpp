#include "free_memory.h"

#include "available_memory.h"
#include "memory_budget.h"

namespace main_window {
namespace {
std::int64_t g_testFreeBytes = kSystemFreeMemory;
}

std::int64_t FreeMemoryBytes()
{
    if (g_testFreeBytes != kSystemFreeMemory)
        return g_testFreeBytes;
    return available_memory::SystemAvailableBytes();
}

bool MemoryFor(std::int64_t needed)
{
    return memory_budget::Fits(needed, FreeMemoryBytes());
}

void SetFreeMemoryForTesting(std::int64_t bytes)
{
    g_testFreeBytes = bytes;
}

}  // namespace main_window
