// A deliberately plain model of the image library, written straight from the
// arithmetic it promises: int buffers, column-by-column walks, double math and
// a general sort. The real kernels are compared with it pixel for pixel.
#pragma once

#include <cstdint>
#include <vector>

namespace reference {

// A row-major RGB picture, 3 bytes per pixel.
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> data;
};

std::vector<int> gray(const Rgb& img);
Rgb fromGray(const std::vector<int>& buffer, int width, int height);
Rgb fromAngles(const std::vector<int>& buffer, int width, int height);
std::vector<int> invertedScaled(const Rgb& img);

Rgb lowPass(const Rgb& img);
Rgb enhance(const Rgb& img);
Rgb sobel(const Rgb& img);
Rgb binary(const Rgb& img, int threshold);
Rgb nonLinear(const Rgb& img, int type);
Rgb copy(const Rgb& img);
Rgb add(const Rgb& p, const Rgb& q);

}  // namespace reference
