// Random RGB pictures shared by the benchmarks, made once per size.
#pragma once

#include <string>

class wxImage;

namespace bench {

struct Size {
    int width;
    int height;
};

constexpr Size kSizes[] = {{1920, 1080}, {4000, 3000}, {8000, 6000}};

std::string SizeName(Size size);

// Two different random pictures of each size (`which` 0 or 1); owned here.
wxImage* RandomPicture(Size size, int which);

}  // namespace bench
