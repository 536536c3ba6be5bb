/*
 * Checks the strength and angle maps of edge_maps against hand-worked values and against the plain
 * implementation in tools_reference. The angle function is tested first on its own, then whole
 * images go through Trace, which runs ComputeEdgeMaps and returns both maps. Border pixels are
 * expected to keep their gray value with angle 0, and inner pixels to hold a gradient strength
 * limited to 255 and an angle cut to whole radians. Random images use fixed seeds, so a failure
 * can be repeated.
 */
#include "workbench/tools/edge_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "tests/tools/tools_reference.h"

namespace {

struct Maps {
    std::vector<int> strength;
    std::vector<int> angle;
};

// gray must hold width * height values in row order. Both maps start at -777, which is neither a
// strength (0 to 255) nor an angle (-3 to 3), so a pixel the function leaves unwritten shows up as
// a mismatch.
Maps Trace(const std::vector<int>& gray, int width, int height)
{
    Maps m{std::vector<int>(gray.size(), -777), std::vector<int>(gray.size(), -777)};
    edge_maps::ComputeEdgeMaps(gray.data(), width, height, m.strength.data(), m.angle.data());
    return m;
}

// In an image one or two pixels wide or high this holds for every pixel, which is what
// ThinImagesAreAllBorder relies on.
bool IsBorder(int x, int y, int width, int height)
{
    return x == 0 || y == 0 || x == width - 1 || y == height - 1;
}

// gray(x, y) from a function of the position.
template <class F>
std::vector<int> Image(int width, int height, F valueAt)
{
    std::vector<int> gray(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            gray[y * width + x] = valueAt(x, y);
    return gray;
}

}  // namespace

// The angle in radians is cut toward zero. For (-7, 1) it is pi/2 + atan(7) = 2.9997, giving 2;
// for (-8, 1) it is pi/2 + atan(8) = 3.017, giving 3. A vector pointing straight left, (-1020, 0),
// has the value 0 here and not 3.
TEST(TracerAngle, IntegerQuotientCases)
{
    struct Case {
        int Ex, Ey, want;
    };
    const Case cases[] = {
        {3, 2, 0},    {1, 2, 1},      {-7, 1, 2},   {-8, 1, 3},   {-8, -1, -3},
        {-7, -1, -2}, {0, -1020, -1}, {0, 1020, 1}, {1020, 0, 0}, {-1020, 0, 0},
        {0, 0, 0},    {2, -3, 0},     {2, -4, -1},  {-1, 1, 2},   {-1, -1, -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(edge_maps::AngleMapValue(c.Ex, c.Ey), c.want) << c.Ex << "," << c.Ey;
    // The two neighbours of 3 in the second case, against the formula.
    EXPECT_LT(tools_reference::TracerAngle(-7, 1), 3.0);
    EXPECT_GT(tools_reference::TracerAngle(-8, 1), 3.0);
}

// The limit 1020 is 4 * 255, the largest gradient component between black and white. The cast cuts
// the reference angle toward zero, so -1.1 becomes -1, as the map value must.
TEST(TracerAngle, AgreesWithTheArcTangentFormulaEverywhere)
{
    // Every edge vector a gray image can produce, plus far-out ones.
    for (int ex = -1020; ex <= 1020; ++ex)
        for (int ey = -1020; ey <= 1020; ++ey)
            ASSERT_EQ(edge_maps::AngleMapValue(ex, ey),
                      static_cast<int>(tools_reference::TracerAngle(ex, ey)))
                << ex << "," << ey;
    const int far[] = {INT_MAX, INT_MAX / 2, 100000,  8001,        8000,       7999,
                       1000,    1,           0,       -1,          -1000,      -7999,
                       -8000,   -8001,       -100000, INT_MIN / 2, INT_MIN + 1};
    for (int ex : far)
        for (int ey : far)
            ASSERT_EQ(edge_maps::AngleMapValue(ex, ey),
                      static_cast<int>(tools_reference::TracerAngle(ex, ey)))
                << ex << "," << ey;
}

// With no gradient the inner pixels are 0, while the one-pixel border still shows the source level
// 93.
TEST(EdgeMaps, UniformImageIsAFrameOfGrayAroundBlack)
{
    const int w = 6, h = 5;
    const Maps m = Trace(std::vector<int>(w * h, 93), w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(m.strength[y * w + x], IsBorder(x, y, w, h) ? 93 : 0) << x << "," << y;
            EXPECT_EQ(m.angle[y * w + x], 0) << x << "," << y;
        }
}

TEST(EdgeMaps, ThinImagesAreAllBorder)
{
    std::mt19937 rng(3);
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {2, 7}, {7, 2}};
    for (const auto& size : sizes) {
        const auto gray =
            tools_reference::RandomGray(size.first, size.second, tools_reference::Kind::Noise, rng);
        const Maps m = Trace(gray, size.first, size.second);
        EXPECT_EQ(m.strength, gray);
        EXPECT_EQ(m.angle, std::vector<int>(gray.size(), 0));
    }
}

// A step between columns 3 and 4 is seen by the pixels on both sides of it, since the gradient
// compares the neighbours to the left and right. Its size is 4 * 255 = 1020, limited to 255. The
// angle -1 is what AngleMapValue gives for (0, -1020).
TEST(EdgeMaps, StepsAndRampsGiveTheirStrengthAndAngle)
{
    struct Case {
        const char* name;
        std::vector<int> gray;
        int onEdgeStrength, onEdgeAngle;
        bool alongColumns;  // edge pixels are the columns 3 and 4 (else the rows)
    };
    const int w = 8, h = 8;
    const Case cases[] = {
        {"dark left, bright right", Image(w, h, [](int x, int) { return x < 4 ? 0 : 255; }), 255,
         -1, true},
        {"bright left, dark right", Image(w, h, [](int x, int) { return x < 4 ? 255 : 0; }), 255, 1,
         true},
        {"dark above, bright below", Image(w, h, [](int, int y) { return y < 4 ? 0 : 255; }), 255,
         0, false},
        {"bright above, dark below", Image(w, h, [](int, int y) { return y < 4 ? 255 : 0; }), 255,
         0, false},
    };
    for (const Case& c : cases) {
        const Maps m = Trace(c.gray, w, h);
        // The border is left out because it holds gray values: on the bright side it would read
        // 255 where an inner pixel off the edge reads 0.
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) {
                const int across = c.alongColumns ? x : y;
                const bool onEdge = across == 3 || across == 4;
                EXPECT_EQ(m.strength[y * w + x], onEdge ? c.onEdgeStrength : 0)
                    << c.name << " at " << x << "," << y;
                EXPECT_EQ(m.angle[y * w + x], onEdge ? c.onEdgeAngle : 0)
                    << c.name << " at " << x << "," << y;
            }
    }

    // Neighbours two columns apart differ by 20, and the weights on a side add up to 4, so the
    // strength is 4 * 20 = 80, below the limit.
    const Maps ramp = Trace(Image(9, 4, [](int x, int) { return 10 * x; }), 9, 4);
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 8; ++x) {
            EXPECT_EQ(ramp.strength[y * 9 + x], 80);
            EXPECT_EQ(ramp.angle[y * 9 + x], -1);
        }
}

