// What each command that grows with the image needs in memory, and whether
// the machine can give it. Window-free, so it is tested without a display.
//
// An estimate counts the bytes a command allocates on top of what is already
// held (the document, earlier results): the free figure it is compared with
// already excludes those. Figures saturate at INT64_MAX instead of wrapping.
#pragma once

#include <cstdint>

namespace memory_budget {

// File -> Open of a picture whose header claims w x h: the RGB picture, its
// alpha, and the reader's own whole-picture buffer (TIFF's RGBA raster, PNG's
// rows, GIF's palette indices). `turned`: the picture is then turned upright
// into a second one (its orientation tag), both counted at their peak.
std::int64_t OpenBytes(std::int64_t width, std::int64_t height, bool turned = false);
// Lowpass, Enhance, Sobel, Median, Minimum, Maximum and undo: one RGB result.
std::int64_t FilterBytes(std::int64_t width, std::int64_t height);
// Add of an image of qWidth x qHeight to one of width x height: one RGB
// result, and the gray planes when the sizes differ.
std::int64_t AddBytes(std::int64_t width, std::int64_t height, std::int64_t qWidth,
                      std::int64_t qHeight);
// Gray conversion: an int buffer, then the RGB result.
std::int64_t GrayConversionBytes(std::int64_t width, std::int64_t height);
// One threshold preview: the binarized RGB picture.
std::int64_t ThresholdPreviewBytes(std::int64_t width, std::int64_t height);
// Edge tracer: gray, strength and angle buffers (ints), the two result
// pictures and the copy each result window keeps.
std::int64_t EdgeTracerBytes(std::int64_t width, std::int64_t height);
// One edge follower click: the gray buffer, the visited set (a bit a pixel)
// and a path around the picture's edge, kept twice (the walk's and the
// window's overlay). A walk stops at the first pixel it meets again, so
// paths are edge-long; a longer one is caught as it grows.
std::int64_t EdgeFollowerBytes(std::int64_t width, std::int64_t height);

// Kept free beyond an estimate: the toolkit's own allocations and the screen
// bitmap of what is visible of the new picture (a 4K screen at 4 bytes a pixel
// plus its RGB conversion is under 64 MiB).
constexpr std::int64_t kHeadroomBytes = std::int64_t{64} << 20;

// Whether needed bytes (plus the headroom) fit in freeBytes; a negative
// freeBytes means the machine did not say, and then nothing is refused.
bool Fits(std::int64_t needed, std::int64_t freeBytes);

}  // namespace memory_budget
