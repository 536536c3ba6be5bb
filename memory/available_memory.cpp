/*
 * Caps the tightest of three unsigned figures before the cast, because a value past the int64
 * range could turn negative and read as unknown.
 */
#include "memory/available_memory.h"

#include <algorithm>
#include <limits>

namespace available_memory {

std::int64_t FromMemoryStatus(const MemoryStatus& status)
{
    const std::uint64_t smallest =
        std::min({status.availablePhysical, status.availableCommit, status.availableVirtual});
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(smallest, kMax));
}

}  // namespace available_memory
