// The AVX2 path: 32 pixels per step on 8-bit rows, 16-bit lanes where sums
// need them. This file alone is compiled with -mavx2 and is entered only after
// a processor check. Nothing here calls inline code shared with other files
// (standard templates, header helpers): a copy of it compiled here with AVX2
// could be picked by the linker for the whole program.
#include <immintrin.h>

#include "imaging/kernel_rows.h"

namespace kernels::rows {
namespace {

// floor(s / 3) == (s * 21846) >> 16 for every s in 0..765, and
// floor(s / 9) == (s * 7282) >> 16 for every s in 0..2295: the rounding error
// s * 2 / (3 * 65536), resp. s * 2 / (9 * 65536), stays below 1/3, resp. 1/9.
constexpr short kDivideBy3 = 21846;
constexpr short kDivideBy9 = 7282;

// Byte shuffles. pad[0] spreads pixels 0..3 of 16 loaded bytes to one 32-bit
// lane each, with a zero fourth byte, in both 128-bit lanes; pad[1] does the
// same in the high lane for pixels starting at byte 4 (the last four pixels of
// a step, loaded so that no byte past the step is read). spread[k] makes the
// k-th 16 bytes of 48 from 16 gray bytes, in both lanes.
struct ShuffleTables {
    alignas(32) u8 pad[2][32];
    alignas(32) u8 spread[3][32];
    constexpr ShuffleTables() : pad{}, spread{}
    {
        for (int lane = 0; lane < 2; ++lane)
            for (int j = 0; j < 16; ++j) {
                const u8 first = (j % 4 == 3) ? 0x80 : static_cast<u8>(3 * (j / 4) + j % 4);
                pad[0][16 * lane + j] = first;
                pad[1][16 * lane + j] =
                    (lane == 1 && first != 0x80) ? static_cast<u8>(first + 4) : first;
            }
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 16; ++j)
                spread[k][j] = spread[k][j + 16] = static_cast<u8>((16 * k + j) / 3);
    }
};
constexpr ShuffleTables kTables{};

inline __m256i Load(const u8* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline __m256i LoadTable(const u8* p)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}
inline void Store(u8* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
inline __m128i Load128(const u8* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
// Two 16-byte pieces, one per lane.
inline __m256i LoadPair(const u8* low, const u8* high)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Load128(low)), Load128(high), 1);
}
// 16 pixels as 16-bit values.
inline __m256i Widen(const u8* p)
{
    return _mm256_cvtepu8_epi16(Load128(p));
}
// 2 x 16 values in 0..255 back to 32 bytes in pixel order.
inline __m256i Narrow(__m256i first, __m256i second)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
}

void GrayRow(const u8* rgb, u8* gray, std::size_t count)
{
    const __m256i div3 = _mm256_set1_epi16(kDivideBy3);
    const __m256i ones8 = _mm256_set1_epi8(1);
    const __m256i ones16 = _mm256_set1_epi16(1);
    const __m256i pad = LoadTable(kTables.pad[0]);
    const __m256i padLast = LoadTable(kTables.pad[1]);
    const __m256i pixelOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    // R + G + B of 8 pixels as 32-bit sums: pixels 0..3 from `low`, 4..7 from `high`.
    auto sums = [&](const u8* low, const u8* high, __m256i shuffle) {
        const __m256i bytes = _mm256_shuffle_epi8(LoadPair(low, high), shuffle);
        return _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, ones8), ones16);
    };
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const u8* p = rgb + 3 * i;
        const __m256i s0 = sums(p, p + 12, pad);
        const __m256i s1 = sums(p + 24, p + 36, pad);
        const __m256i s2 = sums(p + 48, p + 60, pad);
        const __m256i s3 = sums(p + 72, p + 80, padLast);
        // Sums <= 765 pack to 16 bits unchanged; the dword order is fixed last.
        const __m256i q01 = _mm256_mulhi_epu16(_mm256_packs_epi32(s0, s1), div3);
        const __m256i q23 = _mm256_mulhi_epu16(_mm256_packs_epi32(s2, s3), div3);
        Store(gray + i, _mm256_permutevar8x32_epi32(_mm256_packus_epi16(q01, q23), pixelOrder));
    }
    GrayPlain(rgb + 3 * i, gray + i, count - i);
}

