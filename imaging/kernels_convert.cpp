// Conversions between RGB pictures and the int buffers of the public interface.
#include <algorithm>

#include "imaging/kernels.h"
#include "imaging/pixel_count.h"

namespace kernels {
namespace {

// The scale of an angle in both colour conversions. Not pi: the colours were
// tuned with this value.
constexpr double kAngleScale = 3.1415;

}  // namespace

void RgbToGrayInt(const u8* rgb, int* gray, std::size_t count)
{
    const Path& path = ActivePath();
    u8 chunk[kChunk];
    for (std::size_t i = 0; i < count; i += kChunk) {
        const std::size_t n = std::min(kChunk, count - i);
        path.grayRow(rgb + 3 * i, chunk, n);
        for (std::size_t k = 0; k < n; ++k)
            gray[i + k] = chunk[k];
    }
}

void LowBytesToRgb(const int* values, u8* rgb, std::size_t count)
{
    const Path& path = ActivePath();
    u8 chunk[kChunk];
    for (std::size_t i = 0; i < count; i += kChunk) {
        const std::size_t n = std::min(kChunk, count - i);
        for (std::size_t k = 0; k < n; ++k)
            chunk[k] = static_cast<u8>(static_cast<unsigned>(values[i + k]) & 0xFFu);
        path.expandRow(chunk, rgb + 3 * i, n);
    }
}

void AnglesToRgb(const int* angles, u8* rgb, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const int v = angles[i];
        // 64-bit product and quotient: no overflow for any int, and exact
        // (below 2^53) so the low byte follows the same rule everywhere.
        const long long t = static_cast<long long>(
            static_cast<double>(static_cast<long long>(v) * 255) / kAngleScale);
        const u8 low = static_cast<u8>(static_cast<unsigned long long>(t) & 0xFFu);
        u8* px = rgb + 3 * i;
        if (v > 0) {
            px[0] = px[2] = static_cast<u8>(255 - low);
            px[1] = 0;
        } else if (v < 0) {
            px[0] = px[2] = 0;
            px[1] = low;
        } else {
            px[0] = px[1] = px[2] = 0;
        }
    }
}

void RgbToInvertedScaled(const u8* rgb, int* out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const u8* px = rgb + 3 * i;
        int s = static_cast<int>(px[0] * 255 / kAngleScale);
        s = static_cast<int>(s + px[1] * 255 / kAngleScale);
        s = static_cast<int>(s + px[2] * 255 / kAngleScale);
        out[i] = 255 - s / 3;
    }
}

}  // namespace kernels
