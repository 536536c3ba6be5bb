// TIFF and BigTIFF: the width and length tags of the first directory.
#include "image_header/header_fields.h"

#include <algorithm>

namespace image_header {
namespace detail {

// Takes the first directory's offset from the header, then scans its entries for tags 256 (width)
// and 257 (length); an unreadable entry or an unlisted value type for either tag gives up with an
// empty result.
ClaimedSize Tiff(std::istream& in, bool little, bool bigTiff)
{
    auto num = [little](const unsigned char* p, int n) {
        return little ? Little(p, n) : Big(p, n);
    };
    unsigned char h[16];
    std::uint64_t ifd;
    if (bigTiff) {
        if (!ReadAt(in, 0, h, 16) || num(h + 4, 2) != 8)
            return {};
        ifd = num(h + 8, 8);
    } else {
        if (!ReadAt(in, 0, h, 8))
            return {};
        ifd = num(h + 4, 4);
    }
    // An entry is tag (2 bytes), type (2), count (4, or 8 in BigTIFF), then the value, hence value
    // offsets 8 and 12.
    const int countBytes = bigTiff ? 8 : 2;
    const int entryBytes = bigTiff ? 20 : 12;
    const int valueAt = bigTiff ? 12 : 8;
    unsigned char c[8];
    if (!ReadAt(in, ifd, c, countBytes))
        return {};  // the directory lies outside the file: the reader refuses it
    const std::uint64_t entries = num(c, countBytes);
    // -1 means not seen yet, so a stored 0 still counts as found and the scan stops once both are
    // set.
    std::int64_t width = -1, height = -1;
    for (std::uint64_t i = 0; i < entries && (width < 0 || height < 0); ++i) {
        unsigned char e[20];
        if (!ReadAt(in, ifd + countBytes + i * entryBytes, e, entryBytes))
            return {};
        const auto tag = num(e, 2);
        if (tag != 256 && tag != 257)
            continue;
        const auto type = num(e + 2, 2);
        // BYTE, SHORT, LONG, LONG8 and their signed kinds, as libtiff takes them.
        int bytes;
        switch (type) {
        case 1:
        case 6: bytes = 1; break;
        case 3:
        case 8: bytes = 2; break;
        case 4:
        case 9: bytes = 4; break;
        case 16:
        case 17: bytes = 8; break;
        default: return {};
        }
        // Values sit at the field's start in either byte order, so only the type's own bytes are
        // read: a big-endian SHORT 00 10 00 00 gives 16, where four bytes would give 1048576.
        const std::uint64_t value = num(e + valueAt, bytes);
        const bool isSigned = type == 6 || type == 8 || type == 9 || type == 17;
        // Tests the type's own top bit: for type 8, 0xFFFF >> 15 is 1. Unsigned values above
        // INT64_MAX are capped below, so they cannot turn negative and pass for unseen.
        if (isSigned && (value >> (8 * bytes - 1)) != 0)
            return {};  // negative
        (tag == 256 ? width : height) =
            static_cast<std::int64_t>(std::min<std::uint64_t>(value, INT64_MAX));
    }
    if (width < 0 || height < 0)
        return {};
    return Known(width, height);
}

}  // namespace detail
}  // namespace image_header
