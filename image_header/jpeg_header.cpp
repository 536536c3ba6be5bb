// JPEG: the markers up to the frame header.
#include "image_header/header_fields.h"

namespace image_header {
namespace detail {

ClaimedSize Jpeg(std::istream& in)
{
    std::uint64_t pos = 2;  // after SOI
    for (;;) {
        // Like libjpeg, skip stray bytes and fill bytes up to the marker.
        unsigned char m;
        do {
            if (!ReadAt(in, pos++, &m, 1))
                return {};
        } while (m != 0xFF);
        do {
            if (!ReadAt(in, pos++, &m, 1))
                return {};
        } while (m == 0xFF);
        const unsigned char marker = m;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;  // not a marker, or one without a length
        if (marker == 0xD9 || marker == 0xDA)
            return {};  // end of image or scan data before any frame header
        unsigned char seg[7];
        if (!ReadAt(in, pos, seg, 2))
            return {};
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (!ReadAt(in, pos, seg, 7))
                return {};
            const auto height = static_cast<std::int64_t>(Big(seg + 3, 2));
            const auto width = static_cast<std::int64_t>(Big(seg + 5, 2));
            if (height == 0)
                return {};  // height given later (DNL): the reader refuses those
            return Known(width, height);
        }
        pos += Big(seg, 2);
    }
}

}  // namespace detail
}  // namespace image_header
