// Window-free rules of the polygon area tool. The window keeps the tool's
// members (areaindex, areaborder, pointNumber, dist, bleftDown, bRed, bGreen,
// bCyan); these functions take their values and return what changes, so the
// handlers stay thin and the rules are tested without a display.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace polygon {

// Size of the point store; pointNumber holds it while points are collected.
constexpr int kPointCapacity = 99;
// dist before the second point of a polygon is stored.
constexpr double kNoDistance = 9999.0;
// A last point closer than this to the first closes the polygon (strictly).
constexpr double kCloseRadius = 5.0;
// Start value of the smallest x; polygons lying wholly at x >= 9999 are
// measured relative to it.
constexpr int kMinBorderStart = 9999;

// Euclidean distance of a newly stored vertex from the first one. Differences
// are formed in 64 bits so that extreme coordinates cannot overflow.
double DistanceToFirst(int x, int y, int firstX, int firstY);

template <class Point>
double DistanceToFirst(const Point& vertex, const Point& first)
{
    return DistanceToFirst(vertex.x, vertex.y, first.x, first.y);
}

// Result of the close check that starts every repaint.
struct CloseCheck {
    int pointNumber;       // new value of the window's pointNumber
    bool reportDistance;   // write "The distance is %d" with reportedDistance
    int reportedDistance;  // floor(dist), 0..4 when reported
};

// bleftDown closes with whatever is stored; otherwise 0.0 <= dist < 5.0 does
// and reports the distance; otherwise pointNumber is kept.
CloseCheck CheckClose(bool bleftDown, double dist, int areaindex, int pointNumber);

// What the polygon phase of a repaint does with the stored points.
enum class PolygonPhase {
    Nothing,      // no points, or more points than the close count
    OpenOutline,  // draw the polyline of the stored points
    Close,        // draw it, draw the closing edge, measure and reset
};
PolygonPhase PolygonPhaseOf(int areaindex, int pointNumber);

// Area of the first `count` vertices, in whole square pixels (truncated).
// The sum is kept in single precision and rounded after every edge, so very
// large outlines report the figure the tool has always reported rather than
// the exact one. `Point` is anything with integer .x and .y (wxPoint works).
template <class Point>
int PolygonArea(const Point* vertices, int count);

// Stock pen of the outline: cyan over green over red; none set keeps the
// paint context's default pen.
enum class OutlinePen { Default, Red, Green, Cyan };
OutlinePen OutlinePenFor(bool bRed, bool bGreen, bool bCyan);

// The window's tool members as they are after a polygon has been measured.
// Pass the current bleftDown: the reset inverts it.
struct ResetState {
    int areaindex;
    bool bleftDown;
    bool bRed, bGreen, bCyan;
    int pointNumber;
    double dist;
};
ResetState ResetAfterClose(bool bleftDown);

// ---- implementation of the template ----------------------------------------

namespace detail {
// Truncates toward zero, saturating where the float leaves int's range.
int TruncateArea(float area);
}  // namespace detail

template <class Point>
int PolygonArea(const Point* vertices, int count)
{
    if (count <= 0)
        return 0;
    std::int64_t minborder = kMinBorderStart;
    for (int i = 0; i < count; ++i)
        if (vertices[i].x < minborder)
            minborder = vertices[i].x;

    float farea = 0.0f;
    for (int i = 0; i < count; ++i) {
        const Point& p = vertices[i];
        const Point& q = vertices[i + 1 < count ? i + 1 : 0];
        const std::int64_t s = (p.x - minborder) + (q.x - minborder);
        const std::int64_t h = static_cast<std::int64_t>(q.y) - p.y;
        // Double term, single-precision running sum: rounded at every edge.
        farea = static_cast<float>(farea + (static_cast<double>(s) / 2.0) * static_cast<double>(h));
    }
    return detail::TruncateArea(std::fabs(farea));
}

}  // namespace polygon
