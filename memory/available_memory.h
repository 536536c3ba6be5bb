// How much memory the system can really give this process now, one
// implementation per platform (available_memory_linux.cpp,
// available_memory_windows.cpp).
//
// Every figure is in bytes; kUnknown (-1) means nothing could be learnt, and
// then nothing is refused (memory_budget::Fits).
#pragma once

#include <cstdint>

namespace available_memory {

constexpr std::int64_t kUnknown = -1;

// What the process can have at once without the system paging: on Linux
// the smallest of MemAvailable, the memory cgroups' headroom and the process's
// own limits (proc_memory.h); on Windows the smallest of the physical memory
// available, the commit the process may still make (its job's limit
// included) and its free address space.
std::int64_t SystemAvailableBytes();

// Windows' figures as GlobalMemoryStatusEx reports them, in bytes.
struct MemoryStatus {
    std::uint64_t availablePhysical = 0;
    std::uint64_t availableCommit = 0;  // ullAvailPageFile
    std::uint64_t availableVirtual = 0;
};
// The smallest of the three, capped to what an int64 holds.
std::int64_t FromMemoryStatus(const MemoryStatus& status);

}  // namespace available_memory
