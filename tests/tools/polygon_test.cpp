/*
 * Checks the polygon tool's helpers: the distance and close tests for a new point, the drawing
 * phase, the reset after closing, the choice of pen and the area. The area tests carry the most
 * detail, because the expected result includes the rounding of a running sum kept in single
 * precision. ExactDoubleArea gives the true area and ModelArea repeats the rounding in integers,
 * so the tests can tell exact results from rounded ones. Areas are held in half square pixels,
 * which keeps them whole numbers.
 */
#include "workbench/tools/polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

struct Pt {
    int x;
    int y;
};

// Area as the shoelace formula gives it, exactly, in half square pixels.
std::int64_t ExactDoubleArea(const std::vector<Pt>& pts)
{
    // The products are formed in 64 bits, since two int coordinates multiplied can exceed an int.
    // The modulo below joins the last point to the first; with no points the loop does not run and
    // the area is 0.
    std::int64_t twice = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Pt& p = pts[i];
        const Pt& q = pts[(i + 1) % pts.size()];
        twice += std::int64_t{p.x} * q.y - std::int64_t{q.x} * p.y;
    }
    return std::llabs(twice);
}

// Rounds v / 2 to the nearest single-precision value (ties to even) and
// returns twice the result; plain integer bit work, no float arithmetic.
std::int64_t RoundHalvesToFloat(std::int64_t v)
{
    const bool negative = v < 0;
    // Negated as an unsigned number, which is defined even for the lowest 64-bit value.
    std::uint64_t m = negative ? -static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    int bits = 0;
    while ((m >> bits) != 0)
        ++bits;
    // A float holds 24 significant bits, and halving changes just the exponent, so rounding v to
    // 24 bits gives twice the rounded v / 2. For 16785409, which stands for 8392704.5, one bit is
    // cut: it is a tie, the kept 8392704 is even, and the result is 16785408.
    if (bits > 24) {
        const int shift = bits - 24;
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        const std::uint64_t rest = m & ((std::uint64_t{1} << shift) - 1);
        std::uint64_t kept = m >> shift;
        if (rest > half || (rest == half && (kept & 1)))
            ++kept;
        // If rounding up carried kept to 25 bits, its low bits are zero, so the shifted value is
        // still exact in a float.
        m = kept << shift;
    }
    return negative ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m);
}

// The area rule modelled in half square pixels: trapezoids against the
// smallest x (starting from 9999), the running sum rounded to float per edge.
int ModelArea(const std::vector<Pt>& pts)
{
    // An outline that lies wholly to the right of 9999 is measured against 9999 and not against
    // its own left edge. The true area is the same, but the partial sums are larger and may round
    // differently.
    std::int64_t minborder = 9999;
    for (const Pt& p : pts)
        minborder = std::min<std::int64_t>(minborder, p.x);
    std::int64_t sumHalves = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Pt& p = pts[i];
        const Pt& q = pts[(i + 1) % pts.size()];
        // Leaving out the division by two keeps the trapezoid whole. The rounding has to happen
        // inside the loop, because its errors add up from edge to edge.
        sumHalves =
            RoundHalvesToFloat(sumHalves + ((p.x - minborder) + (q.x - minborder)) * (q.y - p.y));
    }
    // The sign of the sum depends on the drawing direction, so it is dropped before the halving
    // cuts off a trailing half.
    return static_cast<int>(std::llabs(sumHalves) / 2);
}

int Area(const std::vector<Pt>& pts)
{
    return polygon::PolygonArea(pts.data(), static_cast<int>(pts.size()));
}

std::vector<Pt> Reversed(std::vector<Pt> pts)
{
    return {pts.rbegin(), pts.rend()};
}

std::vector<Pt> Shifted(std::vector<Pt> pts, int dx, int dy)
{
    for (Pt& p : pts) {
        p.x += dx;
        p.y += dy;
    }
    return pts;
}

