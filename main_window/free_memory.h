// The memory the machine can give now, and the check every command that grows
// with the image makes before it starts.
#pragma once

#include <cstdint>
#include <new>

#include "main_window/messages.h"

namespace main_window {

// What the kernel can give this process now, in bytes
// (available_memory::SystemAvailableBytes: the page cache counts as free,
// cgroup and rlimit caps apply), and what the process's heap holds freed
// (HeldFreeBytes); -1 when the system does not say.
std::int64_t FreeMemoryBytes();

// Whether `needed` bytes fit in what the machine can give now (see
// memory_budget::Fits: an unknown figure refuses nothing).
bool MemoryFor(std::int64_t needed);

// A command's work, run only if `needed` bytes (its memory_budget estimate)
// fit in what the machine can give now. Refused, or when an allocation fails
// on the way (std::bad_alloc), refused() runs and then ShowNotEnoughMemory's
// box shows, owned by owner: every command refuses this one
// way (File -> Open fails as an unreadable file does instead). The work stores
// nothing until nothing can fail, so a refusal leaves everything as it was.
// Returns whether the work ran to its end.
template <class Work, class Refused>
bool RunWithinMemory(wxWindow* owner, std::int64_t needed, Work work, Refused refused)
{
    if (MemoryFor(needed)) {
        try {
            work();
            return true;
        } catch (const std::bad_alloc&) {
        }
    }
    refused();
    ShowNotEnoughMemory(owner);
    return false;
}

template <class Work>
bool RunWithinMemory(wxWindow* owner, std::int64_t needed, Work work)
{
    return RunWithinMemory(owner, needed, work, [] {});
}

// For GUI tests: FreeMemoryBytes() reports `bytes` instead of the system's
// figure until it is called again with kSystemFreeMemory.
constexpr std::int64_t kSystemFreeMemory = -2;
void SetFreeMemoryForTesting(std::int64_t bytes);

}  // namespace main_window
