// What an image file claims about its size, read from its header before any
// decoding, and the largest image the programs can open, show and filter.
//
// The toolkit's readers allocate whatever a header claims and then decode for
// seconds into gigabytes, or assert, so a lying header is caught here, and so
// is a file too short for the raw pixels its header announces. Where a reader
// crashes, writes or reads out of bounds, or leaks on some content, the file
// is read the way that reader reads it, walking its decoder where need be,
// and such content is unreadable. The reader stays the judge of everything
// else, compressed pixel data included.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace image_header {

// The formats of the toolkit's registered readers.
enum class ImageFormat { Png, Jpeg, Gif, Tiff, Bmp, Ico, Cur, Ani, Pcx, Pnm, Tga, Iff, Xpm };

struct ClaimedSize {
    // false: the header is cut short or malformed, or the reader would fault on
    // the content; unreadable either way
    bool known = false;
    std::int64_t width = 0;
    std::int64_t height = 0;
    // Raw pixel data (binary and ASCII PNM, uncompressed BMP and TGA): the file
    // ends before the bytes that the reader needs for every pixel.
    bool cutShort = false;
    // GIF: the frames the reader decodes, and their pixels added up. It holds
    // every one of them (a byte a pixel and a palette each) while it makes the
    // picture of the first, so memory grows with the number of frames.
    std::int64_t frames = 0;
    std::int64_t framePixels = 0;
};

// The size that the header of content in the given format claims (the
// toolkit's readers decide which format content is). Where a reader decodes
// several pictures of a file (GIF frames, icons of an ICO), the widest and the
// tallest of them. ANI content is never known: see the .cpp.
ClaimedSize ReadClaimedSize(std::istream& in, ImageFormat format);

// The display makes a client area of 1.25 w x (1.25 h + 10); X11 windows and
// pixmaps end at 32767 pixels a side (beyond, GTK warns and clips, or the X
// server refuses the bitmap and the program exits), and the frame adds its
// menu, tool and status bars. The screen bitmap goes to the X server as one
// block of 4 bytes a pixel, which must stay under 2 GiB (536.9 megapixels):
// beyond, the program exits at the first paint. The edge tracer needs about
// 42 bytes a pixel in the program and the X server 10 more, so 300
// megapixels keep the heaviest command within 16 GB.
constexpr std::int64_t kMaxImageWidth = 26000;
constexpr std::int64_t kMaxImageHeight = 26000;
constexpr std::int64_t kMaxImagePixels = 300000000;

// Whether a w x h image is within the limits above (and not empty).
bool IsOpenableSize(std::int64_t width, std::int64_t height);

}  // namespace image_header
