// What a piece of work takes from the heap, for tests that hold it against an
// estimate. The program that links allocation_count.cpp has its own malloc,
// free and the rest, which hand every call on to the C library: its own code
// and every library it loads (operator new, the toolkit, the image readers)
// allocate through them. AddressSanitizer brings its own allocator, so its
// builds count nothing (kCounts).
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/sanitizer_build.h"

namespace allocation_count {

constexpr bool kCounts = !test_build::kAddressSanitizer;

struct Figures {
    std::int64_t peak = 0;   // most bytes held at once beyond what was held before
    std::int64_t total = 0;  // bytes asked for, every block of the work added up
    std::string large;       // the sizes asked for of 4 KiB or more, in order
};

// One thread only, and not nested.
void Start();
Figures Stop();

template <class Work>
Figures Measure(Work&& work)
{
    Start();
    work();
    return Stop();
}

}  // namespace allocation_count
