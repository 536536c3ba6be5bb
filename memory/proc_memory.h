// What Linux can give this process, read from /proc and the memory cgroup
// files (SystemAvailableBytes there). No toolkit: the parsing works on texts
// handed in, so it is tested on real-format files without a display.
//
// MemFree alone (what wxGetFreeMemory() reports) leaves out the page cache,
// which fills most of the memory of any desktop that has run a while and which
// the kernel drops as soon as a program asks for the memory.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "memory/available_memory.h"

namespace available_memory {

// /proc/meminfo: MemAvailable; on kernels before 3.14, which lack it,
// MemFree + Buffers + Cached.
std::int64_t FromMeminfo(std::string_view meminfo);

// A file's whole text, or nothing when it cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

// What the memory cgroups of the process still let it take: the smallest
// headroom (limit less usage) of its own cgroup and every ancestor with a
// limit, since a parent's limit caps its children too. Found through
// /proc/self/cgroup and /proc/self/mountinfo: cgroup v2's memory.max and
// memory.current, v1's memory.limit_in_bytes and memory.usage_in_bytes (a
// hybrid layout has the memory controller on v1). Page cache charged to the
// cgroup (memory.stat's active and inactive file pages) counts as free: the
// kernel reclaims it before failing an allocation. kUnknown when no limit is set or none can be
// read.
std::int64_t FromCgroups(const FileReader& read);

// The process's soft limits in bytes; kNoLimit for RLIM_INFINITY.
constexpr std::int64_t kNoLimit = -1;
struct ProcessLimits {
    std::int64_t addressSpace = kNoLimit;  // RLIMIT_AS
    std::int64_t data = kNoLimit;          // RLIMIT_DATA
};

// What the process's own limits leave, from /proc/self/status: RLIMIT_AS less
// VmSize, RLIMIT_DATA less VmData. A limit whose use cannot be read caps at
// the limit itself. AddressSanitizer maps terabytes of shadow, so it runs only
// without these limits, and its huge VmSize then caps nothing.
std::int64_t FromProcessLimits(std::string_view status, const ProcessLimits& limits);

// The smallest of the three figures that are known; kUnknown if none is.
std::int64_t AvailableBytes(const FileReader& read, const ProcessLimits& limits);

}  // namespace available_memory
