#include "edge_maps.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace edge_maps {

namespace {

// trunc(atan(q)) and trunc(PI/2 - atan(q)) only change where the integer
// quotient q crosses 1 or 8 in size (atan(7) + PI/2 < 3 < atan(8) + PI/2), so
// the angle is classified by comparisons instead of a division and an atan
// per pixel. The tests check this against the plain formula exhaustively.
inline int angleClass(std::int64_t ex, std::int64_t ey) {
    if (ex > 0) {
        // |ey / ex| >= 2 gives +-1, anything smaller 0.
        if (ey >= 2 * ex) return 1;
        if (ey <= -2 * ex) return -1;
        return 0;
    }
    if (ey == 0) return 0;
    const std::int64_t ax = -ex;                   // ex <= 0
    const std::int64_t ay = ey > 0 ? ey : -ey;
    const int size = ax >= 8 * ay ? 3 : (ax >= ay ? 2 : 1);
    return ey > 0 ? size : -size;
}

inline int strengthOf(int gx, int gy) {
    const std::int64_t squares = std::int64_t{gx} * gx + std::int64_t{gy} * gy;
    if (squares >= 255 * 255) return 255;
    return static_cast<int>(std::sqrt(static_cast<double>(squares)));
}

}  // namespace

int angleMapValue(int valueEx, int valueEy) { return angleClass(valueEx, valueEy); }

void computeEdgeMaps(const int* gray, int width, int height, int* strength, int* angle) {
    if (width <= 0 || height <= 0) return;
    const std::size_t w = static_cast<std::size_t>(width);
    auto copyBorderPixel = [&](std::size_t i) {
        strength[i] = gray[i];
        angle[i] = 0;
    };
    for (int y = 0; y < height; ++y) {
        const std::size_t rowStart = static_cast<std::size_t>(y) * w;
        if (y == 0 || y == height - 1 || width < 3) {
            for (std::size_t i = rowStart; i < rowStart + w; ++i) copyBorderPixel(i);
            continue;
        }
        const int* above = gray + rowStart - w;
        const int* row = gray + rowStart;
        const int* below = gray + rowStart + w;
        copyBorderPixel(rowStart);
        for (int x = 1; x < width - 1; ++x) {
            const int gx = (above[x + 1] + 2 * row[x + 1] + below[x + 1]) - (above[x - 1] + 2 * row[x - 1] + below[x - 1]);
            const int gy = (below[x - 1] + 2 * below[x] + below[x + 1]) - (above[x - 1] + 2 * above[x] + above[x + 1]);
            strength[rowStart + x] = strengthOf(gx, gy);
            angle[rowStart + x] = angleClass(gy, -gx);
        }
        copyBorderPixel(rowStart + w - 1);
    }
}

}  // namespace edge_maps
