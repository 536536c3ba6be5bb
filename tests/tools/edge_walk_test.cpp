/*
 * Checks the edge-following walk of edge_walk, first its cost terms and then whole paths. At each
 * step the walk compares neighbouring pixels by a cost made of gradient strength, change of edge
 * angle and turn, and moves to the cheapest. The early tests pin these parts to exact float
 * values, since a rounding difference can change which neighbour wins. The later ones compare
 * paths with hand-made columns and with the plain walk in tools_reference. Starts and paths are
 * confined to a band that leaves out the two outermost rows and columns on each side.
 */
#include "workbench/tools/edge_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

#include "tests/tools/tools_reference.h"

using edge_walk::Pixel;

namespace edge_walk {
// Readable paths in failure messages.
void PrintTo(const Pixel& p, std::ostream* os)
{
    *os << "(" << p.x << "," << p.y << ")";
}
}  // namespace edge_walk

namespace {

const double kPi = 3.14159265358979323846;

// Gray levels in row order, the layout WalkEdge and GradientAt are given. At does no bounds check,
// and it returns a reference so that tests can paint single pixels.
struct Gray {
    int width;
    int height;
    std::vector<int> values;
    int& At(int x, int y) { return values[x + width * y]; }
};

Gray Flat(int width, int height, int level)
{
    return {width, height, std::vector<int>(static_cast<size_t>(width) * height, level)};
}

// Columns x < split hold `left`, the others `right`.
Gray VerticalStep(int width, int height, int split, int left, int right)
{
    Gray img = Flat(width, height, right);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < split; ++x)
            img.At(x, y) = left;
    return img;
}

// Returns the path with the start pixel first, or an empty path when the start lies outside the
// band.
std::vector<Pixel> WalkFrom(const Gray& img, int x, int y)
{
    return edge_walk::WalkEdge(img.values.data(), img.width, img.height, x, y);
}

// Both ends are included and the order follows the direction: Column(6, 9, 2) lists y = 9 down to
// 2, eight pixels. Equal ends give one pixel.
std::vector<Pixel> Column(int x, int fromY, int toY)
{
    std::vector<Pixel> pixels;
    for (int y = fromY; fromY <= toY ? y <= toY : y >= toY; y += fromY <= toY ? 1 : -1)
        pixels.push_back({x, y});
    return pixels;
}

// Turns the reference's pairs into Pixel, so that whole paths compare with one == and print
// through PrintTo.
std::vector<Pixel> FromReference(const std::vector<std::pair<int, int>>& path)
{
    std::vector<Pixel> pixels;
    for (const auto& p : path)
        pixels.push_back({p.first, p.second});
    return pixels;
}

}  // namespace

// ---- the pieces --------------------------------------------------------------

