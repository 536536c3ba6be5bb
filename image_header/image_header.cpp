// Which format's header reader each format goes to, and the size limit.
#include "image_header/image_header.h"

#include "image_header/header_fields.h"

namespace image_header {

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
