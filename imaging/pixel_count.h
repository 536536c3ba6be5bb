// Internal to the image library: the picture sizes that the kernels and
// image_processor.cpp both count in.
#pragma once

#include <cstddef>

namespace kernels {

// Pixels per step of the point operations: small enough for the L1 cache.
inline constexpr std::size_t kChunk = 4096;

// Pixels of a width x height picture, in size_t so that large pictures do not
// overflow int.
inline std::size_t PixelCount(int width, int height)
{
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace kernels