TEST(EdgeMaps, StrengthIsTheWholeRootLimitedTo255)
{
    // Only the corner below right lit: Gx = Gy = v, so the strength is the
    // whole part of v * sqrt(2), modelled here with an integer square root.
    for (int v = 0; v <= 255; ++v) {
        // Index 4 is the centre of the 3 x 3 image, its one inner pixel. For v = 180 the root of
        // 64800 is 254.6, so 254 is due; for v = 182 it is 257.4, which the limit turns into 255.
        const std::vector<int> gray = {0, 0, 0, 0, 0, 0, 0, 0, v};
        int root = 0;
        while ((root + 1) * (root + 1) <= 2 * v * v)
            ++root;
        EXPECT_EQ(Trace(gray, 3, 3).strength[4], std::min(root, 255)) << v;
    }
}

// The sizes run from images that are all border, through 3 x 3 with a single inner pixel, to 101 x
// 75. One generator feeds all of them, so adding a size or a kind changes the images that come
// after it.
TEST(EdgeMaps, MatchesThePlainTracerOnRandomImages)
{
    using tools_reference::Kind;
    std::mt19937 rng(99);
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 5},  {5, 2},   {3, 3},
                                         {4, 4}, {7, 13}, {101, 75}};
    for (const auto& size : sizes) {
        const int w = size.first, h = size.second;
        for (Kind kind : {Kind::Noise, Kind::TwoLevel, Kind::Discs}) {
            for (int image = 0; image < 4; ++image) {
                const auto gray = tools_reference::RandomGray(w, h, kind, rng);
                std::vector<int> strength, angle;
                tools_reference::ComputeEdgeMaps(gray, w, h, strength, angle);
                const Maps m = Trace(gray, w, h);
                ASSERT_EQ(m.strength, strength)
                    << w << "x" << h << " kind " << static_cast<int>(kind);
                ASSERT_EQ(m.angle, angle) << w << "x" << h << " kind " << static_cast<int>(kind);
            }
        }
    }
}