TEST(EdgeAngle, IntegerQuotientCases)
{
    // The tangent comes from an integer quotient, cut toward zero before the arc tangent. For (2,
    // 3), 3 / 2 is 1 and the angle is atan(1) = pi/4; for (-7, 3), -7 / 3 is -2 and the angle is
    // pi/2 - atan(-2). When Ex is not positive the quotient is Ex / Ey, so (-3, 7) gives 0 and
    // exactly pi/2. The expected values are worked out in double and narrowed once, because the
    // comparison is exact.
    struct Case {
        int Ex, Ey;
        float want;
    };
    const Case cases[] = {
        {3, 2, 0.0f},
        {2, 3, static_cast<float>(kPi / 4)},
        {3, -7, static_cast<float>(std::atan(-2.0))},
        {-1, 1, static_cast<float>(3 * kPi / 4)},
        {-7, 3, static_cast<float>(kPi / 2 - std::atan(-2.0))},
        {-3, 7, static_cast<float>(kPi / 2)},
        {0, 5, static_cast<float>(kPi / 2)},
        {-3, -7, static_cast<float>(-kPi / 2)},
        {-7, -3, static_cast<float>(-kPi / 2 - std::atan(2.0))},
        {0, -5, static_cast<float>(-kPi / 2)},
        {-5, 0, 3.1415927f},
        {0, 0, 0.0f},
        {1020, 0, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(edge_walk::EdgeAngle(c.Ex, c.Ey), c.want) << c.Ex << "," << c.Ey;
    // Extreme vectors must not trap in the quotient.
    EXPECT_EQ(edge_walk::EdgeAngle(INT_MIN, -1),
              static_cast<float>(-kPi / 2 - std::atan(2147483648.0)));
}

// Only the signs of the two components count, so (3, 9) is NE just as (1, 1) would be. A positive
// Ey means north even though y grows downward in the image.
TEST(DirectionClass, BySignsWithTheZeroVectorNorth)
{
    using namespace edge_walk;
    struct Case {
        int Ex, Ey;
        dir want;
    };
    const Case cases[] = {{0, 4, dir::N},   {3, 9, dir::NE},  {7, 0, dir::E},
                          {1, -1, dir::SE}, {0, -2, dir::S},  {-5, -5, dir::SW},
                          {-1, 0, dir::W},  {-8, 1, dir::NW}, {0, 0, dir::N}};
    for (const Case& c : cases)
        EXPECT_EQ(DirectionClass(c.Ex, c.Ey), c.want) << c.Ex << "," << c.Ey;
    // The numbering matters because the classes serve as row numbers 0 to 7 in the turn table test
    // below.
    EXPECT_EQ(static_cast<int>(dir::N), 0);
    EXPECT_EQ(static_cast<int>(dir::NW), 7);
}

// For class N the step (0, 1) costs 0, its diagonal neighbours 1, the sideways steps 2 and the
// three backward steps 3. The NE row does not follow the pattern of the other diagonals: (1, -1)
// costs 3 but (0, -1) costs 2. A rule computed from the angle between class and step would
// therefore not reproduce the table.
TEST(TurnTable, EveryClassAgainstEveryNeighbour)
{
    // Rows: class N..NW; columns: neighbours in scan order.
    const int want[8][8] = {
        {3, 2, 1, 3, 0, 3, 2, 1}, {3, 2, 3, 2, 1, 3, 1, 0}, {3, 3, 3, 2, 2, 1, 0, 1},
        {2, 3, 3, 1, 3, 0, 1, 2}, {1, 2, 3, 0, 3, 1, 2, 3}, {0, 1, 2, 1, 3, 2, 3, 3},
        {1, 0, 1, 2, 2, 3, 3, 3}, {2, 1, 0, 3, 1, 3, 3, 2},
    };
    // The scan order: x offset outermost, y offset inside it, without the pixel itself. The
    // columns of want depend on this order, and so does the meaning of "later neighbour" when
    // costs are equal.
    const int steps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    for (int d = 0; d < 8; ++d)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(edge_walk::Turn(static_cast<edge_walk::dir>(d), steps[c][0], steps[c][1]),
                      want[d][c])
                << "class " << d << ", neighbour (" << steps[c][0] << "," << steps[c][1] << ")";
}

// The term is the turn value times 1024 / 3, so the values 0 to 3 spread evenly over 0 to 1024.
TEST(CostTerms, TurnTermScalesInSinglePrecision)
{
    using namespace edge_walk;
    EXPECT_EQ(TurnTerm(dir::E, 1, 0), 0.0f);
    EXPECT_EQ(TurnTerm(dir::E, 1, 1), 1024.0f / 3.0f);
    EXPECT_EQ(TurnTerm(dir::E, 0, 1), 2048.0f / 3.0f);
    EXPECT_EQ(TurnTerm(dir::E, -1, 0), 1024.0f);
}

// A difference of pi is worth 1024, so pi/4 gives 256 whichever angle comes first. Differences
// above pi are folded to 2 pi minus the difference. In the last case they are 6.1413 apart, which
// folds to 0.1419 and gives about 46.
TEST(CostTerms, AngleChangeTerm)
{
    using edge_walk::AngleChangeTerm;
    const float quarter = static_cast<float>(kPi / 4), half = static_cast<float>(kPi / 2);
    EXPECT_EQ(AngleChangeTerm(quarter, 0.0f), 256.0f);
    EXPECT_EQ(AngleChangeTerm(0.0f, quarter), 256.0f);
    EXPECT_EQ(AngleChangeTerm(half, 0.0f), 512.0f);
    EXPECT_EQ(AngleChangeTerm(0.5f, 0.5f), 0.0f);
    // float(pi) lies just above pi, so the difference is folded below 1024.
    const float opposite = AngleChangeTerm(3.1415927f, 0.0f);
    EXPECT_LT(opposite, 1024.0f);
    EXPECT_GT(opposite, 1023.99f);
    // West against a little south of west: a difference near 2 pi folds to a small one.
    const float wrapped =
        AngleChangeTerm(3.1415927f, static_cast<float>(-kPi / 2 - std::atan(7.0)));
    EXPECT_LT(wrapped, 50.0f);
}

// The term is the distance of the gradient's length from 1024, so a strong edge is cheap and a
// flat area costs the full 1024. The black-to-white step has length 1020 and costs 4. Lengths
// above 1024 cost more again: 1280 gives 256.
TEST(CostTerms, StrengthTermFromTheGradient)
{
    const Gray flatImg = Flat(5, 5, 77);
    const auto still = edge_walk::GradientAt(flatImg.values.data(), 5, 2, 2);
    EXPECT_EQ(still.Gx, 0);
    EXPECT_EQ(still.Gy, 0);
    // The edge vector is the gradient turned by a quarter, (Gy, -Gx), so it runs along the edge
    // instead of across it. A zero gradient yields angle 0 and class N, which settles how a walk
    // leaves a flat pixel.
    EXPECT_EQ(edge_walk::EdgeAngle(still.Gy, -still.Gx), 0.0f);
    EXPECT_EQ(edge_walk::DirectionClass(still.Gy, -still.Gx), edge_walk::dir::N);
    EXPECT_EQ(edge_walk::StrengthTerm(still.Gx, still.Gy), 1024.0f);

    const Gray step = VerticalStep(5, 5, 2, 0, 255);
    const auto across = edge_walk::GradientAt(step.values.data(), 5, 2, 2);
    EXPECT_EQ(across.Gx, 1020);
    EXPECT_EQ(across.Gy, 0);
    EXPECT_EQ(edge_walk::StrengthTerm(across.Gx, across.Gy), 4.0f);

    Gray rows = Flat(5, 5, 0);  // Gy grows downward
    for (int x = 0; x < 5; ++x)
        rows.At(x, 3) = 10;
    EXPECT_EQ(edge_walk::GradientAt(rows.values.data(), 5, 2, 2).Gy, 40);
    EXPECT_EQ(edge_walk::StrengthTerm(3 * 256, 4 * 256), 256.0f);  // strength 1280 lies above 1024
}

TEST(CostTerms, NeighbourCostSumsInOrderInSinglePrecision)
{
    // Either small term alone vanishes against 1024 in float; together they would not.
    EXPECT_EQ(edge_walk::NeighbourCost(1024.0f, 4e-5f, 4e-5f), 1024.0f);
    // Floats just above 1024 are about 1.22e-4 apart. A single 4e-5 is less than half of that and
    // is rounded away, while the sum 8e-5 is more than half and moves the result up. Adding the
    // two small terms first would thus change the cost.
    EXPECT_GT(1024.0f + (4e-5f + 4e-5f), 1024.0f);
    EXPECT_EQ(edge_walk::NeighbourCost(4.0f, 512.0f, 1024.0f / 3.0f),
              4.0f + 512.0f + 1024.0f / 3.0f);
}

// ---- whole walks on hand-made images ------------------------------------------

TEST(EdgeWalk, RunsAlongAVerticalStepToTheBand)
{
    // Dark-to-bright to the right: the edge vector points up (-y); mirrored, down.
    struct Case {
        int left, right, startX;
        std::vector<Pixel> want;
    };
    // Columns 5 and 6 both touch the step and have the same gradient, so a walk may start on
    // either and stays in its column. In 20 rows the band covers y = 2 to 17, which is where the
    // two directions end.
    const Case cases[] = {
        {0, 255, 6, Column(6, 9, 2)},
        {0, 255, 5, Column(5, 9, 2)},
        {255, 0, 6, Column(6, 9, 17)},
        {255, 0, 5, Column(5, 9, 17)},
    };
    for (const Case& c : cases) {
        const Gray img = VerticalStep(12, 20, 6, c.left, c.right);
        EXPECT_EQ(WalkFrom(img, c.startX, 9), c.want)
            << c.left << "|" << c.right << " from x " << c.startX;
    }
}

TEST(EdgeWalk, FlatImageStepsStraightToTheNextRow)
{
    // No gradient anywhere: class N, every dE 1024 and dT 0, so the turn decides
    // and (x, y + 1) costs least at every step.
    const Gray img = Flat(9, 14, 128);
    // With 14 rows the last row of the band is 11, so the path holds nine pixels, y = 3 to 11.
    EXPECT_EQ(WalkFrom(img, 4, 3), Column(4, 3, 11));
}

TEST(EdgeWalk, EqualCostsGoToTheLaterNeighbour)
{
    // Bright beyond two columns either side of x = 5: the centre column is flat,
    // the columns at 4 and 6 are edges pointing opposite ways, so (4, 7) and
    // (6, 7) cost the same and the later one in scan order, (6, 7), is taken.
    Gray img = Flat(11, 12, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 11; ++x)
            if (std::abs(x - 5) >= 2)
                img.At(x, y) = 255;
    const auto left = edge_walk::GradientAt(img.values.data(), 11, 4, 7);
    const auto right = edge_walk::GradientAt(img.values.data(), 11, 6, 7);
    // Costs as seen from the flat start pixel (5, 6), hence the angle 0 and class N. For (6, 7)
    // they add up to 4 + 512 + 341.3 = 857.3.
    auto cost = [](edge_walk::Gradient g, int a, int b) {
        return edge_walk::NeighbourCost(
            edge_walk::StrengthTerm(g.Gx, g.Gy),
            edge_walk::AngleChangeTerm(edge_walk::EdgeAngle(g.Gy, -g.Gx), 0.0f),
            edge_walk::TurnTerm(edge_walk::dir::N, a, b));
    };
    ASSERT_EQ(cost(left, -1, 1), cost(right, 1, 1));
    ASSERT_LT(cost(right, 1, 1), 1024.0f);  // cheaper than going straight on along the flat centre

    // Column 6 is dark on its left and bright on its right, so its edge vector points up. The walk
    // takes one diagonal step down to (6, 7) and then climbs to the band's upper limit at y = 2.
    std::vector<Pixel> want = {{5, 6}, {6, 7}};
    for (const Pixel& p : Column(6, 6, 2))
        want.push_back(p);
    EXPECT_EQ(WalkFrom(img, 5, 6), want);
}

TEST(EdgeWalk, StartsOutsideTheBandGiveNoPath)
{
    const Gray img = Flat(10, 8, 50);
    // In a 10 x 8 image the band is x = 2 to 7 and y = 2 to 5, so these starts miss it by one
    // pixel or by far. The INT_MAX and INT_MIN starts require a bounds test that does not
    // overflow.
    const Pixel starts[] = {{1, 4}, {8, 4},   {7, 6},       {4, 1},      {4, 6},
                            {0, 0}, {-1, -1}, {INT_MAX, 3}, {3, INT_MIN}};
    for (const Pixel& s : starts)
        EXPECT_TRUE(WalkFrom(img, s.x, s.y).empty()) << s.x << "," << s.y;
    EXPECT_FALSE(WalkFrom(img, 7, 5).empty());

    // A side of 4 leaves no room for a band. The smallest image that has one is 5 x 5, with the
    // single pixel (2, 2).
    for (const Gray& tiny : {Flat(4, 4, 9), Flat(4, 50, 9), Flat(50, 4, 9), Flat(1, 1, 9)})
        for (int y = 0; y < tiny.height; ++y)
            for (int x = 0; x < tiny.width; ++x)
                EXPECT_TRUE(WalkFrom(tiny, x, y).empty());
    EXPECT_TRUE(edge_walk::WalkEdge(nullptr, 10, 10, 4, 4).empty());
}

TEST(EdgeWalk, CornerOfTheBandIsVisitedFirst)
{
    EXPECT_EQ(WalkFrom(Flat(5, 5, 0), 2, 2), (std::vector<Pixel>{{2, 2}}));
    std::mt19937 rng(7);
    const Gray noise{20, 20,
                     tools_reference::RandomGray(20, 20, tools_reference::Kind::Noise, rng)};
    const auto path = WalkFrom(noise, 2, 2);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), (Pixel{2, 2}));
}

