// Window-free pixel kernels over plain row-major buffers. They know nothing of
// the toolkit; image_processor.cpp wraps them for wxImage.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kernels {

using u8 = std::uint8_t;

// Colour conversions over `count` pixels; rgb holds 3 bytes per pixel.
void rgbToGray(const u8* rgb, u8* gray, std::size_t count);
void rgbToGrayInt(const u8* rgb, int* gray, std::size_t count);
void grayToRgb(const u8* gray, u8* rgb, std::size_t count);
void lowBytesToRgb(const int* values, u8* rgb, std::size_t count);
void anglesToRgb(const int* angles, u8* rgb, std::size_t count);
void rgbToInvertedScaled(const u8* rgb, int* out, std::size_t count);

// 3 x 3 filters on a gray plane of width * height bytes. `out` must not alias
// `gray`. Border pixels are copied from `gray`.
enum class Filter3x3 { LowPass, Enhance, Sobel, Median, Minimum, Maximum };
void filter3x3(Filter3x3 filter, const u8* gray, u8* out, int width, int height);

// Interior pixels below `level` become 0, the others 255; border kept.
void threshold(const u8* gray, u8* out, int width, int height, int level);

// out = min(a + b, 255), element-wise.
void addSaturate(const u8* a, const u8* b, u8* out, std::size_t count);

}  // namespace kernels
