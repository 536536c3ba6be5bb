/*
 * Traces an edge in a gray buffer by greedy steps. At each pixel WalkEdge turns the Sobel gradient
 * into an edge vector, takes its angle and compass class, and prices the surrounding pixels by
 * gradient strength, change of angle and turn. The cheapest becomes the next pixel. The bit set
 * and the path belong to one call and the helpers keep no state, so calls do not affect each
 * other.
 */
#include "workbench/tools/edge_walk.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace edge_walk {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kWestAngle = 3.1415927f;

// Neighbour class by step, indexed [a + 1][b + 1]; the centre is unused.
constexpr dir kClassOfStep[3][3] = {
    {dir::SW, dir::W, dir::NW},
    {dir::S, dir::N, dir::N},
    {dir::SE, dir::E, dir::NE},
};

// 45-degree steps between two classes, 0..4.
constexpr int CompassSteps(int from, int to)
{
    // Classes form a ring, so a distance above 4 is shorter the other way: N (0) to NW (7) gives
    // 7, then 8 - 7 = 1.
    const int d = from > to ? from - to : to - from;
    return d > 4 ? 8 - d : d;
}

struct TurnTable {
    int turns[8][8];
    constexpr TurnTable() : turns{}
    {
        for (int d = 0; d < 8; ++d)
            for (int c = 0; c < 8; ++c) {
                int steps = CompassSteps(d, c);
                // NE is the odd row out: right angles cost 3, 135 degrees 2.
                if (d == static_cast<int>(dir::NE) && (steps == 2 || steps == 3))
                    steps = 5 - steps;
                // The cap keeps TurnTerm within 1024; outside the NE row it makes 135 and 180
                // degrees cost the same.
                turns[d][c] = steps > 3 ? 3 : steps;
            }
    }
};
constexpr TurnTable kTurns;

// The visited set of one walk: one bit per pixel. A 48 MP image needs 6 MB,
// an eighth of a byte mask, and every test and mark is O(1).
class VisitedPixels {
public:
    VisitedPixels(int width, int height)
        : width_(width), words_((static_cast<std::size_t>(width) * height + 63) / 64, 0)
    {
    }

    // Marks the pixel and tells whether it was marked before.
    bool testAndMark(int x, int y)
    {
        // With width 100, pixel (30, 1) is i = 130: word 2, bit 2. The range is not checked here,
        // so WalkEdge tests the band first.
        const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        std::uint64_t& word = words_[i / 64];
        const bool seen = (word & bit) != 0;
        word |= bit;
        return seen;
    }

private:
    std::size_t width_;
    std::vector<std::uint64_t> words_;
};

}  // namespace

Gradient GradientAt(const int* gray, int width, int x, int y)
{
    const int* above = gray + static_cast<std::ptrdiff_t>(y - 1) * width + x;
    const int* row = above + width;
    const int* below = row + width;
    const int Gx = (above[1] + 2 * row[1] + below[1]) - (above[-1] + 2 * row[-1] + below[-1]);
    const int Gy = (below[-1] + 2 * below[0] + below[1]) - (above[-1] + 2 * above[0] + above[1]);
    return {Gx, Gy};
}

float EdgeAngle(int Ex, int Ey)
{
    // 64-bit quotients: INT_MIN / -1 must not trap.
    if (Ex > 0)
        return static_cast<float>(std::atan(static_cast<double>(std::int64_t{Ey} / Ex)));
    // Ex is zero or negative from here, so the divisor becomes Ey: (-3, 2) gives quotient -1 and
    // pi/2 + pi/4.
    if (Ey > 0)
        return static_cast<float>(kPi / 2.0 -
                                  std::atan(static_cast<double>(std::int64_t{Ex} / Ey)));
    if (Ey < 0)
        return static_cast<float>(-kPi / 2.0 -
                                  std::atan(static_cast<double>(std::int64_t{Ex} / Ey)));
    if (Ex < 0)
        return kWestAngle;
    return 0.0f;
}

