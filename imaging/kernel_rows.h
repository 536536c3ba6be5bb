// Internal to the kernels: the plain row operations over a column range, which
// the vector paths reuse for the pixels left over after their last full vector.
#pragma once

#include <cstddef>

#include "imaging/kernels.h"

namespace kernels::rows {

void GrayPlain(const u8* rgb, u8* gray, std::size_t count);
void ExpandPlain(const u8* gray, u8* rgb, std::size_t count);
void ThresholdPlain(const u8* gray, u8* out, std::size_t count, int level);
void AddPlain(const u8* a, const u8* b, u8* out, std::size_t count);

// Write out[x] for x in [begin, end), 1 <= begin, end <= width - 1.
void LowPassRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end);
void EnhanceRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end);
void SobelRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end);
void MedianRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end);
void MinimumRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end);
void MaximumRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end);

// The AVX2 path. Call only after checking that the processor has AVX2; exists
// only in builds with WORKBENCH_HAVE_AVX2.
const Path* Avx2Rows();

}  // namespace kernels::rows
