// BMP, and ICO and CUR, whose pictures are DIBs read by the BMP reader's
// decoder (or PNGs): fixed headers, and for raw and run-length pixel data,
// whether the reader stays inside the file.
#include "image_header/header_fields.h"

#include <cstring>

namespace image_header {
namespace detail {
namespace {

// A device-independent bitmap's info header: the core one (12 bytes, 16-bit
// sizes) or a later one (signed 32-bit sizes; a negative height is top-down).
ClaimedSize DibHeader(std::istream& in, std::uint64_t at, bool icon)
{
    unsigned char h[12];
    if (!ReadAt(in, at, h, sizeof h))
        return {};
    std::int64_t width, height;
    if (Little(h, 4) == 12) {
        width = static_cast<std::int64_t>(Little(h + 4, 2));
        height = static_cast<std::int64_t>(Little(h + 6, 2));
    } else {
        width = Signed32(Little(h + 4, 4));
        height = Signed32(Little(h + 8, 4));
        if (height < 0)
            height = -height;
    }
    if (icon)
        height /= 2;  // the colour and the mask bitmaps, one above the other
    return Known(width, height);
}

// Where a BMP's pixels start for the reader (after the headers, the palette
// and any gap up to the data offset), and how they are laid out.
struct BmpLayout {
    std::int64_t start, width, rows, bpp, compression;
};

// False where the reader refuses the header before any pixel. A BMP file
// starts with a file header holding the data offset; an icon's DIB (at `at`)
// has none and stacks its mask below the picture.
bool ReadBmpLayout(std::istream& in, std::uint64_t at, bool icon, BmpLayout& layout)
{
    unsigned char f[14], h[36];
    if ((!icon && !ReadAt(in, 0, f, sizeof f)) || !ReadAt(in, at, h, 12))
        return false;
    const std::int64_t offset = icon ? 0 : Signed32(Little(f + 10, 4));
    const std::int64_t info = Signed32(Little(h, 4));
    std::int64_t width, height, bpp, compression = 0, colours = 0, headerEnd;
    if (info == 12) {
        width = static_cast<std::int16_t>(Little(h + 4, 2));
        height = static_cast<std::int16_t>(Little(h + 6, 2));
        bpp = static_cast<std::int64_t>(Little(h + 10, 2));
        headerEnd = 12;
    } else {
        if (!ReadAt(in, at, h, sizeof h))
            return false;
        width = Signed32(Little(h + 4, 4));
        height = Signed32(Little(h + 8, 4));
        bpp = static_cast<std::int64_t>(Little(h + 14, 2));
        compression = Signed32(Little(h + 16, 4));  // RGB, RLE8, RLE4, bit fields
        const std::int64_t depthOf[] = {bpp, 8, 4, bpp == 32 ? 32 : 16};
        if (compression < 0 || compression > 3 || bpp != depthOf[compression])
            return false;
        colours = Signed32(Little(h + 32, 4));
        // The bit fields' masks, then whatever a later header adds, are skipped.
        headerEnd = std::max<std::int64_t>(info, compression == 3 ? 56 : 40);
    }
    if (icon)
        height /= 2;
    const bool depthKnown = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    const std::int64_t rows = height < 0 ? -height : height;
    if (!depthKnown || colours < 0 || colours > 256 || width <= 0 || width > 32767 || rows == 0 ||
        rows > 32767)
        return false;
    if (colours == 0 && bpp < 16)
        colours = std::int64_t{1} << bpp;
    const std::int64_t palette = colours * (info == 12 ? 3 : 4);
    layout = {static_cast<std::int64_t>(at) + headerEnd + palette, width, rows, bpp, compression};
    // The reader counts the header as its declared size when it seeks to the data.
    if (14 + info + palette < offset)
        layout.start += offset - (14 + info + palette);
    return true;
}

// The end of uncompressed pixels: rows padded to 4 bytes, but not the last.
std::uint64_t BmpPixelsEnd(const BmpLayout& l)
{
    const std::int64_t bits = l.width * l.bpp;
    return static_cast<std::uint64_t>(l.start + (l.rows - 1) * ((bits + 31) / 32 * 4) +
                                      (bits + 7) / 8);
}

// The reader's RLE decoder checks an absolute run against nothing and goes on
// writing after a delta past the last row: whether every pixel it writes lies
// inside the picture.
bool BmpRunsStayInside(std::istream& in, const BmpLayout& l)
{
    Cursor data(in, static_cast<std::uint64_t>(l.start));
    for (std::int64_t row = 0; row < l.rows; ++row) {
        for (std::int64_t column = 0; column < l.width;) {
            const int count = data.GetC(), code = data.GetC();
            if (count < 0 || code < 0 || (count == 0 && code == 1))
                return true;  // the end of the file or of the picture
            if (count > 0) {  // a run, cut at the end of the row
                if (row >= l.rows)
                    return false;
                column = std::min(column + count, l.width);
            } else if (code == 0) {
                column = column != 0 ? l.width : 0;  // end of row, unless at its start
            } else if (code == 2) {
                const int right = data.GetC(), down = data.GetC();
                if (right < 0 || down < 0)
                    return true;
                column += right;
                row += down;
            } else {
                if (row >= l.rows || column + code > l.width)
                    return false;
                column += code;
                const int bytes = l.compression == 2 ? (code + 1) / 2 : code;
                unsigned char pixels[256];
                if (data.Read(pixels, bytes + (bytes & 1)) !=
                    static_cast<std::size_t>(bytes + (bytes & 1)))
                    return true;
            }
        }
    }
    return true;
}

}  // namespace

ClaimedSize Bmp(std::istream& in)
{
    ClaimedSize size = DibHeader(in, 14, false);
    BmpLayout layout;
    if (!size.known || !ReadBmpLayout(in, 14, false, layout))
        return size;
    if (layout.compression == 1 || layout.compression == 2)
        return BmpRunsStayInside(in, layout) ? size : ClaimedSize{};
    size.cutShort = EndsBefore(in, BmpPixelsEnd(layout));
    return size;
}

// Every picture of an icon or cursor file, DIB or PNG. Their DIBs go through
// the BMP reader's RLE decoder too.
ClaimedSize Icons(std::istream& in, std::uint64_t base)
{
    unsigned char dir[6];
    if (!ReadAt(in, base, dir, sizeof dir))
        return {};
    ClaimedSize all;
    const std::uint64_t count = Little(dir + 4, 2);
    for (std::uint64_t i = 0; i < count; ++i) {
        unsigned char entry[16], sig[8];
        if (!ReadAt(in, base + 6 + 16 * i, entry, sizeof entry))
            break;
        const std::uint64_t at = base + Little(entry + 12, 4);
        if (!ReadAt(in, at, sig, sizeof sig))
            continue;
        if (std::memcmp(sig, "\x89PNG", 4) == 0) {
            Widen(all, Png(in, at));
            continue;
        }
        Widen(all, DibHeader(in, at, true));
        BmpLayout layout;
        if (ReadBmpLayout(in, at, true, layout) &&
            (layout.compression == 1 || layout.compression == 2) && !BmpRunsStayInside(in, layout))
            return {};
    }
    return all;
}

}  // namespace detail
}  // namespace image_header