TEST(EdgeWalk, StopsWhenItComesBackToAnEarlierPixel)
{
    // A bright disc: the walk follows its rim and arrives where it has been.
    Gray img = Flat(40, 40, 30);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if ((x - 20) * (x - 20) + (y - 20) * (y - 20) <= 100)
                img.At(x, y) = 220;
    const auto path = WalkFrom(img, 30, 20);
    const auto model = tools_reference::WalkEdge(img.values, 40, 40, 30, 20);
    ASSERT_EQ(path, FromReference(model.path));
    // Guards the index path.size() - 2 used below.
    ASSERT_GE(path.size(), 3u);

    // The reference also reports the pixel at which it stopped. When that pixel is already on the
    // path, the walk ended by meeting itself.
    const Pixel stop{model.stop.first, model.stop.second};
    EXPECT_NE(std::find(path.begin(), path.end(), stop), path.end()) << "ended by revisiting";
    EXPECT_NE(stop, path[path.size() - 2]) << "the previous pixel is never a candidate";
    // It went round: the path reaches every side of the disc.
    auto reaches = [&](auto pred) { return std::any_of(path.begin(), path.end(), pred); };
    // The disc spans 10 to 30 in both directions, so these limits allow the path to run up to two
    // pixels inside the rim.
    EXPECT_TRUE(reaches([](Pixel p) { return p.x <= 12; }));
    EXPECT_TRUE(reaches([](Pixel p) { return p.x >= 28; }));
    EXPECT_TRUE(reaches([](Pixel p) { return p.y <= 12; }));
    EXPECT_TRUE(reaches([](Pixel p) { return p.y >= 28; }));
}

