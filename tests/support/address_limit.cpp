#include "tests/support/address_limit.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace test_memory {

#ifdef _WIN32
// No such limit here (kAddressLimitsWork): a limit is never set.
std::int64_t AddressSpaceInUse()
{
    return -1;
}

AddressSpaceLimit::AddressSpaceLimit(std::size_t, std::int64_t) {}

AddressSpaceLimit::~AddressSpaceLimit() = default;

void AddressSpaceLimit::Lift() {}
#else
std::int64_t AddressSpaceInUse()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[256];
    long long kib = -1;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "VmSize:", 7) == 0)
            kib = std::atoll(line + 7);
    std::fclose(status);
    return kib < 0 ? -1 : static_cast<std::int64_t>(kib) * 1024;
}

AddressSpaceLimit::AddressSpaceLimit(std::size_t block, std::int64_t margin)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return;
    // An unlimited value survives the cast to signed and back in Lift.
    oldSoft_ = static_cast<std::int64_t>(limit.rlim_cur);
    const std::int64_t inUse = AddressSpaceInUse();
    if (inUse < 0)
        return;
    held_.reserve(4096);  // no growth of its own while the limit holds
    limit.rlim_cur = static_cast<rlim_t>(inUse + margin);
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return;
    active_ = true;
    // The heap keeps freed pictures of earlier work; take every place where a
    // block still fits.
    while (held_.size() < held_.capacity()) {
        void* p = std::malloc(block);
        if (p == nullptr)
            break;
        held_.push_back(p);
    }
}

AddressSpaceLimit::~AddressSpaceLimit()
{
    Lift();
}

void AddressSpaceLimit::Lift()
{
    for (void* p : held_)
        std::free(p);
    held_.clear();
    if (!active_)
        return;
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = static_cast<rlim_t>(oldSoft_);
    setrlimit(RLIMIT_AS, &limit);
    active_ = false;
}

#endif

}  // namespace test_memory
