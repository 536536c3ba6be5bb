// TGA: the fixed 18-byte header, and whether the raw pixels fit in the file.
#include "image_header/header_fields.h"

namespace image_header {
namespace detail {
namespace {

// The TGA reader takes the image as the header's size less its origin, and
// reads a palette only where the colour map type says so.
std::uint64_t TgaPixelsEnd(const unsigned char* h)
{
    const int type = h[2], paletteBits = h[7];
    if (type < 1 || type > 3)  // colour-mapped, true-colour and gray; not RLE
        return 0;
    const auto width = static_cast<std::int64_t>(Little(h + 12, 2) - Little(h + 8, 2));
    const auto height = static_cast<std::int64_t>(Little(h + 14, 2) - Little(h + 10, 2));
    if (width <= 0 || height <= 0)
        return 0;
    std::uint64_t palette = 0;
    if (h[1] == 1) {
        if (paletteBits != 15 && paletteBits != 16 && paletteBits != 24 && paletteBits != 32)
            return 0;
        palette = Little(h + 5, 2) * (paletteBits == 15 ? 2 : paletteBits / 8);
    }
    return 18 + h[0] + palette + static_cast<std::uint64_t>(width * height * (h[16] / 8));
}

}  // namespace

// The TGA reader writes a colour map from its first entry's index on into a
// map sized for its count; looks colours up in a map it only loads for
// colour-mapped files; and writes alpha for 16- and 32-bit pixels but has
// room for it only with a 16- or 32-bit map (or none). Such files are
// unreadable here.
ClaimedSize Tga(std::istream& in)
{
    unsigned char h[18];
    if (!ReadAt(in, 0, h, sizeof h))
        return {};
    const int type = h[2] & 0xf7, mapBits = h[7], bpp = h[16];  // 9-11: RLE of 1-3
    const bool mapped = h[1] == 1;
    if ((mapped && Little(h + 3, 2) != 0) || (!mapped && type == 1 && Little(h + 5, 2) != 0) ||
        (mapped && (mapBits == 15 || mapBits == 24) && (bpp == 16 || bpp == 32)))
        return {};
    ClaimedSize size = Known(static_cast<std::int64_t>(Little(h + 12, 2)),
                             static_cast<std::int64_t>(Little(h + 14, 2)));
    size.cutShort = EndsBefore(in, TgaPixelsEnd(h));
    return size;
}

}  // namespace detail
}  // namespace image_header
