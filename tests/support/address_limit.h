// Makes allocations of a given size fail for real, by lowering the process's
// address-space limit (RLIMIT_AS). Sanitizer builds reserve terabytes of
// address space, so there tests must not use it (see kAddressLimitsWork). The
// programs' free-memory figure counts this limit as well (available_memory.h):
// a test of a real allocation failure tells them that memory abounds, or their
// estimate refuses first (memory_shortage.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/sanitizer_build.h"

namespace test_memory {

#ifdef _WIN32
constexpr bool kAddressLimitsWork = false;
constexpr const char* kNoLimitsReason =
    "Windows has no address-space limit of a process's own (RLIMIT_AS)";
#else
constexpr bool kAddressLimitsWork = !test_build::kAddressSanitizer;
constexpr const char* kNoLimitsReason =
    "AddressSanitizer reserves terabytes of address space: RLIMIT_AS cannot be used";
#endif

// The process's mapped address space now (VmSize), in bytes.
std::int64_t AddressSpaceInUse();

// While active, the address space may grow by `margin` bytes more than it had,
// and every block of `block` bytes that still fits anywhere (in the heap's free
// memory or in the margin) is held, so that any allocation of `block` bytes or
// more fails. margin must be below block.
class AddressSpaceLimit {
public:
    AddressSpaceLimit(std::size_t block, std::int64_t margin);
    ~AddressSpaceLimit();
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

    // Frees what is held and restores the limit; the destructor does it too.
    void Lift();
    // Whether the limit was set (setrlimit may refuse).
    bool Active() const { return active_; }

private:
    bool active_ = false;
    std::int64_t oldSoft_ = 0;
    std::vector<void*> held_;
};

}  // namespace test_memory
