/*
 * Does the pixel arithmetic in plain C++, one pixel at a time: conversions between RGB, gray bytes
 * and ints, 3 x 3 filters, a threshold and a saturating sum. The filters and the threshold share
 * one loop that copies the border and then passes each interior pixel's surroundings to a small
 * lambda. Callers supply every buffer in its full size, and no state is kept.
 */
#include "kernels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kernels {
namespace {

// The scale of an angle in both colour conversions. Not pi: the colours were
// tuned with this value.
constexpr double kAngleScale = 3.1415;

// The division rounds down: (10, 20, 31) sums to 61 and gives 20. The largest sum, 765, gives 255,
// so the result fits a byte.
inline int grayOf(const u8* px) { return (px[0] + px[1] + px[2]) / 3; }

// Needs at least one row and one column; the callers' check for sizes below 3 sees to that.
void copyBorder(const u8* gray, u8* out, int width, int height) {
    const std::size_t w = static_cast<std::size_t>(width);
    std::memcpy(out, gray, w);
    std::memcpy(out + w * (height - 1), gray + w * (height - 1), w);
    for (int y = 1; y < height - 1; ++y) {
        out[w * y] = gray[w * y];
        out[w * y + w - 1] = gray[w * y + w - 1];
    }
}

// op gets pointers to the pixel's column in three rows and may read offsets -1 to 1, which stay
// inside the plane because x and y skip the border. out must not be gray, or row y would read an
// already filtered row y - 1.
template <class Op>
void forEachInterior(const u8* gray, u8* out, int width, int height, Op op) {
    copyBorder(gray, out, width, height);
    const std::size_t w = static_cast<std::size_t>(width);
    for (int y = 1; y < height - 1; ++y) {
        const u8* up = gray + w * (y - 1);
        const u8* mid = gray + w * y;
        const u8* down = gray + w * (y + 1);
        u8* dst = out + w * y;
        for (int x = 1; x < width - 1; ++x)
            dst[x] = op(up + x, mid + x, down + x);
    }
}

// Sorting network for the median of nine (Paeth / Devillard).
inline void sort2(int& a, int& b) {
    const int lo = std::min(a, b);
    b = std::max(a, b);
    a = lo;
}

// Only p4 is meant to be read at the end; the other values are not fully sorted. The exchanges
// depend on their order.
inline int median9(int p0, int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8) {
    // These three lines sort each triple: (9, 1, 5) becomes (9, 1, 5), (1, 9, 5), then (1, 5, 9).
    sort2(p1, p2); sort2(p4, p5); sort2(p7, p8);
    sort2(p0, p1); sort2(p3, p4); sort2(p6, p7);
    sort2(p1, p2); sort2(p4, p5); sort2(p7, p8);
    // Across the triples, p6 collects the largest low, p2 the smallest high and p4 the median of
    // the middles, which the first exchange after these two lines completes.
    sort2(p0, p3); sort2(p5, p8); sort2(p4, p7);
    sort2(p3, p6); sort2(p1, p4); sort2(p2, p5);
    sort2(p4, p7); sort2(p4, p2); sort2(p6, p4);
    sort2(p4, p2);
    return p4;
}

}  // namespace

void rgbToGray(const u8* rgb, u8* gray, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) gray[i] = static_cast<u8>(grayOf(rgb + 3 * i));
}

void rgbToGrayInt(const u8* rgb, int* gray, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) gray[i] = grayOf(rgb + 3 * i);
}

void grayToRgb(const u8* gray, u8* rgb, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = gray[i];
}

void lowBytesToRgb(const int* values, u8* rgb, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // Going through unsigned makes negative values wrap predictably: -3 gives 253, and 300
        // gives 44.
        const u8 v = static_cast<u8>(static_cast<unsigned>(values[i]) & 0xFFu);
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = v;
    }
}

void anglesToRgb(const int* angles, u8* rgb, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const int v = angles[i];
        // 64-bit product and quotient: no overflow for any int, and exact
        // (below 2^53) so the low byte follows the same rule everywhere.
        const long long t = static_cast<long long>(static_cast<double>(static_cast<long long>(v) * 255) / kAngleScale);
        const u8 low = static_cast<u8>(static_cast<unsigned long long>(t) & 0xFFu);
        u8* px = rgb + 3 * i;
        if (v > 0) {
            // Angle 1 gives 81, so 174 shows; angle 3 gives 243, so 12. At 4 the quotient 324
            // wraps to 68 and 187 shows.
            px[0] = px[2] = static_cast<u8>(255 - low);
            px[1] = 0;
        } else if (v < 0) {
            px[0] = px[2] = 0;
            // The quotient is negative here, and its low byte counts down from 256: angle -1 gives
            // -81, so green is 175.
            px[1] = low;
        } else {
            px[0] = px[1] = px[2] = 0;
        }
    }
}