void ExpandRow(const u8* gray, u8* rgb, std::size_t count)
{
    const __m256i spread0 = LoadTable(kTables.spread[0]);
    const __m256i spread1 = LoadTable(kTables.spread[1]);
    const __m256i spread2 = LoadTable(kTables.spread[2]);
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i g = Load(gray + i);
        // a = [bytes 0..15 of pixels 0..15 | same of pixels 16..31], b and c the next 16 bytes.
        const __m256i a = _mm256_shuffle_epi8(g, spread0);
        const __m256i b = _mm256_shuffle_epi8(g, spread1);
        const __m256i c = _mm256_shuffle_epi8(g, spread2);
        u8* out = rgb + 3 * i;
        Store(out, _mm256_permute2x128_si256(a, b, 0x20));
        Store(out + 32, _mm256_permute2x128_si256(c, a, 0x30));
        Store(out + 64, _mm256_permute2x128_si256(b, c, 0x31));
    }
    ExpandPlain(gray + i, rgb + 3 * i, count - i);
}

// Runs `step` (32 outputs from x on) while its reads stay inside the row,
// then the plain `tail` for the rest.
template <class Step, class Tail>
inline void FilterRow(const u8* up, const u8* mid, const u8* down, u8* out, int width, Step step,
                      Tail tail)
{
    int x = 1;
    for (; x + 33 <= width; x += 32)
        step(x);
    tail(up, mid, down, out, x, width - 1);
}

void LowPassRow(const u8* up, const u8* mid, const u8* down, u8* out, int width)
{
    const __m256i div9 = _mm256_set1_epi16(kDivideBy9);
    auto mean16 = [&](int x) {
        const __m256i s = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_add_epi16(Widen(up + x - 1), Widen(up + x)),
                             _mm256_add_epi16(Widen(up + x + 1), Widen(mid + x - 1))),
            _mm256_add_epi16(
                _mm256_add_epi16(Widen(mid + x), Widen(mid + x + 1)),
                _mm256_add_epi16(_mm256_add_epi16(Widen(down + x - 1), Widen(down + x)),
                                 Widen(down + x + 1))));
        return _mm256_mulhi_epu16(s, div9);
    };
    FilterRow(
        up, mid, down, out, width,
        [&](int x) { Store(out + x, Narrow(mean16(x), mean16(x + 16))); }, LowPassRange);
}

void EnhanceRow(const u8* up, const u8* mid, const u8* down, u8* out, int width)
{
    const __m256i lowByte = _mm256_set1_epi16(0xFF);
    auto enhance16 = [&](int x) {
        const __m256i m = Widen(mid + x);
        const __m256i around =
            _mm256_add_epi16(_mm256_add_epi16(Widen(up + x), Widen(down + x)),
                             _mm256_add_epi16(Widen(mid + x - 1), Widen(mid + x + 1)));
        // 5M - (U + L + R + D) lies in -1020..1275: exact in 16 bits, no saturation.
        const __m256i lap = _mm256_sub_epi16(_mm256_add_epi16(_mm256_slli_epi16(m, 2), m), around);
        return _mm256_and_si256(_mm256_abs_epi16(lap), lowByte);
    };
    FilterRow(
        up, mid, down, out, width,
        [&](int x) { Store(out + x, Narrow(enhance16(x), enhance16(x + 16))); }, EnhanceRange);
}

void SobelRow(const u8* up, const u8* mid, const u8* down, u8* out, int width)
{
    const __m256i limit = _mm256_set1_epi16(255);
    const __m256i overflow = _mm256_set1_epi16(64);
    auto sobel16 = [&](int x) {
        const __m256i ul = Widen(up + x - 1), u = Widen(up + x), ur = Widen(up + x + 1);
        const __m256i l = Widen(mid + x - 1), r = Widen(mid + x + 1);
        const __m256i dl = Widen(down + x - 1), d = Widen(down + x), dr = Widen(down + x + 1);
        const __m256i gx =
            _mm256_sub_epi16(_mm256_add_epi16(_mm256_add_epi16(ur, dr), _mm256_slli_epi16(r, 1)),
                             _mm256_add_epi16(_mm256_add_epi16(ul, dl), _mm256_slli_epi16(l, 1)));
        const __m256i gy =
            _mm256_sub_epi16(_mm256_add_epi16(_mm256_add_epi16(dl, dr), _mm256_slli_epi16(d, 1)),
                             _mm256_add_epi16(_mm256_add_epi16(ul, ur), _mm256_slli_epi16(u, 1)));
        // |Gx| + |Gy| <= 2040 fits 16 bits.
        const __m256i mag = _mm256_add_epi16(_mm256_abs_epi16(gx), _mm256_abs_epi16(gy));
        return _mm256_blendv_epi8(mag, overflow, _mm256_cmpgt_epi16(mag, limit));
    };
    FilterRow(
        up, mid, down, out, width,
        [&](int x) { Store(out + x, Narrow(sobel16(x), sobel16(x + 16))); }, SobelRange);
}

