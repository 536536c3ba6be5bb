/*
 * Computes the expected result of each image operation with simple loops over int buffers. The
 * filters share one path: Gray reduces the picture to one int per pixel, Neighbourhood applies a
 * rule to the inner pixels and keeps the border, and FromGray writes the low byte to all three
 * channels. Because of that last step, a rule that needs saturation or replacement must do it
 * itself. The functions hold no state and return new pictures, so they can be called in any order.
 */
#include "tests/imaging/imaging_reference.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "imaging/image_processor.h"

namespace reference {
namespace {

// The number of decimals affects results: for angle 403, 102765 / 3.1415 truncates to 32712, while
// a fuller pi gives 32711 and shifts the colour by one.
const double PI = 3.1415;

using Rule = std::function<int(const std::vector<int>&, int x, int y, int w)>;

// Any picture with a side of 1 or 2 is all border. Away from the border, x and y have a neighbour
// on both sides, which lets the rules read offsets of -1 and 1 unchecked.
bool IsBorder(int x, int y, int w, int h)
{
    return x == 0 || y == 0 || x == w - 1 || y == h - 1;
}

Rgb Neighbourhood(const Rgb& img, const Rule& rule)
{
    const int w = img.width, h = img.height;
    std::vector<int> temp = Gray(img);
    // Results go to a second buffer, so that a rule sees the original gray values and not
    // neighbours already filtered.
    std::vector<int> result(temp.size());
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const int index = x + w * y;
            result[index] = IsBorder(x, y, w, h) ? temp[index] : rule(temp, x, y, w);
        }
    return FromGray(result, w, h);
}

int GrayAt(const std::vector<int>& g, int x, int y, int w)
{
    return g[x + w * y];
}

}  // namespace

std::vector<int> Gray(const Rgb& img)
{
    std::vector<int> out(static_cast<size_t>(img.width) * img.height);
    for (size_t i = 0; i < out.size(); ++i) {
        // The bytes are promoted to int, so the sum reaches 765 without wrapping.
        const int sum = img.data[3 * i] + img.data[3 * i + 1] + img.data[3 * i + 2];
        out[i] = sum / 3;
    }
    return out;
}

Rgb FromGray(const std::vector<int>& buffer, int width, int height)
{
    Rgb out{width, height, std::vector<std::uint8_t>(3 * buffer.size())};
    for (size_t i = 0; i < buffer.size(); ++i) {
        // The remainder takes the sign of the dividend: -1 % 256 is -1 and becomes 255 after the
        // correction, while -256 gives 0 and needs none.
        int v = buffer[i] % 256;
        if (v < 0)
            v += 256;
        out.data[3 * i] = out.data[3 * i + 1] = out.data[3 * i + 2] = static_cast<std::uint8_t>(v);
    }
    return out;
}

Rgb FromAngles(const std::vector<int>& buffer, int width, int height)
{
    Rgb out{width, height, std::vector<std::uint8_t>(3 * buffer.size())};
    for (size_t i = 0; i < buffer.size(); ++i) {
        // Widened before the multiplication by 255, which would overflow an int for values near
        // its limits.
        const long long v = buffer[i];
        // The cast truncates toward zero: -2 gives -162, not -163, and then the residue 94.
        const long long t = static_cast<long long>(static_cast<double>(v * 255) / PI);
        long long residue = t % 256;
        if (residue < 0)
            residue += 256;
        std::uint8_t* px = &out.data[3 * i];
        if (v > 0) {
            px[0] = px[2] = static_cast<std::uint8_t>(255 - residue);
            px[1] = 0;
        } else if (v < 0) {
            px[0] = px[2] = 0;
            px[1] = static_cast<std::uint8_t>(residue);
        } else {
            px[0] = px[1] = px[2] = 0;
        }
    }
    return out;
}

