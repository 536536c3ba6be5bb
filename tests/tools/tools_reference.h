// Deliberately plain models of the edge follower's walk and the edge tracer's
// maps, written straight from the rules: a path searched with std::find, a
// literal turn table, column-by-column loops and the arc tangent formulas.
// The real code is compared with them on random images.
#pragma once

#include <random>
#include <utility>
#include <vector>

namespace tools_reference {

struct Walk {
    std::vector<std::pair<int, int>> path;
    std::pair<int, int> stop;  // the pixel that ended the walk
};
Walk WalkEdge(const std::vector<int>& gray, int width, int height, int x, int y);

// Tracer angle with PI = 3.1415 and integer quotients, as a double before truncation.
double TracerAngle(int valueEx, int valueEy);
void ComputeEdgeMaps(const std::vector<int>& gray, int width, int height,
                     std::vector<int>& strength, std::vector<int>& angle);

// Random gray buffers of three kinds: noise, two-level noise (ties and steps
// everywhere) and a few flat discs on a ramp (long clean edges).
enum class Kind { Noise, TwoLevel, Discs };
std::vector<int> RandomGray(int width, int height, Kind kind, std::mt19937& rng);

}  // namespace tools_reference
