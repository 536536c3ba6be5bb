// PCX: the fixed 128-byte header.
#include "image_header/header_fields.h"

namespace image_header {
namespace detail {

// The PCX reader takes 128 header bytes whether the file has them or not, and
// copies a row's pixels out of each decoded line of every plane: fewer bytes a
// line than pixels a row reads past the line.
ClaimedSize Pcx(std::istream& in)
{
    unsigned char h[128];
    if (!ReadAt(in, 0, h, sizeof h))
        return {};
    const auto extent = [&](int at) {
        return static_cast<std::int64_t>(Little(h + at + 4, 2)) -
               static_cast<std::int64_t>(Little(h + at, 2)) + 1;
    };
    const bool decoded = h[1] >= 5 && h[3] == 8 && (h[65] == 1 || h[65] == 3);
    if (decoded && static_cast<std::int64_t>(Little(h + 66, 2)) < extent(4))
        return {};
    return Known(extent(4), extent(6));
}

}  // namespace detail
}  // namespace image_header
