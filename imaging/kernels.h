// Window-free pixel kernels over plain row-major buffers. They know nothing of
// the toolkit; image_processor.cpp wraps them for wxImage.
//
// Every operation exists once per code path (plain C++, and AVX2 where the
// processor has it). The overloads without a path use the fastest path this
// processor runs; the others let tests and benchmarks pick one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kernels {

using u8 = std::uint8_t;

enum class Filter3x3 { LowPass, Enhance, Sobel, Median, Minimum, Maximum };

// The row operations one code path is made of. A filter row writes
// out[1 .. width - 2] from three gray rows; the caller owns the borders.
struct Path {
    using GrayRowFn = void (*)(const u8* rgb, u8* gray, std::size_t count);
    using ExpandRowFn = void (*)(const u8* gray, u8* rgb, std::size_t count);
    using FilterRowFn = void (*)(const u8* up, const u8* mid, const u8* down, u8* out, int width);
    using ThresholdRowFn = void (*)(const u8* gray, u8* out, std::size_t count, int level);
    using AddRowFn = void (*)(const u8* a, const u8* b, u8* out, std::size_t count);

    const char* name;
    GrayRowFn grayRow;      // (R + G + B) / 3 per pixel
    ExpandRowFn expandRow;  // gray byte to three equal bytes
    FilterRowFn lowPass, enhance, sobel, median, minimum, maximum;
    ThresholdRowFn threshold;  // below level -> 0, else 255; any int level
    AddRowFn addSaturate;      // min(a + b, 255)

    FilterRowFn RowOf(Filter3x3 filter) const;
};

const Path& PlainPath();
// Null when this build or this processor has no AVX2.
const Path* Avx2Path();
// AVX2 when available, else plain; chosen once.
const Path& ActivePath();

// ---- Fused operations: RGB in, gray RGB out, one pass, no full-size scratch.
// `out` holds 3 bytes per pixel and must not alias the input.

// 3 x 3 filter of the gray picture; border pixels keep their gray value.
void FilterRgb(const Path& path, Filter3x3 filter, const u8* rgb, u8* out, int width, int height);
// Interior gray values below `level` become 0, the others 255; border kept.
void ThresholdRgb(const Path& path, const u8* rgb, u8* out, int width, int height, int level);
// The gray picture of every pixel.
void GrayRgb(const Path& path, const u8* rgb, u8* out, std::size_t count);
// min(gray(a) + gray(b), 255) of every pixel.
void AddRgb(const Path& path, const u8* a, const u8* b, u8* out, std::size_t count);

inline void FilterRgb(Filter3x3 f, const u8* rgb, u8* out, int width, int height)
{
    FilterRgb(ActivePath(), f, rgb, out, width, height);
}
inline void ThresholdRgb(const u8* rgb, u8* out, int width, int height, int level)
{
    ThresholdRgb(ActivePath(), rgb, out, width, height, level);
}
inline void GrayRgb(const u8* rgb, u8* out, std::size_t count)
{
    GrayRgb(ActivePath(), rgb, out, count);
}
inline void AddRgb(const u8* a, const u8* b, u8* out, std::size_t count)
{
    AddRgb(ActivePath(), a, b, out, count);
}

// ---- Conversions between RGB and int buffers over `count` pixels.
void RgbToGrayInt(const u8* rgb, int* gray, std::size_t count);
void LowBytesToRgb(const int* values, u8* rgb, std::size_t count);
void AnglesToRgb(const int* angles, u8* rgb, std::size_t count);
void RgbToInvertedScaled(const u8* rgb, int* out, std::size_t count);

// ---- Gray planes (width * height bytes).
void RgbToGray(const u8* rgb, u8* gray, std::size_t count);
void GrayToRgb(const u8* gray, u8* rgb, std::size_t count);
// `out` must not alias `gray`. Border pixels are copied from `gray`.
void FilterGrayPlane(Filter3x3 filter, const u8* gray, u8* out, int width, int height);
// Interior pixels below `level` become 0, the others 255; border kept.
void ThresholdGrayPlane(const u8* gray, u8* out, int width, int height, int level);
// out = min(a + b, 255), element-wise.
void AddSaturate(const u8* a, const u8* b, u8* out, std::size_t count);

}  // namespace kernels
