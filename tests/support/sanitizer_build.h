// Whether this test program is built with AddressSanitizer, whose allocator
// replaces the C library's and which reserves terabytes of address space:
// tests of the heap itself or of address-space limits cannot run there.
#pragma once

namespace test_build {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace test_build
