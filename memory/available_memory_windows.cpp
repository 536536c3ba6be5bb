#include "memory/available_memory.h"

#include <windows.h>

namespace available_memory {

// A commit beyond the commit limit fails at once, and one beyond the physical
// memory available pages; the available physical memory counts the standby
// cache, which Windows repurposes on demand, as Linux's MemAvailable does.
std::int64_t SystemAvailableBytes()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return kUnknown;
    return FromMemoryStatus({status.ullAvailPhys, status.ullAvailPageFile, status.ullAvailVirtual});
}

}  // namespace available_memory
