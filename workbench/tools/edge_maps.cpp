#include "workbench/tools/edge_maps.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace edge_maps {

namespace {

// trunc(atan(q)) and trunc(pi/2 - atan(q)) only change where the integer
// quotient q crosses 1 or 8 in size (atan(7) + pi/2 < 3 < atan(8) + pi/2), so
// the angle is classified by comparisons instead of a division and an atan
// per pixel, without branches so that the row loop vectorises. The tests
// check it against the plain formula exhaustively. Int must hold 8 * |ey|.
template <class Int>
inline int AngleClass(Int ex, Int ey)
{
    const Int ay = ey < 0 ? -ey : ey;
    const Int ax = -ex;                                 // used only when ex <= 0
    const int east = (ey >= 2 * ex) - (ey <= -2 * ex);  // |ey / ex| >= 2 gives +-1
    const int size = 1 + (ax >= ay) + (ax >= 8 * ay);
    const int other = ey > 0 ? size : (ey < 0 ? -size : 0);
    return ex > 0 ? east : other;
}

// trunc(sqrt(s)) limited to 255. Below 255 * 255 the float root never rounds
// up to the next whole number (the gap to it is over 100 float steps), so a
// float root is exact here and lets the row loop vectorise.
inline int StrengthOf(int squares)
{
    const float limited = static_cast<float>(squares < 255 * 255 ? squares : 255 * 255);
    return static_cast<int>(std::sqrt(limited));
}

}  // namespace

int AngleMapValue(int valueEx, int valueEy)
{
    return AngleClass<std::int64_t>(valueEx, valueEy);
}

void ComputeEdgeMaps(const int* gray, int width, int height, int* strength, int* angle)
{
    if (width <= 0 || height <= 0)
        return;
    const std::size_t w = static_cast<std::size_t>(width);
    auto copyBorderPixel = [&](std::size_t i) {
        strength[i] = gray[i];
        angle[i] = 0;
    };
    for (int y = 0; y < height; ++y) {
        const std::size_t rowStart = static_cast<std::size_t>(y) * w;
        if (y == 0 || y == height - 1 || width < 3) {
            for (std::size_t i = rowStart; i < rowStart + w; ++i)
                copyBorderPixel(i);
            continue;
        }
        const int* above = gray + rowStart - w;
        const int* row = gray + rowStart;
        const int* below = gray + rowStart + w;
        copyBorderPixel(rowStart);
        for (int x = 1; x < width - 1; ++x) {
            const int gx = (above[x + 1] + 2 * row[x + 1] + below[x + 1]) -
                           (above[x - 1] + 2 * row[x - 1] + below[x - 1]);
            const int gy = (below[x - 1] + 2 * below[x] + below[x + 1]) -
                           (above[x - 1] + 2 * above[x] + above[x + 1]);
            strength[rowStart + x] = StrengthOf(gx * gx + gy * gy);
            angle[rowStart + x] = AngleClass<int>(gy, -gx);  // |gx|, |gy| <= 1020
        }
        copyBorderPixel(rowStart + w - 1);
    }
}

}  // namespace edge_maps
