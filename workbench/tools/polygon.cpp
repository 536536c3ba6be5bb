/*
 * Decides when a polygon outline is complete and what the tool's values become afterwards.
 * CheckClose turns the flag or the distance to the first point into a point count, and
 * PolygonPhaseOf compares that count with areaindex. No state is kept here, so the caller has to
 * store each result.
 */
#include "workbench/tools/polygon.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace polygon {

double DistanceToFirst(int x, int y, int firstX, int firstY)
{
    const double dx = static_cast<double>(static_cast<std::int64_t>(x) - firstX);
    const double dy = static_cast<double>(static_cast<std::int64_t>(y) - firstY);
    return std::sqrt(dx * dx + dy * dy);
}

CloseCheck CheckClose(bool bleftDown, double dist, int areaindex, int pointNumber)
{
    // Returning areaindex as the count makes PolygonPhaseOf answer Close, unless it is 0.
    if (bleftDown)
        return {areaindex, false, 0};
    if (dist >= 0.0 && dist < kCloseRadius)
        return {areaindex, true, static_cast<int>(std::floor(dist))};
    return {pointNumber, false, 0};
}

PolygonPhase PolygonPhaseOf(int areaindex, int pointNumber)
{
    if (areaindex == 0 || areaindex > pointNumber)
        return PolygonPhase::Nothing;
    return areaindex == pointNumber ? PolygonPhase::Close : PolygonPhase::OpenOutline;
}

OutlinePen OutlinePenFor(bool bRed, bool bGreen, bool bCyan)
{
    if (bCyan)
        return OutlinePen::Cyan;
    if (bGreen)
        return OutlinePen::Green;
    if (bRed)
        return OutlinePen::Red;
    return OutlinePen::Default;
}

ResetState ResetAfterClose(bool bleftDown)
{
    // kNoDistance lies outside kCloseRadius, so the next polygon does not close on its old
    // distance.
    return {0, !bleftDown, false, false, false, kPointCapacity, kNoDistance};
}

namespace detail {

int TruncateArea(float area)
{
    // The float is non-negative here; beyond INT_MAX a cast would be undefined.
    if (!(area < 2147483648.0f))
        return std::numeric_limits<int>::max();
    return static_cast<int>(area);
}

}  // namespace detail
}  // namespace polygon