// A narrow outline whose last point lies 1 and 2 pixels from the first, near enough to close it.
// Its exact area is 2624.5.
const std::vector<Pt> kScenario = {{50, 50}, {150, 50}, {150, 101}, {51, 52}};

}  // namespace

TEST(PolygonDistance, ScenarioDistancesAndCloseAtTheLastPoint)
{
    const Pt first = kScenario[0];
    EXPECT_DOUBLE_EQ(polygon::DistanceToFirst(kScenario[1], first), 100.0);
    EXPECT_DOUBLE_EQ(polygon::DistanceToFirst(kScenario[2], first),
                     std::sqrt(100.0 * 100.0 + 51.0 * 51.0));
    EXPECT_EQ(static_cast<int>(polygon::DistanceToFirst(kScenario[2], first)), 112);
    const double last = polygon::DistanceToFirst(kScenario[3], first);
    EXPECT_DOUBLE_EQ(last, std::sqrt(5.0));

    // Neither 100 nor 112.x closes; the last point does and reports 2.
    for (int i = 1; i <= 2; ++i) {
        // The arguments are the pending flag, the distance, the count of points stored so far and
        // the point number in force. A point that does not close hands the last one, 99, back
        // unchanged.
        const auto check =
            polygon::CheckClose(false, polygon::DistanceToFirst(kScenario[i], first), i + 1, 99);
        EXPECT_EQ(check.pointNumber, 99);
        EXPECT_FALSE(check.reportDistance);
    }
    const auto check = polygon::CheckClose(false, last, 4, 99);
    EXPECT_EQ(check.pointNumber, 4);
    EXPECT_TRUE(check.reportDistance);
    EXPECT_EQ(check.reportedDistance, 2);
}

TEST(PolygonDistance, ExtremeCoordinatesDoNotOverflow)
{
    // The difference 4294967295 does not fit an int, so the subtraction must be done in a wider
    // type.
    EXPECT_DOUBLE_EQ(polygon::DistanceToFirst(INT32_MAX, 0, INT32_MIN, 0), 4294967295.0);
}

TEST(PolygonCloseCheck, RadiusIsStrictAndReportsTheFloor)
{
    struct Case {
        double dist;
        bool closes;
        int reported;
    };
    // The limit is strict: 4.899 closes and reports 4, while exactly 5 does not close. A distance
    // of 0 closes, but a negative one does not.
    const Case cases[] = {
        {std::sqrt(20.0), true, 4},  // 4 and 2 apart
        {5.0, false, 0},             // 3 and 4 apart
        {std::sqrt(24.0), true, 4},
        {0.0, true, 0},      // a click on the first point
        {9999.0, false, 0},  // only one point stored
        {-1.0, false, 0},
    };
    for (const Case& c : cases) {
        const auto check = polygon::CheckClose(false, c.dist, 7, 99);
        EXPECT_EQ(check.pointNumber, c.closes ? 7 : 99) << c.dist;
        EXPECT_EQ(check.reportDistance, c.closes) << c.dist;
        if (c.closes) {
            EXPECT_EQ(check.reportedDistance, c.reported) << c.dist;
        }
    }
    EXPECT_DOUBLE_EQ(polygon::DistanceToFirst(3, 4, 0, 0), 5.0);
}

// The distance 2.0 would close the outline and be reported if the flag were not set. With the flag
// set, the stored count is taken whatever it is, 0 included, and nothing is reported.
TEST(PolygonCloseCheck, PendingCloseTakesTheStoredCountSilently)
{
    for (int stored : {0, 1, 5}) {
        const auto check = polygon::CheckClose(true, 2.0, stored, 99);
        EXPECT_EQ(check.pointNumber, stored);
        EXPECT_FALSE(check.reportDistance);
    }
}

