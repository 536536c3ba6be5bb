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

std::vector<int> Gray(const Rgb& img);
Rgb FromGray(const std::vector<int>& buffer, int width, int height);
Rgb FromAngles(const std::vector<int>& buffer, int width, int height);
std::vector<int> InvertedScaled(const Rgb& img);

Rgb LowPass(const Rgb& img);
Rgb Enhance(const Rgb& img);
Rgb SobelEdge(const Rgb& img);
Rgb Binary(const Rgb& img, int threshold);
Rgb nonLinear(const Rgb& img, int type);
Rgb copy(const Rgb& img);
Rgb add(const Rgb& p, const Rgb& q);

}  // namespace reference
