// The window-free logic of the mouse tools on arbitrary input, checked
// against the plain models of tests/tools/tools_reference.* and the tools' rules.
// Byte 0 picks the tool:
//   0 edge walk:  width, height (0..48 each), start x, start y (signed bytes),
//                 then the gray values, repeated to fill the picture;
//   1 edge maps:  width, height (0..48 each), then the gray values likewise;
//   2 polygon:    coordinate kind (even: signed bytes, odd: 32-bit words),
//                 flags (left button down, red, green, cyan), then x, y pairs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/tools/tools_reference.h"
#include "workbench/tools/edge_maps.h"
#include "workbench/tools/edge_walk.h"
#include "workbench/tools/polygon.h"

namespace {

// Unlike assert, this also holds in builds with NDEBUG; the abort is what makes the fuzzer report
// the input.
void Check(bool holds)
{
    if (!holds)
        std::abort();
}

// Repeats the bytes row by row: a, b, c in a 4 by 2 picture give a b c a, b c a b. Without any
// bytes the picture stays black, and the size test keeps the modulo from dividing by zero.
std::vector<int> Gray(const std::uint8_t* data, std::size_t size, int width, int height)
{
    std::vector<int> gray(static_cast<std::size_t>(width) * height, 0);
    for (std::size_t i = 0; size > 0 && i < gray.size(); ++i)
        gray[i] = data[i % size];
    return gray;
}

void Walk(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return;
    // Modulo 49 maps any byte into 0..48, for example 200 to 4, so no input is wasted on a size
    // out of range.
    const int width = data[0] % 49, height = data[1] % 49;
    // Read as signed, 0xff is -1, so starts outside the picture are tried too.
    const int x = static_cast<std::int8_t>(data[2]), y = static_cast<std::int8_t>(data[3]);
    const std::vector<int> gray = Gray(data + 4, size - 4, width, height);
    const std::vector<edge_walk::Pixel> path =
        edge_walk::WalkEdge(gray.data(), width, height, x, y);
    const tools_reference::Walk model = tools_reference::WalkEdge(gray, width, height, x, y);
    // Equal lengths have to be settled first, as the loop indexes both paths with i.
    Check(path.size() == model.path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        Check(path[i].x == model.path[i].first && path[i].y == model.path[i].second);
        // The path keeps two pixels away from every border, so a picture less than 5 wide or high
        // must give an empty path.
        Check(path[i].x >= 2 && path[i].x <= width - 3 && path[i].y >= 2 &&
              path[i].y <= height - 3);
        if (i > 0)  // one step to one of the eight neighbours
            Check(std::abs(path[i].x - path[i - 1].x) <= 1 &&
                  std::abs(path[i].y - path[i - 1].y) <= 1 && path[i] != path[i - 1]);
    }
}

void Maps(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return;
    const int width = data[0] % 49, height = data[1] % 49;
    const std::vector<int> gray = Gray(data + 2, size - 2, width, height);
    // Filled with -1 so that an element left unwritten differs from the model wherever the model's
    // value is not -1.
    std::vector<int> strength(gray.size(), -1), angle(gray.size(), -1);
    edge_maps::ComputeEdgeMaps(gray.data(), width, height, strength.data(), angle.data());
    // The call above has already run on the empty picture; only the comparison is skipped.
    if (gray.empty())
        return;
    std::vector<int> modelStrength, modelAngle;
    tools_reference::ComputeEdgeMaps(gray, width, height, modelStrength, modelAngle);
    Check(strength == modelStrength && angle == modelAngle);
}

struct Point {
    int x, y;
};

void Polygon(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return;
    const bool small = data[0] % 2 == 0;
    const int flags = data[1];
    std::vector<Point> points;
    const std::size_t step = small ? 2 : 8;
    // An incomplete pair at the end is dropped, and points beyond the capacity are ignored.
    for (std::size_t i = 2; i + step <= size && points.size() < polygon::kPointCapacity;
         i += step) {
        if (small) {
            points.push_back(
                {static_cast<std::int8_t>(data[i]), static_cast<std::int8_t>(data[i + 1])});
        } else {
            std::int32_t xy[2];
            // Copied because data + i need not be aligned for a 32-bit read.
            std::memcpy(xy, data + i, sizeof xy);
            points.push_back({xy[0], xy[1]});
        }
    }
    const int count = static_cast<int>(points.size());
    const int area = polygon::PolygonArea(points.data(), count);
    Check(area >= 0);
    if (small) {
        // Every partial sum is exact in single precision here: the shoelace sum.
        std::int64_t twice = 0;
        // Sums twice the signed area, whose sign depends on the direction of travel. The points
        // (0,0), (20,0), (20,10), (-10,10) give 0 + 400 + 0 + 100 = 500, so the area must be 250.
        // With no points the loop never reaches the modulo, and the area must be 0.
        for (int i = 0; i < count; ++i) {
            const Point& p = points[i];
            const Point& q = points[(i + 1) % count];
            twice += std::int64_t{p.x + q.x} * (q.y - p.y);
        }
        Check(area == std::abs(twice) / 2);
    }
    // back() and front() below need at least one point.
    if (count == 0)
        return;
    const double dist = polygon::DistanceToFirst(points.back(), points.front());
    Check(std::isfinite(dist) && dist >= 0.0);
    const bool left_down = flags & 1;
    const polygon::CloseCheck check =
        polygon::CheckClose(left_down, dist, count, polygon::kPointCapacity);
    // The polygon closes at the current count when the button is down or the last point is near
    // the first; otherwise the number stays at the capacity.
    Check(check.pointNumber ==
          ((left_down || dist < polygon::kCloseRadius) ? count : polygon::kPointCapacity));
    Check(!check.reportDistance || (check.reportedDistance >= 0 && check.reportedDistance <= 4));
    const polygon::PolygonPhase phase = polygon::PolygonPhaseOf(count, check.pointNumber);
    // With the array full, count equals the capacity, so the phase must be Close even with the
    // button up and the points far apart.
    Check((phase == polygon::PolygonPhase::Close) == (check.pointNumber == count));
    const polygon::OutlinePen pen = polygon::OutlinePenFor(flags & 2, flags & 4, flags & 8);
    // Cyan wins over green and green over red: flags 10 (red and cyan) must give Cyan.
    Check(pen == ((flags & 8)   ? polygon::OutlinePen::Cyan
                  : (flags & 4) ? polygon::OutlinePen::Green
                  : (flags & 2) ? polygon::OutlinePen::Red
                                : polygon::OutlinePen::Default));
    // A close flips the button state and puts the index and the point number back to their
    // starting values.
    const polygon::ResetState reset = polygon::ResetAfterClose(left_down);
    Check(reset.areaindex == 0 && reset.bleftDown != left_down &&
          reset.pointNumber == polygon::kPointCapacity);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The modulo gives every first byte a tool, so 5 picks the polygon just as 2 does.
    switch (data[0] % 3) {
    case 0: Walk(data + 1, size - 1); break;
    case 1: Maps(data + 1, size - 1); break;
    default: Polygon(data + 1, size - 1); break;
    }
    return 0;
}
