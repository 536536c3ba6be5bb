// The orientation tag (TIFF tag 274) that cameras and phones write: they store
// the sensor's pixels as they came and say how to turn them to stand upright.
// The toolkit's JPEG reader ignores the tag; its TIFF reader honours part of
// it (see upright.h).
//
// The content comes from outside: every read is bounds-checked against the
// segment or the file, only the first directory is read (no offset is
// followed into another), and every loop ends with the content.
#pragma once

#include <cstddef>
#include <iosfwd>

namespace image_header {

// The turn that shows the stored picture upright, by the tag's value.
enum class Orientation {
    None = 0,  // no tag, an unknown value, or damaged content: as decoded
    AsStored = 1,
    MirroredHorizontally = 2,
    Rotated180 = 3,
    MirroredVertically = 4,
    Transposed = 5,  // mirrored about the top-left to bottom-right diagonal
    Rotated90Clockwise = 6,
    Transverse = 7,  // mirrored about the top-right to bottom-left diagonal
    Rotated90CounterClockwise = 8,
};

// JPEG content: the first APP1 segment that starts "Exif\0\0" among the
// markers before the frame header or the scan, and its first directory's
// orientation (SHORT, count 1, 1..8).
Orientation JpegOrientation(std::istream& in);

// The TIFF structure of an Exif segment (what follows "Exif\0\0"), classic or
// BigTIFF, in either byte order: its first directory's orientation (SHORT,
// count 1, 1..8). Offsets count from `tiff`; nothing outside size is read.
Orientation ExifOrientation(const unsigned char* tiff, std::size_t size);

// A TIFF file: its first directory's orientation, read as libtiff reads it
// (any integer type whose value fits, count 1), since the toolkit's reader
// acts on what libtiff finds.
Orientation TiffOrientation(std::istream& in);

}  // namespace image_header
