// JPEG (markers up to the frame header) and TIFF (the first directory), and
// which family reader each format goes to.
#include "image_header.h"

#include <algorithm>

#include "header_fields.h"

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
    const int countBytes = bigTiff ? 8 : 2;
    const int entryBytes = bigTiff ? 20 : 12;
    const int valueAt = bigTiff ? 12 : 8;
    unsigned char c[8];
    if (!ReadAt(in, ifd, c, countBytes))
        return {};  // the directory lies outside the file: the reader refuses it
    const std::uint64_t entries = num(c, countBytes);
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
        const std::uint64_t value = num(e + valueAt, bytes);
        const bool isSigned = type == 6 || type == 8 || type == 9 || type == 17;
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

using namespace detail;

ClaimedSize ReadClaimedSize(std::istream& in, ImageFormat format)
{
    switch (format) {
    case ImageFormat::Png: return Png(in);
    case ImageFormat::Jpeg: return Jpeg(in);
    case ImageFormat::Gif: return Gif(in);
    case ImageFormat::Tiff: {
        unsigned char s[4];
        if (!ReadAt(in, 0, s, sizeof s) || (s[0] != 'I' && s[0] != 'M'))
            return {};
        const bool little = s[0] == 'I';
        return Tiff(in, little, (little ? s[2] : s[3]) == 43);
    }
    case ImageFormat::Bmp: return Bmp(in);
    case ImageFormat::Ico:
    case ImageFormat::Cur: return Icons(in, 0);
    case ImageFormat::Ani:
        // The ANI reader sizes its tables by the header's step count (gigabytes
        // from a kilobyte), picks frames by numbers from the file unchecked,
        // and reads each chunk from wherever the icon before it stopped: what
        // it does cannot be told short of decoding every icon. The toolkit
        // writes no ANI; none is opened.
        return {};
    case ImageFormat::Pcx: return Pcx(in);
    case ImageFormat::Pnm: return Pnm(in);
    case ImageFormat::Tga: return Tga(in);
    case ImageFormat::Iff: return Iff(in);
    case ImageFormat::Xpm: return Xpm(in);
    }
    return {};
}

bool IsOpenableSize(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxImageWidth && height <= kMaxImageHeight &&
           width * height <= kMaxImagePixels;
}

}  // namespace image_header
