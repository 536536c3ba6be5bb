#include "memory/memory_budget.h"

#include <algorithm>
#include <limits>

namespace memory_budget {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// a * b, or kMax where it would not fit (negative sizes count as empty).
std::int64_t Times(std::int64_t a, std::int64_t b)
{
    if (a <= 0 || b <= 0)
        return 0;
    return a > kMax / b ? kMax : a * b;
}

std::int64_t Plus(std::int64_t a, std::int64_t b)
{
    return a > kMax - b ? kMax : a + b;
}

// Bytes for per-pixel bytes of every pixel of w x h, in eighths of a byte so
// that bit sets count exactly (rounded up).
std::int64_t PerPixelEighths(std::int64_t width, std::int64_t height, std::int64_t eighths)
{
    const std::int64_t bits = Times(Times(width, height), eighths);
    return bits == kMax ? kMax : (bits + 7) / 8;
}

std::int64_t PerPixel(std::int64_t width, std::int64_t height, std::int64_t bytes)
{
    return Times(Times(width, height), bytes);
}

constexpr std::int64_t kRgb = 3;
constexpr std::int64_t kInt = sizeof(int);

}  // namespace

std::int64_t OpenBytes(std::int64_t width, std::int64_t height, bool turned, std::int64_t frames,
                       std::int64_t framePixels)
{
    // A frame's palette and the reader's record of it.
    constexpr std::int64_t kGifFrameBytes = 768 + 256;
    const std::int64_t reading =
        PerPixel(width, height, kRgb + 1 + 4) + framePixels + frames * kGifFrameBytes;
    if (!turned)
        return reading;
    // The turn starts once the reader has freed its buffer: the decoded
    // picture and the upright one, each RGB and alpha, are held together.
    return std::max(reading, PerPixel(width, height, 2 * (kRgb + 1)));
}

std::int64_t RepaintBytes(std::int64_t width, std::int64_t height)
{
    return PerPixel(width, height, kRgb + 4 + 4);
}

std::int64_t FilterBytes(std::int64_t width, std::int64_t height)
{
    return PerPixel(width, height, kRgb);
}

std::int64_t AddBytes(std::int64_t width, std::int64_t height, std::int64_t qWidth,
                      std::int64_t qHeight)
{
    const std::int64_t result = PerPixel(width, height, kRgb);
    if (width == qWidth && height == qHeight)
        return result;
    // Two gray planes of the result's size and one of the added image's.
    return Plus(Plus(result, PerPixel(width, height, 2)), PerPixel(qWidth, qHeight, 1));
}

std::int64_t GrayConversionBytes(std::int64_t width, std::int64_t height)
{
    return PerPixel(width, height, kInt + kRgb);
}

std::int64_t ThresholdPreviewBytes(std::int64_t width, std::int64_t height)
{
    return PerPixel(width, height, kRgb);
}

std::int64_t EdgeTracerBytes(std::int64_t width, std::int64_t height)
{
    return PerPixel(width, height, 3 * kInt + 4 * kRgb);
}

std::int64_t EdgeFollowerBytes(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // A path entry is two ints in the walk and a wxPoint in the overlay.
    const std::int64_t edge = Times(Plus(width, height), 2);
    const std::int64_t path = Times(edge, 4 * kInt);
    return Plus(Plus(PerPixel(width, height, kInt), PerPixelEighths(width, height, 1)), path);
}

bool Fits(std::int64_t needed, std::int64_t freeBytes)
{
    if (freeBytes < 0)
        return true;
    return needed <= freeBytes - kHeadroomBytes;
}

}  // namespace memory_budget