std::vector<int> InvertedScaled(const Rgb& img)
{
    std::vector<int> out(static_cast<size_t>(img.width) * img.height);
    for (size_t i = 0; i < out.size(); ++i) {
        // The fraction is dropped after each channel, not once at the end. For white, s runs
        // through 20698, 41396 and 62094.
        int s = static_cast<int>(img.data[3 * i] * 255 / PI);
        s = static_cast<int>(s + img.data[3 * i + 1] * 255 / PI);
        s = static_cast<int>(s + img.data[3 * i + 2] * 255 / PI);
        out[i] = 255 - s / 3;
    }
    return out;
}

Rgb LowPass(const Rgb& img)
{
    return Neighbourhood(img, [](const std::vector<int>& g, int x, int y, int w) {
        int s = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                s += GrayAt(g, x + dx, y + dy, w);
        // The cast truncates, so a sum of 17 gives 1 and 18 gives 2.
        return static_cast<int>(s * 0.1111111111111111);
    });
}

Rgb Enhance(const Rgb& img)
{
    return Neighbourhood(img, [](const std::vector<int>& g, int x, int y, int w) {
        const int m = GrayAt(g, x, y, w);
        const int lap = GrayAt(g, x, y - 1, w) + GrayAt(g, x - 1, y, w) + GrayAt(g, x + 1, y, w) +
                        GrayAt(g, x, y + 1, w) - 4 * m;
        // Equals |5m - the four neighbours|, at most 1275, and FromGray later keeps only its low
        // byte.
        return std::abs(m - lap);
    });
}

Rgb SobelEdge(const Rgb& img)
{
    return Neighbourhood(img, [](const std::vector<int>& g, int x, int y, int w) {
        auto p = [&](int dx, int dy) { return GrayAt(g, x + dx, y + dy, w); };
        const int gx = (p(1, -1) + 2 * p(1, 0) + p(1, 1)) - (p(-1, -1) + 2 * p(-1, 0) + p(-1, 1));
        const int gy = (p(-1, 1) + 2 * p(0, 1) + p(1, 1)) - (p(-1, -1) + 2 * p(0, -1) + p(1, -1));
        // The four corners enter both gradients with odd weight and the other pixels with even
        // weight, so the sum of the magnitudes is always even.
        const int m = std::abs(gx) + std::abs(gy);
        return m > 255 ? 64 : m;
    });
}

Rgb Binary(const Rgb& img, int threshold)
{
    return Neighbourhood(img, [threshold](const std::vector<int>& g, int x, int y, int w) {
        return GrayAt(g, x, y, w) < threshold ? 0 : 255;
    });
}

Rgb nonLinear(const Rgb& img, int type)
{
    // Must come before the selection below, where any type other than median or minimum would pick
    // the largest value.
    if (type != kMedianFilter && type != kMinimumFilter && type != kMaximumFilter)
        return copy(img);
    return Neighbourhood(img, [type](const std::vector<int>& g, int x, int y, int w) {
        std::vector<int> values;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                values.push_back(GrayAt(g, x + dx, y + dy, w));
        std::sort(values.begin(), values.end());
        return values[type == kMedianFilter ? 4 : type == kMinimumFilter ? 0 : 8];
    });
}

Rgb copy(const Rgb& img)
{
    return FromGray(Gray(img), img.width, img.height);
}

Rgb add(const Rgb& p, const Rgb& q)
{
    const std::vector<int> pg = Gray(p), qg = Gray(q);
    std::vector<int> result(pg.size());
    for (int x = 0; x < p.width; ++x)
        for (int y = 0; y < p.height; ++y) {
            // Pixels of p outside q are added to 0 and so keep their gray value. Each buffer is
            // indexed with its own width.
            const int qv = (x < q.width && y < q.height) ? qg[x + q.width * y] : 0;
            // The clamp has to happen here: FromGray would turn a sum of 300 into 44.
            result[x + p.width * y] = std::min(pg[x + p.width * y] + qv, 255);
        }
    return FromGray(result, p.width, p.height);
}

}  // namespace reference