inline void Sort2(__m256i& a, __m256i& b)
{
    const __m256i lo = _mm256_min_epu8(a, b);
    b = _mm256_max_epu8(a, b);
    a = lo;
}

inline __m256i Median3(__m256i a, __m256i b, __m256i c)
{
    return _mm256_max_epu8(_mm256_min_epu8(a, b), _mm256_min_epu8(_mm256_max_epu8(a, b), c));
}

void MedianRow(const u8* up, const u8* mid, const u8* down, u8* out, int width)
{
    FilterRow(
        up, mid, down, out, width,
        [&](int x) {
            // Sort each column of three; the median of nine is then the median of
            // the largest low, the median middle and the smallest high.
            __m256i lo[3], md[3], hi[3];
            for (int k = 0; k < 3; ++k) {
                const int at = x - 1 + k;
                lo[k] = Load(up + at);
                md[k] = Load(mid + at);
                hi[k] = Load(down + at);
                Sort2(lo[k], md[k]);
                Sort2(md[k], hi[k]);
                Sort2(lo[k], md[k]);
            }
            const __m256i maxLow = _mm256_max_epu8(_mm256_max_epu8(lo[0], lo[1]), lo[2]);
            const __m256i minHigh = _mm256_min_epu8(_mm256_min_epu8(hi[0], hi[1]), hi[2]);
            Store(out + x, Median3(maxLow, Median3(md[0], md[1], md[2]), minHigh));
        },
        MedianRange);
}

// Minimum or maximum of the 3 x 3 neighbourhood: `pick` of each column, then
// of three neighbouring columns.
template <class Pick, class Tail>
inline void ExtremumRow(const u8* up, const u8* mid, const u8* down, u8* out, int width, Pick pick,
                        Tail tail)
{
    auto column = [&](int at) {
        return pick(pick(Load(up + at), Load(mid + at)), Load(down + at));
    };
    FilterRow(
        up, mid, down, out, width,
        [&](int x) { Store(out + x, pick(pick(column(x - 1), column(x)), column(x + 1))); }, tail);
}

void MinimumRow(const u8* up, const u8* mid, const u8* down, u8* out, int width)
{
    ExtremumRow(
        up, mid, down, out, width, [](__m256i a, __m256i b) { return _mm256_min_epu8(a, b); },
        MinimumRange);
}

void MaximumRow(const u8* up, const u8* mid, const u8* down, u8* out, int width)
{
    ExtremumRow(
        up, mid, down, out, width, [](__m256i a, __m256i b) { return _mm256_max_epu8(a, b); },
        MaximumRange);
}

void ThresholdRow(const u8* gray, u8* out, std::size_t count, int level)
{
    std::size_t i = 0;
    if (level <= 0 || level > 255) {
        const __m256i fill = _mm256_set1_epi8(level <= 0 ? -1 : 0);
        for (; i + 32 <= count; i += 32)
            Store(out + i, fill);
    } else {
        const __m256i t = _mm256_set1_epi8(static_cast<char>(level));
        // gray >= level exactly where max(gray, level) == gray.
        for (; i + 32 <= count; i += 32) {
            const __m256i g = Load(gray + i);
            Store(out + i, _mm256_cmpeq_epi8(_mm256_max_epu8(g, t), g));
        }
    }
    ThresholdPlain(gray + i, out + i, count - i, level);
}

void AddRow(const u8* a, const u8* b, u8* out, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32)
        Store(out + i, _mm256_adds_epu8(Load(a + i), Load(b + i)));
    AddPlain(a + i, b + i, out + i, count - i);
}

}  // namespace

const Path* Avx2Rows()
{
    static const Path path{"avx2",    GrayRow,    ExpandRow,  LowPassRow,   EnhanceRow, SobelRow,
                           MedianRow, MinimumRow, MaximumRow, ThresholdRow, AddRow};
    return &path;
}

}  // namespace kernels::rows
