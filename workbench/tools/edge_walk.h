// Window-free edge follower: from a start pixel, step to the cheapest of the
// eight neighbours until the walk meets a pixel it has visited or leaves the
// band two pixels inside the image. The window draws the returned path.
#pragma once

#include <vector>

namespace edge_walk {

struct Pixel {
    int x;
    int y;
    friend bool operator==(Pixel a, Pixel b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(Pixel a, Pixel b) { return !(a == b); }
};

// Sobel gradient at (x, y) of a row-major gray buffer; Gx grows to the right,
// Gy downward. Reads the eight neighbours, so (x, y) must be an interior pixel.
struct Gradient {
    int Gx;
    int Gy;
};
Gradient GradientAt(const int* gray, int width, int x, int y);

// Edge angle of the edge vector (Ex, Ey) = (Gy, -Gx), in (-pi, pi]. The
// quotient inside atan is an integer division, so only a few angles occur per
// quadrant; atan and the sums run in double and the result is rounded to float.
float EdgeAngle(int Ex, int Ey);

// Direction classes in compass order; positive y counts as north.
enum class dir { N = 0, NE = 1, E = 2, SE = 3, S = 4, SW = 5, W = 6, NW = 7 };

// Class of (Ex, Ey) by the signs of its components; the zero vector is N.
dir DirectionClass(int Ex, int Ey);
// Class whose step ahead is the neighbour step (a, b), each in -1..1, not both 0.
dir NeighbourClass(int a, int b);

// 45-degree turns (capped at 3) from class D to the neighbour (a, b). The NE
// row swaps 2 and 3: its right-angle neighbours cost 3, those at 135 degrees 2.
int Turn(dir D, int a, int b);

// The three cost terms of a candidate neighbour, each on a 0..1024 scale.
// dE: how far the neighbour's gradient strength is from 1024.
float StrengthTerm(int NGx, int NGy);
// dT: the change of edge angle, folded into 0..pi and scaled.
float AngleChangeTerm(float Ntheta, float theta);
// dD: Turn(D, a, b) scaled to 0, 1024/3, 2048/3 or 1024.
float TurnTerm(dir D, int a, int b);
// NC = dE + dT + dD, summed in single precision in that order.
float NeighbourCost(float dE, float dT, float dD);

// Cost every step's search starts from: the largest possible sum of the terms.
constexpr float kStartCost = 3072.0f;

// Walks from (startX, startY) over a width x height gray buffer (values 0..255)
// and returns the visited pixels in order. The pixel at which the walk stops
// (already visited, or outside 2 <= x <= width - 3, 2 <= y <= height - 3) is
// not part of the path; a start outside that band gives an empty path.
std::vector<Pixel> WalkEdge(const int* gray, int width, int height, int startX, int startY);

}  // namespace edge_walk
