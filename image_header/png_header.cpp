// PNG: the IHDR chunk right after the signature, also for the PNG pictures
// that icon files hold.
#include "image_header/header_fields.h"

#include <cstring>

namespace image_header {
namespace detail {

ClaimedSize Png(std::istream& in, std::uint64_t at)
{
    // Signature, then IHDR: length, "IHDR", width, height (big-endian).
    unsigned char h[24];
    if (!ReadAt(in, at, h, sizeof h) || std::memcmp(h + 12, "IHDR", 4) != 0)
        return {};
    return Known(static_cast<std::int64_t>(Big(h + 16, 4)),
                 static_cast<std::int64_t>(Big(h + 20, 4)));
}

}  // namespace detail
}  // namespace image_header