dir DirectionClass(int Ex, int Ey)
{
    if (Ex == 0 && Ey == 0)
        return dir::N;
    // Size is ignored, so (100, 1) is already NE, not E.
    return NeighbourClass((Ex > 0) - (Ex < 0), (Ey > 0) - (Ey < 0));
}

dir NeighbourClass(int a, int b)
{
    return kClassOfStep[a + 1][b + 1];
}

int Turn(dir D, int a, int b)
{
    return kTurns.turns[static_cast<int>(D)][static_cast<int>(NeighbourClass(a, b))];
}

float StrengthTerm(int NGx, int NGy)
{
    // A strength can exceed 1024, hence fabs: (1020, 510) has about 1140 and costs about 116.
    const float diff = static_cast<float>(
        1024.0 - std::sqrt(static_cast<double>(std::int64_t{NGx} * NGx + std::int64_t{NGy} * NGy)));
    return std::fabs(diff);
}

float AngleChangeTerm(float Ntheta, float theta)
{
    // Angles 3 and -3 differ by 6, which folds to about 0.283 and costs about 92.
    float dT =
        std::fabs(static_cast<float>(static_cast<double>(Ntheta) - static_cast<double>(theta)));
    // A float difference equal to float(pi) lies just above the double pi and is folded.
    if (dT > kPi)
        dT = static_cast<float>(kPi - (dT - kPi));
    return static_cast<float>(dT / kPi * 1024.0);
}

float TurnTerm(dir D, int a, int b)
{
    return static_cast<float>(static_cast<double>(Turn(D, a, b)) * 1024.0f / 3.0f);
}

float NeighbourCost(float dE, float dT, float dD)
{
    const float sum = dE + dT;
    return sum + dD;
}

std::vector<Pixel> WalkEdge(const int* gray, int width, int height, int startX, int startY)
{
    std::vector<Pixel> path;
    // The two-pixel margin leaves room for the neighbours' own gradients: from x = 2, neighbour 1
    // reads column 0.
    auto inBand = [&](int x, int y) {
        return x >= 2 && x <= width - 3 && y >= 2 && y <= height - 3;
    };
    if (gray == nullptr || !inBand(startX, startY))
        return path;

    VisitedPixels visited(width, height);
    int x = startX, y = startY;
    int ox = -1, oy = -1;
    int nx = 0, ny = 0;
    // The band test must come first because it guards the bit index. Marking in the condition
    // stores each pixel once and bounds the walk.
    while (inBand(x, y) && !visited.testAndMark(x, y)) {
        path.push_back({x, y});
        // No term exceeds 1024, so the first candidate passes the >= test and nx, ny are set in
        // every step.
        float C = kStartCost;
        const Gradient g = GradientAt(gray, width, x, y);
        const int Ex = g.Gy, Ey = -g.Gx;
        const float theta = EdgeAngle(Ex, Ey);
        const dir D = DirectionClass(Ex, Ey);
        for (int a = -1; a <= 1; ++a) {
            for (int b = -1; b <= 1; ++b) {
                if (a == 0 && b == 0)
                    continue;
                // Without this skip the walk could step straight back and end on a visited pixel.
                if (x + a == ox && y + b == oy)
                    continue;
                const Gradient ng = GradientAt(gray, width, x + a, y + b);
                const float Ntheta = EdgeAngle(ng.Gy, -ng.Gx);
                const float NC = NeighbourCost(StrengthTerm(ng.Gx, ng.Gy),
                                               AngleChangeTerm(Ntheta, theta), TurnTerm(D, a, b));
                // >= lets the later neighbour of equal cost win.
                if (C >= NC) {
                    nx = x + a;
                    ny = y + b;
                    C = NC;
                }
            }
        }
        ox = x;
        oy = y;
        x = nx;
        y = ny;
    }
    return path;
}

}  // namespace edge_walk