// The first argument is compared with the second: below it the outline is open, equal closes it,
// above it nothing is drawn. Zero is decided before the comparison, so (0, 0) does not count as a
// close.
TEST(PolygonPhase, DrawsClosesOrSkips)
{
    EXPECT_EQ(polygon::PolygonPhaseOf(0, 99), polygon::PolygonPhase::Nothing);
    EXPECT_EQ(polygon::PolygonPhaseOf(0, 0), polygon::PolygonPhase::Nothing);
    EXPECT_EQ(polygon::PolygonPhaseOf(3, 2), polygon::PolygonPhase::Nothing);
    EXPECT_EQ(polygon::PolygonPhaseOf(3, 99), polygon::PolygonPhase::OpenOutline);
    EXPECT_EQ(polygon::PolygonPhaseOf(3, 3), polygon::PolygonPhase::Close);
    EXPECT_EQ(polygon::PolygonPhaseOf(99, 99), polygon::PolygonPhase::Close);
}

TEST(PolygonReset, ClearsTheToolAndFlipsThePendingClose)
{
    for (bool before : {false, true}) {
        const auto r = polygon::ResetAfterClose(before);
        EXPECT_EQ(r.areaindex, 0);
        // The flag comes back as the opposite of the one passed in, so a caller must hand over its
        // current value. The distance 9999 set below is one that CheckClose does not accept as a
        // close.
        EXPECT_EQ(r.bleftDown, !before);
        EXPECT_FALSE(r.bRed || r.bGreen || r.bCyan);
        EXPECT_EQ(r.pointNumber, 99);
        EXPECT_EQ(r.dist, 9999.0);
    }
}

TEST(PolygonPen, CyanOverGreenOverRed)
{
    using polygon::OutlinePen;
    // Runs through the eight combinations of the three flags. With 3, red and green are set and
    // green wins; with 6, green and cyan are set and cyan wins.
    for (int flags = 0; flags < 8; ++flags) {
        const bool red = flags & 1, green = flags & 2, cyan = flags & 4;
        const OutlinePen want = cyan    ? OutlinePen::Cyan
                                : green ? OutlinePen::Green
                                : red   ? OutlinePen::Red
                                        : OutlinePen::Default;
        EXPECT_EQ(polygon::OutlinePenFor(red, green, cyan), want) << flags;
    }
}

TEST(PolygonArea, ScenarioDropsTheTrailingHalfInEitherDirection)
{
    ASSERT_EQ(ExactDoubleArea(kScenario), 2 * 2624 + 1);
    EXPECT_EQ(Area(kScenario), 2624);
    EXPECT_EQ(Area(Reversed(kScenario)), 2624);
    // The window's offset on y moves every point alike.
    EXPECT_EQ(Area(Shifted(kScenario, 0, 27)), 2624);
}

// The trapezoids cancel exactly. For the three points on a line, the doubled terms are 100, 300
// and -400.
TEST(PolygonArea, DegenerateOutlinesHaveNoArea)
{
    EXPECT_EQ(Area({}), 0);
    EXPECT_EQ(Area({{40, 60}}), 0);
    EXPECT_EQ(Area({{10, 10}, {14, 12}}), 0);
    EXPECT_EQ(Area({{10, 10}, {20, 20}, {30, 30}}), 0);
}

TEST(PolygonArea, WorksOnAnyPointTypeWithXAndY)
{
    struct Wide {
        long x;
        long y;
    };
    const Wide square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(polygon::PolygonArea(square, 4), 100);
}

TEST(PolygonArea, OutlinesBeyondTheStartBorderAreMeasuredAgainstIt)
{
    // These sums are small enough to stay exact in a float, so the border used makes no difference
    // to the result. The second shift puts the left edge exactly on 9999.
    EXPECT_EQ(Area(Shifted(kScenario, 20000, 0)), 2624);
    EXPECT_EQ(Area(Shifted(kScenario, 9999 - 50, 0)), 2624);

    // Large enough that rounding shows which border was used. Against 9999
    // the sum runs 8396801.5 -> 8396802, + 2049.5 = 8398851.5 -> 8398852,
    // - 4098 = 8394754; against the outline's own left edge it would end at
    // 8394752, and the exact area is 8394753.
    const std::vector<Pt> triangle = {{10000, 0}, {14097, 4097}, {10000, 4098}};
    ASSERT_EQ(ExactDoubleArea(triangle), 2 * 8394753);
    EXPECT_EQ(Area(triangle), 8394754);
}

