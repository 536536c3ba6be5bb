#include "free_memory.h"

#include <wx/utils.h>

#include "memory_budget.h"

namespace main_window {
namespace {
std::int64_t g_testFreeBytes = kSystemFreeMemory;
}

std::int64_t FreeMemoryBytes()
{
    if (g_testFreeBytes != kSystemFreeMemory)
        return g_testFreeBytes;
    const wxMemorySize bytes = wxGetFreeMemory();
    return bytes < 0 ? -1 : static_cast<std::int64_t>(bytes.GetValue());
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
