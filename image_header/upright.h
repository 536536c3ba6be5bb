// What an orientation asks of the pixels: the turned size, the turned picture,
// and what is left to do after the toolkit's TIFF reader, which does part of it.
#pragma once

#include <cstdint>

#include "image_header/exif_orientation.h"

namespace image_header {

// Whether showing the stored picture upright needs any change of its pixels.
bool NeedsTurning(Orientation orientation);

// Whether the turn swaps width and height (5 to 8).
bool SwapsSides(Orientation orientation);

// The upright size of a stored picture of width x height.
void UprightSize(Orientation orientation, std::int64_t width, std::int64_t height,
                 std::int64_t& uprightWidth, std::int64_t& uprightHeight);

// Writes the upright picture of `stored` (width x height pixels of
// `channels` bytes, rows packed) to `upright`, which holds as many bytes
// laid out in the upright size. The two must not overlap.
void TurnPixels(Orientation orientation, const unsigned char* stored, int width, int height,
                int channels, unsigned char* upright);

// libtiff's RGBA interface, through which the toolkit reads TIFF, takes
// orientations 2 to 4 upright, but 5 to 8 only as far as 1 to 4 go (it
// flips rows and columns, it never swaps them): the turn still needed on
// what it decoded (none after 1 to 4).
Orientation LeftAfterTiffReader(Orientation orientation);

}  // namespace image_header