TEST(PolygonArea, RunningSumIsRoundedToFloatAtEveryEdge)
{
    // Exact area 8394753. The first term 8392704.5 rounds to 8392704 (ties go
    // to even); adding 2048.5 gives 8394752.5, which rounds to 8394752. Summed
    // in double and rounded once, it would stay 8394753.
    const std::vector<Pt> triangle = {{0, 0}, {4097, 4097}, {0, 4098}};
    ASSERT_EQ(ExactDoubleArea(triangle), 2 * 8394753);
    EXPECT_EQ(Area(triangle), 8394752);
    // Pins the model to the hand-worked value, so that the random test below does not rest on an
    // unchecked model.
    EXPECT_EQ(ModelArea(triangle), 8394752);
}

TEST(PolygonArea, MatchesTheRoundingModelOnRandomOutlines)
{
    std::mt19937 rng(2024);
    int differsFromExact = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        const int n = 1 + static_cast<int>(rng() % 12);
        // With a span of 200 a doubled term is at most 800 * 400 = 320000, and twelve of them stay
        // below 2^24, so the float sum is exact and must match the shoelace area. With 20000 the
        // sums can outgrow 24 bits.
        const int span =
            trial % 2 ? 200 : 20000;  // small: exact; large: rounded, area still fits an int
        std::uniform_int_distribution<int> coord(-span, span);
        std::vector<Pt> pts(n);
        for (Pt& p : pts)
            p = {coord(rng), coord(rng)};
        const int want = ModelArea(pts);
        ASSERT_EQ(Area(pts), want) << "trial " << trial;
        if (span == 200) {
            ASSERT_EQ(want, ExactDoubleArea(pts) / 2) << "trial " << trial;
        }
        if (want != ExactDoubleArea(pts) / 2)
            ++differsFromExact;
    }
    // The large outlines must actually exercise the rounding.
    EXPECT_GT(differsFromExact, 100);
}

// The points lie on an ellipse with radii 300 and 200. The last one is about 13 pixels from the
// first, outside the close radius, so an outline can fill the whole capacity without closing by
// distance.
TEST(PolygonArea, NinetyNineVerticesWithoutComingBackNearTheFirst)
{
    std::vector<Pt> pts;
    for (int i = 0; i < polygon::kPointCapacity; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / polygon::kPointCapacity;
        pts.push_back({400 + static_cast<int>(std::lround(300 * std::cos(a))),
                       300 + static_cast<int>(std::lround(200 * std::sin(a)))});
    }
    EXPECT_GE(polygon::DistanceToFirst(pts.back(), pts.front()), polygon::kCloseRadius);
    const int want = static_cast<int>(ExactDoubleArea(pts) / 2);
    EXPECT_GT(want, 180000);  // close to pi * 300 * 200
    EXPECT_EQ(Area(pts), want);
    EXPECT_EQ(Area(Reversed(pts)), want);
}

TEST(PolygonArea, HugeOutlinesSaturateInsteadOfOverflowing)
{
    // The sides are 4e9 long, beyond the range of an int, and the area of 1.6e19 must be limited
    // before it is converted. The expected value is written out because ModelArea's 64-bit
    // products would overflow here.
    const std::vector<Pt> square = {{-2000000000, -2000000000},
                                    {2000000000, -2000000000},
                                    {2000000000, 2000000000},
                                    {-2000000000, 2000000000}};
    EXPECT_EQ(Area(square), INT32_MAX);
}
