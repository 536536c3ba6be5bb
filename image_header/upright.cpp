#include "image_header/upright.h"

#include <algorithm>
#include <cstring>

namespace image_header {
namespace {

// The stored pixel shown at upright (x, y) is start + x * stepX + y * stepY,
// counted in pixels of the stored picture: every turn is such a walk.
struct Walk {
    std::int64_t start, stepX, stepY;
};

Walk WalkOf(Orientation orientation, std::int64_t w, std::int64_t h)
{
    const std::int64_t last = (h - 1) * w;  // the last row's first pixel
    switch (orientation) {
    case Orientation::MirroredHorizontally: return {w - 1, -1, w};
    case Orientation::Rotated180: return {last + w - 1, -1, -w};
    case Orientation::MirroredVertically: return {last, 1, -w};
    case Orientation::Transposed: return {0, w, 1};
    case Orientation::Rotated90Clockwise: return {last, -w, 1};
    case Orientation::Transverse: return {last + w - 1, -w, -1};
    case Orientation::Rotated90CounterClockwise: return {w - 1, w, -1};
    case Orientation::None:
    case Orientation::AsStored: break;
    }
    return {0, 1, w};
}

// In tiles, so that the turns that swap sides read the stored rows a cache
// line at a time instead of one pixel a row.
template <int kChannels>
void Copy(const Walk& walk, const unsigned char* stored, std::int64_t uprightWidth,
          std::int64_t uprightHeight, int channels, unsigned char* upright)
{
    constexpr std::int64_t kTile = 64;
    const std::int64_t n = kChannels > 0 ? kChannels : channels;
    for (std::int64_t ty = 0; ty < uprightHeight; ty += kTile) {
        const std::int64_t yEnd = std::min(ty + kTile, uprightHeight);
        for (std::int64_t tx = 0; tx < uprightWidth; tx += kTile) {
            const std::int64_t xEnd = std::min(tx + kTile, uprightWidth);
            for (std::int64_t y = ty; y < yEnd; ++y) {
                std::int64_t from = walk.start + tx * walk.stepX + y * walk.stepY;
                unsigned char* to = upright + (y * uprightWidth + tx) * n;
                for (std::int64_t x = tx; x < xEnd; ++x, from += walk.stepX, to += n)
                    std::memcpy(to, stored + from * n, static_cast<std::size_t>(n));
            }
        }
    }
}

}  // namespace

bool NeedsTurning(Orientation orientation)
{
    return orientation != Orientation::None && orientation != Orientation::AsStored;
}

bool SwapsSides(Orientation orientation)
{
    return static_cast<int>(orientation) >= static_cast<int>(Orientation::Transposed);
}

void UprightSize(Orientation orientation, std::int64_t width, std::int64_t height,
                 std::int64_t& uprightWidth, std::int64_t& uprightHeight)
{
    const bool swap = SwapsSides(orientation);
    uprightWidth = swap ? height : width;
    uprightHeight = swap ? width : height;
}

void TurnPixels(Orientation orientation, const unsigned char* stored, int width, int height,
                int channels, unsigned char* upright)
{
    if (width <= 0 || height <= 0 || channels <= 0)
        return;
    std::int64_t w, h;
    UprightSize(orientation, width, height, w, h);
    const Walk walk = WalkOf(orientation, width, height);
    switch (channels) {
    case 1: Copy<1>(walk, stored, w, h, channels, upright); break;
    case 3: Copy<3>(walk, stored, w, h, channels, upright); break;
    default: Copy<0>(walk, stored, w, h, channels, upright); break;
    }
}

Orientation LeftAfterTiffReader(Orientation orientation)
{
    // The reader's flips of 5..8 are those of 1..4; what the flip and the
    // tag's turn differ by is a transposition about one diagonal or the other.
    switch (orientation) {
    case Orientation::Transposed:
    case Orientation::Transverse: return Orientation::Transposed;
    case Orientation::Rotated90Clockwise:
    case Orientation::Rotated90CounterClockwise: return Orientation::Transverse;
    default: return Orientation::None;
    }
}

}  // namespace image_header