TEST(EdgeWalk, MatchesThePlainWalkOnRandomImages)
{
    using tools_reference::Kind;
    std::mt19937 rng(12345);
    const std::pair<int, int> sizes[] = {{5, 5},  {7, 13},  {13, 7},  {6, 6},
                                         {9, 31}, {64, 33}, {101, 75}};
    size_t longest = 0;
    int revisits = 0;
    for (const auto& size : sizes) {
        const int w = size.first, h = size.second;
        for (Kind kind : {Kind::Noise, Kind::TwoLevel, Kind::Discs}) {
            for (int image = 0; image < 6; ++image) {
                const std::vector<int> gray = tools_reference::RandomGray(w, h, kind, rng);
                for (int start = 0; start < 8; ++start) {
                    // Starts range from -1 to w and from -1 to h, one pixel beyond the image on
                    // both sides, so empty paths are compared too. The cast comes before the
                    // subtraction because the generator's values are unsigned and 0 - 1 would
                    // wrap.
                    const int x = static_cast<int>(rng() % (w + 2)) - 1,
                              y = static_cast<int>(rng() % (h + 2)) - 1;
                    const auto model = tools_reference::WalkEdge(gray, w, h, x, y);
                    const auto path = edge_walk::WalkEdge(gray.data(), w, h, x, y);
                    ASSERT_EQ(path, FromReference(model.path))
                        << w << "x" << h << " kind " << static_cast<int>(kind) << " from " << x
                        << "," << y;
                    longest = std::max(longest, path.size());
                    // An empty path holds no stop pixel, so starts outside the band do not count
                    // as revisits.
                    if (std::find(model.path.begin(), model.path.end(), model.stop) !=
                        model.path.end())
                        ++revisits;
                }
            }
        }
    }
    // The comparison must have covered long walks and walks ended by a revisit.
    EXPECT_GT(longest, 40u);
    EXPECT_GT(revisits, 20);
}
