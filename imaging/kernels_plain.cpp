// The plain path: straightforward per-pixel code that every processor runs and
// that the vector paths must match bit for bit.
#include <algorithm>
#include <cstdlib>

#include "imaging/kernel_rows.h"

namespace kernels::rows {
namespace {

// Hands op pointers to the same column of the three rows. The filters read one pixel to either
// side, so begin must be at least 1 and end at most width - 1.
template <class Op>
inline void ForRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end,
                     Op op)
{
    for (int x = begin; x < end; ++x)
        out[x] = op(up + x, mid + x, down + x);
}

// Bytes rather than ints: the vectoriser then sorts 16 pixels per SSE2 register.
inline void Sort2(u8& a, u8& b)
{
    // Both results need the old a, so the minimum is held back until b is written.
    const u8 lo = std::min(a, b);
    b = std::max(a, b);
    a = lo;
}

// Sorting network for the median of nine (Paeth / Devillard).
inline u8 Median9(u8 p0, u8 p1, u8 p2, u8 p3, u8 p4, u8 p5, u8 p6, u8 p7, u8 p8)
{
    // These nine exchanges sort each of the triples p0 to p2, p3 to p5 and p6 to p8 in ascending
    // order.
    Sort2(p1, p2);
    Sort2(p4, p5);
    Sort2(p7, p8);
    Sort2(p0, p1);
    Sort2(p3, p4);
    Sort2(p6, p7);
    Sort2(p1, p2);
    Sort2(p4, p5);
    Sort2(p7, p8);
    // The next seven exchanges leave the largest of the three minima in p6, the smallest of the
    // maxima in p2 and the median of the middle values in p4. The median of those three is the
    // median of all nine.
    Sort2(p0, p3);
    Sort2(p5, p8);
    Sort2(p4, p7);
    Sort2(p3, p6);
    Sort2(p1, p4);
    Sort2(p2, p5);
    Sort2(p4, p7);
    // Median of three, left in p4. With p4 = 7, p2 = 5 and p6 = 6, p4 becomes 5, then 6, and stays
    // 6.
    Sort2(p4, p2);
    Sort2(p6, p4);
    Sort2(p4, p2);
    return p4;
}

// The plain path's filter row: the range operation over every interior pixel.
template <void (*Range)(const u8*, const u8*, const u8*, u8*, int, int)>
void InteriorRow(const u8* up, const u8* mid, const u8* down, u8* out, int width)
{
    // The end is exclusive, so columns 1 to width - 2 are written and the caller fills the two
    // edge columns.
    Range(up, mid, down, out, 1, width - 1);
}

}  // namespace

// The sum is an int, at most 765, and the division rounds down: 10, 20, 31 gives 61 / 3 = 20.
void GrayPlain(const u8* rgb, u8* gray, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        gray[i] = static_cast<u8>((rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2]) / 3);
}

void ExpandPlain(const u8* gray, u8* rgb, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = gray[i];
}

// A pixel equal to level becomes 255. Each output depends on its own input alone, so out may be
// gray itself, as ThresholdRgb needs.
void ThresholdPlain(const u8* gray, u8* out, std::size_t count, int level)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<u8>(gray[i] < level ? 0 : 255);
}

// The bytes are added as ints, so 200 + 100 reaches min as 300 and is stored as 255.
void AddPlain(const u8* a, const u8* b, u8* out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<u8>(std::min(a[i] + b[i], 255));
}

void LowPassRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end)
{
    ForRange(up, mid, down, out, begin, end, [](const u8* u, const u8* m, const u8* d) {
        const int s = u[-1] + u[0] + u[1] + m[-1] + m[0] + m[1] + d[-1] + d[0] + d[1];
        return static_cast<u8>(s / 9);
    });
}

// A flat area keeps its value, since 5m - 4m = m. A pixel of 200 among neighbours of 100 gives
// 600, which is stored as 88.
void EnhanceRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end)
{
    ForRange(up, mid, down, out, begin, end, [](const u8* u, const u8* m, const u8* d) {
        // The magnitude is kept unclamped; only its low 8 bits show.
        return static_cast<u8>(std::abs(5 * m[0] - u[0] - m[-1] - m[1] - d[0]));
    });
}

// A magnitude above 255 becomes 64 instead of being clamped. A vertical edge from 0 to 50 gives
// 200 and is kept; one from 0 to 100 gives 400 and shows as 64.
void SobelRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end)
{
    ForRange(up, mid, down, out, begin, end, [](const u8* u, const u8* m, const u8* d) {
        const int gx = (u[1] + 2 * m[1] + d[1]) - (u[-1] + 2 * m[-1] + d[-1]);
        const int gy = (d[-1] + 2 * d[0] + d[1]) - (u[-1] + 2 * u[0] + u[1]);
        const int mag = std::abs(gx) + std::abs(gy);
        return static_cast<u8>(mag > 255 ? 64 : mag);
    });
}

void MedianRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end)
{
    ForRange(up, mid, down, out, begin, end, [](const u8* u, const u8* m, const u8* d) {
        return Median9(u[-1], u[0], u[1], m[-1], m[0], m[1], d[-1], d[0], d[1]);
    });
}

void MinimumRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end)
{
    ForRange(up, mid, down, out, begin, end, [](const u8* u, const u8* m, const u8* d) {
        return std::min({u[-1], u[0], u[1], m[-1], m[0], m[1], d[-1], d[0], d[1]});
    });
}

void MaximumRange(const u8* up, const u8* mid, const u8* down, u8* out, int begin, int end)
{
    ForRange(up, mid, down, out, begin, end, [](const u8* u, const u8* m, const u8* d) {
        return std::max({u[-1], u[0], u[1], m[-1], m[0], m[1], d[-1], d[0], d[1]});
    });
}

}  // namespace kernels::rows

namespace kernels {

const Path& PlainPath()
{
    using namespace rows;
    // The entries are matched to Path's fields by position. The six filter rows share one
    // signature, so swapping two would still compile but run the wrong filter.
    static const Path path{"plain",
                           GrayPlain,
                           ExpandPlain,
                           InteriorRow<LowPassRange>,
                           InteriorRow<EnhanceRange>,
                           InteriorRow<SobelRange>,
                           InteriorRow<MedianRange>,
                           InteriorRow<MinimumRange>,
                           InteriorRow<MaximumRange>,
                           ThresholdPlain,
                           AddPlain};
    return path;
}

}  // namespace kernels
