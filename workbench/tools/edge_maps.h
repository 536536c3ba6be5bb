// Window-free edge tracer maps: per-pixel gradient strength and a coarse
// gradient angle of a gray buffer, the two pictures of the result windows.
#pragma once

namespace edge_maps {

// Stored angle of the edge vector (valueEx, valueEy): a whole number of radians
// in -3..3, truncated from an arc tangent of an integer quotient. An edge
// vector pointing straight west (valueEx < 0, valueEy = 0) and the zero vector
// give 0.
int AngleMapValue(int valueEx, int valueEy);

// Fills strength and angle (width * height ints each, row-major) from a gray
// buffer of values 0..255. Border pixels: strength = the gray value, angle 0.
// Interior: strength = trunc(sqrt(Gx^2 + Gy^2)) limited to 0..255 and the
// angle of (Ex, Ey) = (Gy, -Gx). Images narrower or lower than 3 pixels are
// all border.
void ComputeEdgeMaps(const int* gray, int width, int height, int* strength, int* angle);

}  // namespace edge_maps
