// Internal to the kernels: the plain row operations over a column range, which
// the vector paths reuse for the pixels left over after their last full vector.
#pragma once

#include <cstddef>

#include "kernels.h"

namespace kernels::rows {

void grayPlain(const u8* rgb, u8* gray, std::size_t count);
void expandPlain(const u8* gray, u8* rgb, std::size_t count);
void thresholdPlain(const u8* gray, u8* out, std::size_t count, int level);
void addPlain(const u8* a, const u8* b, u8* out, std::size_t count);

// Write out[x] for x in [begin, end), 1 <= begin, end <= width - 1.
void lowPassRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end);
void enhanceRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end);
void sobelRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end);
void medianRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end);
void minimumRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end);
void maximumRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end);

// The AVX2 path. Call only after checking that the processor has AVX2; exists
// only in builds with WORKBENCH_HAVE_AVX2.
const Path* avx2Rows();

}  // namespace kernels::rows
