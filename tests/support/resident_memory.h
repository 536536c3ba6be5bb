// The test program's resident memory, for tests of what the heap keeps.
#pragma once

#include <unistd.h>

#include <cstdio>

namespace test_memory {

// Bytes of the process's memory resident now (/proc/self/statm); -1 if unread.
inline long ResidentBytes()
{
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return -1;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

}  // namespace test_memory
