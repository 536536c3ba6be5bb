// What each command that grows with the image needs in memory, and whether
// the machine can give it. Window-free, so it is tested without a display.
//
// An estimate counts the bytes a command allocates on top of what is already
// held (the document, earlier results): the free figure it is compared with
// already excludes those. Figures saturate at INT64_MAX instead of wrapping.
#pragma once

#include <cstdint>

namespace memory_budget {

// Each estimate below names the work it counts and that work's allocations in
// the order it makes them; the work says which estimate counts it. A test
// (tests/main_window/measured_memory_test.cpp) holds each estimate against
// what the work really asks for.

// File -> Open (main_window::ReadImageFile) of a picture whose header claims
// w x h, by the reader that needs most: its own whole-picture buffer (TIFF's
// RGBA raster, PNG's rows, GIF's palette indices) and its picture, RGB and
// alpha, in the reader's order. `turned`: the picture is then turned upright
// into a second one (its orientation tag), both counted at their peak. A GIF's
// reader also holds every frame it decodes (`frames` of `framePixels` pixels
// in all, a byte a pixel and a palette each) until the picture is made.
std::int64_t OpenBytes(std::int64_t width, std::int64_t height, bool turned = false,
                       std::int64_t frames = 0, std::int64_t framePixels = 0);
// A repaint of a view of w x h pixels (main_window::ShowImage): the picture's
// part copied out (RGB) and its screen bitmap (the toolkit's pixbuf and
// drawing surface, 4 bytes a pixel each at most).
std::int64_t RepaintBytes(std::int64_t width, std::int64_t height);
// Lowpass, Enhance, Sobel, Median, Minimum, Maximum and undo (the workbench's
// FilterCommandResult, the starter's OnFilter): the library's one RGB result.
std::int64_t FilterBytes(std::int64_t width, std::int64_t height);
// Add (add(master, shown)) of an image of qWidth x qHeight to one of width x
// height: the RGB result, then, when the sizes differ, two gray planes of the
// result's size and one of the added image's.
std::int64_t AddBytes(std::int64_t width, std::int64_t height, std::int64_t qWidth,
                      std::int64_t qHeight);
// Gray conversion (main_window::GrayImageOf): an int buffer, then the RGB result.
std::int64_t GrayConversionBytes(std::int64_t width, std::int64_t height);
// One threshold preview (MyFrame::sliderHandler): Binary's RGB picture.
std::int64_t ThresholdPreviewBytes(std::int64_t width, std::int64_t height);
// Edge tracer (MyFrame::OnET): gray, strength and angle buffers (ints), the
// angle and strength pictures, and the copy each result window keeps; all
// counted as held together, though the gray buffer goes before the pictures.
std::int64_t EdgeTracerBytes(std::int64_t width, std::int64_t height);
// One edge follower click (MyFrame::OnLButton): the gray buffer (ints), the
// walk's visited set (a bit a pixel) and its path, then the window's copy of
// the path (its overlay); the click's own list and region of the shown path,
// made once the visited set is gone, are not counted. A walk stops at the
// first pixel it meets again, so paths count as long as the picture's edge; a
// longer one is caught as it grows.
std::int64_t EdgeFollowerBytes(std::int64_t width, std::int64_t height);

// Kept free beyond an estimate: the toolkit's own allocations and the screen
// bitmap of what is visible of the new picture (a 4K screen at 4 bytes a pixel
// plus its RGB conversion is under 64 MiB).
constexpr std::int64_t kHeadroomBytes = std::int64_t{64} << 20;

// Whether needed bytes (plus the headroom) fit in freeBytes; a negative
// freeBytes means the machine did not say, and then nothing is refused.
bool Fits(std::int64_t needed, std::int64_t freeBytes);

}  // namespace memory_budget