void rgbToInvertedScaled(const u8* rgb, int* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const u8* px = rgb + 3 * i;
        // The sum is cut to an int after each channel, so white reaches 62094, where a single cut
        // at the end would give 62096. Results leave 0..255: black gives 255, white -20443.
        int s = static_cast<int>(px[0] * 255 / kAngleScale);
        s = static_cast<int>(s + px[1] * 255 / kAngleScale);
        s = static_cast<int>(s + px[2] * 255 / kAngleScale);
        out[i] = 255 - s / 3;
    }
}

void filter3x3(Filter3x3 filter, const u8* gray, u8* out, int width, int height) {
    // Such a plane is all border, so it is copied whole.
    if (width < 3 || height < 3) {
        std::memcpy(out, gray, static_cast<std::size_t>(width) * height);
        return;
    }
    switch (filter) {
    case Filter3x3::LowPass:
        forEachInterior(gray, out, width, height, [](const u8* u, const u8* m, const u8* d) {
            const int s = u[-1] + u[0] + u[1] + m[-1] + m[0] + m[1] + d[-1] + d[0] + d[1];
            return static_cast<u8>(s / 9);
        });
        break;
    case Filter3x3::Enhance:
        // A centre of 100 among neighbours of 50 gives 500 - 200 = 300, stored as 44.
        forEachInterior(gray, out, width, height, [](const u8* u, const u8* m, const u8* d) {
            // The magnitude is kept unclamped; only its low 8 bits show.
            return static_cast<u8>(std::abs(5 * m[0] - u[0] - m[-1] - m[1] - d[0]));
        });
        break;
    case Filter3x3::Sobel:
        forEachInterior(gray, out, width, height, [](const u8* u, const u8* m, const u8* d) {
            const int gx = (u[1] + 2 * m[1] + d[1]) - (u[-1] + 2 * m[-1] + d[-1]);
            const int gy = (d[-1] + 2 * d[0] + d[1]) - (u[-1] + 2 * u[0] + u[1]);
            const int mag = std::abs(gx) + std::abs(gy);
            // A magnitude of 255 stays, but 256 becomes 64, not 255. SobelRow in the AVX2 path
            // uses the same 64, so change both together.
            return static_cast<u8>(mag > 255 ? 64 : mag);
        });
        break;
    case Filter3x3::Median:
        forEachInterior(gray, out, width, height, [](const u8* u, const u8* m, const u8* d) {
            return static_cast<u8>(median9(u[-1], u[0], u[1], m[-1], m[0], m[1], d[-1], d[0], d[1]));
        });
        break;
    case Filter3x3::Minimum:
        forEachInterior(gray, out, width, height, [](const u8* u, const u8* m, const u8* d) {
            return std::min({u[-1], u[0], u[1], m[-1], m[0], m[1], d[-1], d[0], d[1]});
        });
        break;
    case Filter3x3::Maximum:
        forEachInterior(gray, out, width, height, [](const u8* u, const u8* m, const u8* d) {
            return std::max({u[-1], u[0], u[1], m[-1], m[0], m[1], d[-1], d[0], d[1]});
        });
        break;
    }
}

void threshold(const u8* gray, u8* out, int width, int height, int level) {
    if (width < 3 || height < 3) {
        std::memcpy(out, gray, static_cast<std::size_t>(width) * height);
        return;
    }
    // A level of 0 or less turns the whole interior to 255, and one above 255 turns it to 0.
    forEachInterior(gray, out, width, height, [level](const u8*, const u8* m, const u8*) {
        return static_cast<u8>(m[0] < level ? 0 : 255);
    });
}

void addSaturate(const u8* a, const u8* b, u8* out, std::size_t count) {
    // The bytes are added as ints, so 200 + 100 is 300 before the cap makes it 255.
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<u8>(std::min(a[i] + b[i], 255));
}

}  // namespace kernels
