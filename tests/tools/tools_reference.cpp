/*
 * Follows and maps edges in a row-major gray buffer, and makes random buffers to try that on.
 * WalkEdge and ComputeEdgeMaps both turn Sobel's gradient by a quarter (Ex = Gy, Ey = -Gx) so that
 * it points along the edge. The walk then moves to the cheapest neighbour until it meets its own
 * path or the margin, while the maps treat each pixel on its own. Each has its own angle function,
 * with a different pi and different cases, so the two are not interchangeable.
 */
#include "tests/tools/tools_reference.h"

#include <algorithm>
#include <cmath>

namespace tools_reference {

namespace {

const double kPi = 3.14159265358979323846;

int GrayAt(const std::vector<int>& gray, int width, int u, int v)
{
    return gray[u + width * v];
}

// There is no bounds check: u and v must lie at least one pixel inside the buffer. Gx is positive
// where the picture brightens towards larger u, Gy where it brightens towards larger v.
void Sobel(const std::vector<int>& gray, int width, int u, int v, int& Gx, int& Gy)
{
    Gx = (GrayAt(gray, width, u + 1, v - 1) + 2 * GrayAt(gray, width, u + 1, v) +
          GrayAt(gray, width, u + 1, v + 1)) -
         (GrayAt(gray, width, u - 1, v - 1) + 2 * GrayAt(gray, width, u - 1, v) +
          GrayAt(gray, width, u - 1, v + 1));
    Gy = (GrayAt(gray, width, u - 1, v + 1) + 2 * GrayAt(gray, width, u, v + 1) +
          GrayAt(gray, width, u + 1, v + 1)) -
         (GrayAt(gray, width, u - 1, v - 1) + 2 * GrayAt(gray, width, u, v - 1) +
          GrayAt(gray, width, u + 1, v - 1));
}

float Angle(int Ex, int Ey)
{
    // The integer division truncates before atan sees it: Ex = 4, Ey = 3 gives quotient 0 and
    // angle 0, not 0.64.
    if (Ex > 0)
        return (float)std::atan((double)(Ey / Ex));
    if (Ex <= 0 && Ey > 0)
        return (float)(kPi / 2.0 - std::atan((double)(Ex / Ey)));
    if (Ex <= 0 && Ey < 0)
        return (float)(-kPi / 2.0 - std::atan((double)(Ex / Ey)));
    if (Ex < 0 && Ey == 0)
        return 3.1415927f;
    return 0.0f;
}

// These values pick the row of kTurn, so both orders must agree. N (Ey > 0) has its 0 in column 4,
// the neighbour at y + 1.
enum { N, NE, E, SE, S, SW, W, NW };

int DirectionClass(int Ex, int Ey)
{
    if (Ex == 0 && Ey > 0)
        return N;
    if (Ex > 0 && Ey > 0)
        return NE;
    if (Ex > 0 && Ey == 0)
        return E;
    if (Ex > 0 && Ey < 0)
        return SE;
    if (Ex == 0 && Ey < 0)
        return S;
    if (Ex < 0 && Ey < 0)
        return SW;
    if (Ex < 0 && Ey == 0)
        return W;
    if (Ex < 0 && Ey > 0)
        return NW;
    return N;
}

// Rows: class; columns: neighbours in scan order (a outer, b inner).
const int kTurn[8][8] = {
    {3, 2, 1, 3, 0, 3, 2, 1}, {3, 2, 3, 2, 1, 3, 1, 0}, {3, 3, 3, 2, 2, 1, 0, 1},
    {2, 3, 3, 1, 3, 0, 1, 2}, {1, 2, 3, 0, 3, 1, 2, 3}, {0, 1, 2, 1, 3, 2, 3, 3},
    {1, 0, 1, 2, 2, 3, 3, 3}, {2, 1, 0, 3, 1, 3, 3, 2},
};

}  // namespace

Walk WalkEdge(const std::vector<int>& gray, int width, int height, int x, int y)
{
    Walk out;
    std::vector<std::pair<int, int>>& pts = out.path;
    int nx = 0, ny = 0, ox = -1, oy = -1;
    // Neighbours lie one pixel away and Sobel reads one further, hence the margin of two. A start
    // outside it gives an empty path and is itself the stop.
    while (std::find(pts.begin(), pts.end(), std::make_pair(x, y)) == pts.end() && 1 < x &&
           x < width - 2 && 1 < y && y < height - 2) {
        pts.emplace_back(x, y);
        // The cost is three terms of at most 1024 each for gray values 0 to 255, so some neighbour
        // always qualifies and sets nx and ny.
        float C = 3072.0f;
        int Gx, Gy;
        Sobel(gray, width, x, y, Gx, Gy);
        const int Ex = Gy, Ey = -Gx;
        const float theta = Angle(Ex, Ey);
        const int D = DirectionClass(Ex, Ey);
        int column = 0;
        for (int a = -1; a <= 1; ++a) {
            for (int b = -1; b <= 1; ++b) {
                if (a == 0 && b == 0)
                    continue;
                // Counted before the previous pixel is skipped, so that later neighbours keep
                // their kTurn column.
                const int col = column++;
                if (x + a == ox && y + b == oy)
                    continue;
                int NGx, NGy;
                Sobel(gray, width, x + a, y + b, NGx, NGy);
                const float Ntheta = Angle(NGy, -NGx);
                const float dE =
                    std::fabs((float)(1024.0 - std::sqrt((double)(NGx * NGx + NGy * NGy))));
                float dT = std::fabs((float)((double)Ntheta - (double)theta));
                // Takes the shorter way round the circle: angles 3.0 and -3.0 differ by 6.0, which
                // becomes about 0.28.
                if (dT > kPi)
                    dT = (float)(kPi - (dT - kPi));
                dT = (float)(dT / kPi * 1024.0);
                const float dD = (float)(kTurn[D][col] * 1024.0f / 3.0f);
                float NC = dE + dT;
                NC = NC + dD;
                // On equal costs the later neighbour in scan order wins; a plain > would change
                // the path.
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
    out.stop = {x, y};
    return out;
}

double TracerAngle(int valueEx, int valueEy)
{
    const double PI = 3.1415;
    double valueAngle = 0.0;
    if (valueEx > 0)
        valueAngle = std::atan((double)(valueEy / valueEx));
    if (valueEx <= 0 && valueEy > 0)
        valueAngle = PI / 2.0 - std::atan((double)(valueEx / valueEy));
    if (valueEx <= 0 && valueEy < 0)
        valueAngle = PI / -2.0 - std::atan((double)(valueEx / valueEy));
    // Ex < 0 with Ey == 0 matches no branch and also stays 0, where Angle gives pi.
    if (valueEx == 0 && valueEy == 0)
        valueAngle = 0.0;
    return valueAngle;
}

void ComputeEdgeMaps(const std::vector<int>& gray, int W, int H, std::vector<int>& strength,
                     std::vector<int>& angle)
{
    strength.assign(static_cast<size_t>(W) * H, -12345);
    angle.assign(static_cast<size_t>(W) * H, -12345);
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            const int i = y * W + x;
            // Border pixels lack a full neighbourhood for Sobel, so they keep their gray value.
            if (x == 0 || y == 0 || x == W - 1 || y == H - 1) {
                strength[i] = gray[i];
                angle[i] = 0;
                continue;
            }
            int valueGx, valueGy;
            Sobel(gray, W, x, y, valueGx, valueGy);
            const double valueE = std::sqrt((double)(valueGx * valueGx + valueGy * valueGy));
            int e = (int)valueE;
            if (e > 255)
                e = 255;
            if (e < 0)
                e = 0;
            strength[i] = e;
            // Whole radians, cut towards zero: Gx = 40, Gy = 0 gives -1.57, stored as -1.
            angle[i] = (int)TracerAngle(valueGy, -valueGx);
        }
    }
}

std::vector<int> RandomGray(int width, int height, Kind kind, std::mt19937& rng)
{
    std::vector<int> gray(static_cast<size_t>(width) * height);
    std::uniform_int_distribution<int> byte(0, 255);
    switch (kind) {
    case Kind::Noise:
        for (int& v : gray)
            v = byte(rng);
        break;
    case Kind::TwoLevel: {
        // The two levels are drawn independently, so low may exceed or equal high.
        const int low = byte(rng), high = byte(rng);
        for (int& v : gray)
            v = (rng() & 1) ? high : low;
        break;
    }
    case Kind::Discs: {
        const int slope = static_cast<int>(rng() % 5);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                gray[x + width * y] = std::min(255, slope * x / 2);
        // One to four discs; where they overlap, the later one covers the earlier.
        const int discs = 1 + static_cast<int>(rng() % 4);
        for (int d = 0; d < discs; ++d) {
            const int cx = static_cast<int>(rng() % width), cy = static_cast<int>(rng() % height);
            const int r = 2 + static_cast<int>(rng() % (2 + std::max(width, height) / 3));
            const int level = byte(rng);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                        gray[x + width * y] = level;
        }
        break;
    }
    }
    return gray;
}

}  // namespace tools_reference
