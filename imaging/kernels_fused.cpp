// The one-pass drivers shared by every path: each output row is made from at
// most three gray rows converted on the fly, so a filter reads its RGB input
// once, writes its RGB output once, and its scratch stays in the L1 cache.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/kernel_rows.h"
#include "imaging/pixel_count.h"

namespace kernels {

// The switch has no default: a value outside the six cases gets null. FilterRgb and
// FilterGrayPlane call the result without testing it, so a new filter needs its case here before
// they can use it.
Path::FilterRowFn Path::RowOf(Filter3x3 filter) const
{
    switch (filter) {
    case Filter3x3::LowPass: return lowPass;
    case Filter3x3::Enhance: return enhance;
    case Filter3x3::Sobel: return sobel;
    case Filter3x3::Median: return median;
    case Filter3x3::Minimum: return minimum;
    case Filter3x3::Maximum: return maximum;
    }
    return nullptr;
}

// Null means that the AVX2 path is not built in or that the processor lacks AVX2; ActivePath then
// falls back to PlainPath.
const Path* Avx2Path()
{
#ifdef WORKBENCH_HAVE_AVX2
    // Checked here, in code built for every x86-64, never inside the AVX2 unit.
    static const Path* const path = __builtin_cpu_supports("avx2") ? rows::Avx2Rows() : nullptr;
    return path;
#else
    return nullptr;
#endif
}

const Path& ActivePath()
{
    // The choice is made on the first call and kept, so every later call works with the same path.
    static const Path& path = Avx2Path() ? *Avx2Path() : PlainPath();
    return path;
}

// Keeps a sliding window of three gray rows and a result row in one buffer. Each input row is
// converted before the output row at the same place is written, so out may be the same buffer as
// rgb.
void FilterRgb(const Path& path, Filter3x3 filter, const u8* rgb, u8* out, int width, int height)
{
    // Without an interior pixel there is nothing to filter, so the whole picture just turns gray.
    if (width < 3 || height < 3) {
        GrayRgb(path, rgb, out, PixelCount(width, height));
        return;
    }
    const Path::FilterRowFn row = path.RowOf(filter);
    const std::size_t w = static_cast<std::size_t>(width);
    std::vector<u8> scratch(4 * w);
    u8* up = scratch.data();
    u8* mid = up + w;
    u8* down = mid + w;
    u8* result = down + w;

    path.grayRow(rgb, up, w);
    path.grayRow(rgb + 3 * w, mid, w);
    path.expandRow(up, out, w);
    // With height 4, y = 1 converts row 2 and y = 2 converts row 3; the first and last rows are
    // never filtered.
    for (int y = 1; y < height - 1; ++y) {
        path.grayRow(rgb + 3 * w * (y + 1), down, w);
        row(up, mid, down, result, width);
        // The plain row functions leave the first and last columns unwritten, so these take the
        // unfiltered gray value.
        result[0] = mid[0];
        result[w - 1] = mid[w - 1];
        path.expandRow(result, out + 3 * w * y, w);
        // Only the pointers rotate: the oldest row's memory takes the next conversion, and each
        // input row is converted once.
        u8* oldUp = up;
        up = mid;
        mid = down;
        down = oldUp;
    }
    // The last rotation left row height - 1 in mid.
    path.expandRow(mid, out + 3 * w * (height - 1), w);
}

void ThresholdRgb(const Path& path, const u8* rgb, u8* out, int width, int height, int level)
{
    if (width < 3 || height < 3) {
        GrayRgb(path, rgb, out, PixelCount(width, height));
        return;
    }
    const std::size_t w = static_cast<std::size_t>(width);
    std::vector<u8> gray(w);
    const std::size_t rowBytes = 3 * w;
    for (int y = 0; y < height; ++y) {
        path.grayRow(rgb + rowBytes * y, gray.data(), w);
        // The one-pixel border stays gray, as in FilterRgb. The size check above keeps w - 2 at 1
        // or more.
        if (y > 0 && y < height - 1)
            path.threshold(gray.data() + 1, gray.data() + 1, w - 2, level);
        path.expandRow(gray.data(), out + rowBytes * y, w);
    }
}

void GrayRgb(const Path& path, const u8* rgb, u8* out, std::size_t count)
{
    u8 gray[kChunk];
    for (std::size_t i = 0; i < count; i += kChunk) {
        // The last chunk may be shorter: 5000 pixels run as 4096 and then 904.
        const std::size_t n = std::min(kChunk, count - i);
        path.grayRow(rgb + 3 * i, gray, n);
        path.expandRow(gray, out + 3 * i, n);
    }
}

void AddRgb(const Path& path, const u8* a, const u8* b, u8* out, std::size_t count)
{
    u8 grayA[kChunk], grayB[kChunk];
    for (std::size_t i = 0; i < count; i += kChunk) {
        const std::size_t n = std::min(kChunk, count - i);
        path.grayRow(a + 3 * i, grayA, n);
        path.grayRow(b + 3 * i, grayB, n);
        // The sum overwrites grayA, so an addSaturate function must allow its output to be its
        // first input.
        path.addSaturate(grayA, grayB, grayA, n);
        path.expandRow(grayA, out + 3 * i, n);
    }
}

// ---- Gray planes.

void RgbToGray(const u8* rgb, u8* gray, std::size_t count)
{
    ActivePath().grayRow(rgb, gray, count);
}

void GrayToRgb(const u8* gray, u8* rgb, std::size_t count)
{
    ActivePath().expandRow(gray, rgb, count);
}

// Reads its neighbours straight from the plane, without scratch rows. Unlike in FilterRgb, out
// must not overlap gray: row y + 1 still needs the unfiltered row y.
void FilterGrayPlane(Filter3x3 filter, const u8* gray, u8* out, int width, int height)
{
    if (width < 3 || height < 3) {
        std::memcpy(out, gray, PixelCount(width, height));
        return;
    }
    const Path::FilterRowFn row = ActivePath().RowOf(filter);
    const std::size_t w = static_cast<std::size_t>(width);
    std::memcpy(out, gray, w);
    for (int y = 1; y < height - 1; ++y) {
        const u8* mid = gray + w * y;
        u8* dst = out + w * y;
        row(mid - w, mid, mid + w, dst, width);
        dst[0] = mid[0];
        dst[w - 1] = mid[w - 1];
    }
    std::memcpy(out + w * (height - 1), gray + w * (height - 1), w);
}

void ThresholdGrayPlane(const u8* gray, u8* out, int width, int height, int level)
{
    if (width < 3 || height < 3) {
        std::memcpy(out, gray, PixelCount(width, height));
        return;
    }
    const std::size_t w = static_cast<std::size_t>(width);
    std::memcpy(out, gray, w);
    for (int y = 1; y < height - 1; ++y) {
        const u8* src = gray + w * y;
        u8* dst = out + w * y;
        dst[0] = src[0];
        ActivePath().threshold(src + 1, dst + 1, w - 2, level);
        dst[w - 1] = src[w - 1];
    }
    std::memcpy(out + w * (height - 1), gray + w * (height - 1), w);
}

void AddSaturate(const u8* a, const u8* b, u8* out, std::size_t count)
{
    ActivePath().addSaturate(a, b, out, count);
}

}  // namespace kernels
