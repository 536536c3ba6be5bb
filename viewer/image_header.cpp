#include "image_header.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <string>

namespace viewer {
namespace {

// Reads n bytes at offset; false if the file is shorter.
bool ReadAt(std::istream& in, std::uint64_t offset, unsigned char* out, std::size_t n)
{
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in)
        return false;
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
}

std::uint64_t Big(const unsigned char* p, int n)
{
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

std::uint64_t Little(const unsigned char* p, int n)
{
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

ClaimedSize Known(std::int64_t width, std::int64_t height)
{
    ClaimedSize size;
    size.known = true;
    size.width = width;
    size.height = height;
    return size;
}

// The widest and the tallest of several pictures.
void Widen(ClaimedSize& all, const ClaimedSize& one)
{
    if (!one.known)
        return;
    all.width = all.known ? std::max(all.width, one.width) : one.width;
    all.height = all.known ? std::max(all.height, one.height) : one.height;
    all.known = true;
}

std::int64_t Signed32(std::uint64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

// The length of the content; never short where the stream cannot tell.
std::uint64_t Length(std::istream& in)
{
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    return end < 0 ? UINT64_MAX : static_cast<std::uint64_t>(end);
}

std::uint64_t Times(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

// Whether the content ends before `end`, the end of the raw pixels (0: the
// reader decompresses, or refuses the header first, so it stays the judge).
bool EndsBefore(std::istream& in, std::uint64_t end)
{
    return end > 0 && Length(in) < end;
}

ClaimedSize Png(std::istream& in, std::uint64_t at = 0)
{
    // Signature, then IHDR: length, "IHDR", width, height (big-endian).
    unsigned char h[24];
    if (!ReadAt(in, at, h, sizeof h) || std::memcmp(h + 12, "IHDR", 4) != 0)
        return {};
    return Known(static_cast<std::int64_t>(Big(h + 16, 4)),
                 static_cast<std::int64_t>(Big(h + 20, 4)));
}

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

// Every picture of an icon or cursor file, DIB or PNG.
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
        Widen(all, std::memcmp(sig, "\x89PNG", 4) == 0 ? Png(in, at) : DibHeader(in, at, true));
    }
    return all;
}

// RIFF "ACON": every "icon" chunk of the "fram" list is an icon file.
ClaimedSize Ani(std::istream& in)
{
    ClaimedSize all;
    auto walk = [&](std::uint64_t pos, std::uint64_t end, auto& self) -> void {
        unsigned char c[12];
        while (pos < end && ReadAt(in, pos, c, 8)) {
            const std::uint64_t size = Little(c + 4, 4);
            if (std::memcmp(c, "icon", 4) == 0)
                Widen(all, Icons(in, pos + 8));
            else if (std::memcmp(c, "LIST", 4) == 0 && ReadAt(in, pos, c, 12) &&
                     std::memcmp(c + 8, "fram", 4) == 0)
                self(pos + 12, pos + 8 + size, self);
            pos += 8 + size + (size & 1);
        }
    };
    walk(12, UINT64_MAX, walk);
    return all;
}

ClaimedSize Pcx(std::istream& in)
{
    unsigned char h[12];
    if (!ReadAt(in, 0, h, sizeof h))
        return {};
    const auto extent = [&](int at) {
        return static_cast<std::int64_t>(Little(h + at + 4, 2)) -
               static_cast<std::int64_t>(Little(h + at, 2)) + 1;
    };
    return Known(extent(4), extent(6));
}

// Where the last pixel byte of an uncompressed BMP lies for the reader: after
// the headers, the palette and any gap up to the data offset, with rows padded
// to 4 bytes (the last row's padding is not read).
std::uint64_t BmpPixelsEnd(std::istream& in)
{
    unsigned char h[50];
    if (!ReadAt(in, 0, h, 26))
        return 0;
    const std::int64_t offset = Signed32(Little(h + 10, 4));
    const std::int64_t info = Signed32(Little(h + 14, 4));
    std::int64_t width, height, bpp, colours = 0, header_end;
    if (info == 12) {
        width = static_cast<std::int16_t>(Little(h + 18, 2));
        height = static_cast<std::int16_t>(Little(h + 20, 2));
        bpp = static_cast<std::int64_t>(Little(h + 24, 2));
        header_end = 26;
    } else {
        if (!ReadAt(in, 0, h, sizeof h))
            return 0;
        width = Signed32(Little(h + 18, 4));
        height = Signed32(Little(h + 22, 4));
        bpp = static_cast<std::int64_t>(Little(h + 28, 2));
        const std::int64_t compression = Signed32(Little(h + 30, 4));
        if (compression != 0 && compression != 3)  // RGB or bit fields; else RLE
            return 0;
        colours = Signed32(Little(h + 46, 4));
        // The bit fields' masks, then whatever a later header adds, are skipped.
        header_end = 14 + std::max<std::int64_t>(info, compression == 3 ? 56 : 40);
    }
    const bool depth_known =
        bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    if (!depth_known || colours < 0 || colours > 256)
        return 0;
    if (colours == 0 && bpp < 16)
        colours = std::int64_t{1} << bpp;
    const std::int64_t palette = colours * (info == 12 ? 3 : 4);
    std::int64_t start = header_end + palette;
    // The reader counts the header as its declared size when it seeks to the data.
    if (14 + info + palette < offset)
        start += offset - (14 + info + palette);
    const std::int64_t rows = height < 0 ? -height : height;
    if (width <= 0 || width > 32767 || rows == 0 || rows > 32767)
        return 0;  // the reader refuses it before any pixel
    const std::int64_t bits = width * bpp;
    return static_cast<std::uint64_t>(start + (rows - 1) * ((bits + 31) / 32 * 4) + (bits + 7) / 8);
}

ClaimedSize Bmp(std::istream& in)
{
    ClaimedSize size = DibHeader(in, 14, false);
    if (size.known)
        size.cut_short = EndsBefore(in, BmpPixelsEnd(in));
    return size;
}

// The TGA reader takes the image as the header's size less its origin, and
// reads a palette only where the colour map type says so.
std::uint64_t TgaPixelsEnd(const unsigned char* h)
{
    const int type = h[2], palette_bits = h[7];
    if (type < 1 || type > 3)  // colour-mapped, true-colour and gray; not RLE
        return 0;
    const auto width = static_cast<std::int64_t>(Little(h + 12, 2) - Little(h + 8, 2));
    const auto height = static_cast<std::int64_t>(Little(h + 14, 2) - Little(h + 10, 2));
    if (width <= 0 || height <= 0)
        return 0;
    std::uint64_t palette = 0;
    if (h[1] == 1) {
        if (palette_bits != 15 && palette_bits != 16 && palette_bits != 24 && palette_bits != 32)
            return 0;
        palette = Little(h + 5, 2) * (palette_bits == 15 ? 2 : palette_bits / 8);
    }
    return 18 + h[0] + palette + static_cast<std::uint64_t>(width * height * (h[16] / 8));
}

ClaimedSize Tga(std::istream& in)
{
    unsigned char h[18];
    if (!ReadAt(in, 0, h, sizeof h))
        return {};
    ClaimedSize size = Known(static_cast<std::int64_t>(Little(h + 12, 2)),
                             static_cast<std::int64_t>(Little(h + 14, 2)));
    size.cut_short = EndsBefore(in, TgaPixelsEnd(h));
    return size;
}

// FORM ... ILBM: the BMHD chunk.
ClaimedSize Iff(std::istream& in)
{
    std::uint64_t pos = 12;
    unsigned char c[12];
    while (ReadAt(in, pos, c, 8)) {
        const std::uint64_t size = Big(c + 4, 4);
        if (std::memcmp(c, "BMHD", 4) == 0) {
            if (!ReadAt(in, pos + 8, c, 4))
                return {};
            return Known(static_cast<std::int64_t>(Big(c, 2)),
                         static_cast<std::int64_t>(Big(c + 2, 2)));
        }
        pos += 8 + size + (size & 1);
    }
    return {};
}

// A decimal number after blanks (and '#' comments where allowed); saturates.
bool ReadDecimal(std::istream& in, bool hash_comments, std::int64_t& value)
{
    int c = in.get();
    while (c != EOF && (std::isspace(c) || (hash_comments && c == '#'))) {
        if (c == '#')
            while (c != EOF && c != '\n')
                c = in.get();
        c = in.get();
    }
    if (c == EOF || !std::isdigit(c))
        return false;
    value = 0;
    for (; c != EOF && std::isdigit(c); c = in.get())
        value = std::min<std::int64_t>(value * 10 + (c - '0'), INT64_MAX / 20);
    return true;
}

// The PNM header as the toolkit's reader reads it, as text: the rest of the
// "Pn" line is skipped, '#' lines count only where it looks for them (before
// the signature, the width and the maximum), and each number is a word up to
// a blank or a line end, read by strtoul and cut to 32 bits. Outside comments
// only ASCII is taken: its text decoder could take other bytes for a
// byte-order mark and read the numbers in another encoding.
class PnmText {
public:
    explicit PnmText(std::istream& in) : in_(in)
    {
        in_.clear();
        in_.seekg(0);
    }
    std::uint64_t Position() const { return position_; }
    bool Plain() const { return plain_; }

    int Get(bool text = true)
    {
        const int c = in_.get();
        if (c == EOF)
            return EOF;
        ++position_;
        if (c == 0 || (text && c >= 0x80))
            plain_ = false;  // a NUL fails the reader's line reading
        return c;
    }
    // Up to '\n', or '\r' and a '\n' right after it.
    void SkipLine(bool comment)
    {
        for (int c = Get(!comment); c != EOF && c != 0 && c != '\n'; c = Get(!comment)) {
            if (c == '\r') {
                if (in_.peek() == '\n')
                    Get();
                return;
            }
        }
    }
    void SkipComments()
    {
        while (in_.peek() == '#')
            SkipLine(true);
    }
    // False if the content ends (or fails) before the word.
    bool Word(std::uint32_t& value)
    {
        int c = Get();
        while (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            c = Get();
        if (c == EOF || c == 0)
            return false;
        std::string word(1, static_cast<char>(c));
        for (c = Get(); c != EOF && c != 0 && c != ' ' && c != '\t' && c != '\n'; c = Get()) {
            if (c == '\r') {
                if (in_.peek() == '\n')
                    Get();
                break;
            }
            word += static_cast<char>(c);
        }
        value = static_cast<std::uint32_t>(std::strtoul(word.c_str(), nullptr, 10));
        return true;
    }

private:
    std::istream& in_;
    std::uint64_t position_ = 0;
    bool plain_ = true;
};

ClaimedSize Pnm(std::istream& in)
{
    PnmText text(in);
    text.SkipComments();
    if (text.Get() != 'P')
        return {};
    const int kind = text.Get();  // the reader knows ASCII and binary gray and RGB
    if (kind != '2' && kind != '3' && kind != '5' && kind != '6')
        return {};
    text.SkipLine(false);
    text.SkipComments();
    std::uint32_t width, height, maxval;
    if (!text.Word(width) || !text.Word(height))
        return {};
    text.SkipComments();
    if (!text.Word(maxval) || !text.Plain())
        return {};
    ClaimedSize size = Known(width, height);
    // A binary sample is one byte whatever the maximum; an ASCII one at least a
    // digit and the blank that ends it (the reader fails at the end of the file
    // even after the last one).
    const bool rgb = kind == '3' || kind == '6';
    const std::uint64_t samples = Times(Times(width, height), rgb ? 3 : 1);
    size.cut_short = Length(in) - text.Position() < Times(samples, kind < '5' ? 2 : 1);
    return size;
}

// The first string of the C array: "width height colours chars-per-pixel".
ClaimedSize Xpm(std::istream& in)
{
    in.clear();
    in.seekg(0);
    int c = in.get(), previous = 0;
    bool comment = false;
    for (; c != EOF; previous = c, c = in.get()) {
        if (comment) {
            if (previous == '*' && c == '/') {
                comment = false;
                c = 0;  // "/*/" does not close
            }
        } else if (previous == '/' && c == '*') {
            comment = true;
            c = 0;
        } else if (c == '"') {
            break;
        }
    }
    std::int64_t width, height;
    if (c == EOF || !ReadDecimal(in, false, width) || !ReadDecimal(in, false, height))
        return {};
    return Known(width, height);
}

ClaimedSize Gif(std::istream& in)
{
    unsigned char h[13];
    if (!ReadAt(in, 0, h, sizeof h))
        return {};
    std::int64_t width = static_cast<std::int64_t>(Little(h + 6, 2));
    std::int64_t height = static_cast<std::int64_t>(Little(h + 8, 2));
    std::uint64_t pos = 13;
    if (h[10] & 0x80)
        pos += 3u << ((h[10] & 7) + 1);  // global colour table
    // Every frame is decoded, so every image descriptor counts. A file that
    // ends early just stops the walk: the reader judges the rest.
    for (;;) {
        unsigned char b[10];
        if (!ReadAt(in, pos, b, 1) || b[0] == 0x3B)
            break;
        if (b[0] == 0x2C) {
            if (!ReadAt(in, pos, b, 10))
                break;
            width = std::max<std::int64_t>(width, static_cast<std::int64_t>(Little(b + 5, 2)));
            height = std::max<std::int64_t>(height, static_cast<std::int64_t>(Little(b + 7, 2)));
            pos += 10;
            if (b[9] & 0x80)
                pos += 3u << ((b[9] & 7) + 1);  // local colour table
            pos += 1;                           // LZW minimum code size
        } else if (b[0] == 0x21) {
            pos += 2;  // extension introducer and label
        } else {
            break;  // not GIF structure: the reader will refuse it
        }
        // Data sub-blocks up to the zero-length terminator.
        for (;;) {
            unsigned char len;
            if (!ReadAt(in, pos, &len, 1))
                return Known(width, height);
            pos += 1 + len;
            if (len == 0)
                break;
        }
    }
    return Known(width, height);
}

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

ClaimedSize Tiff(std::istream& in, bool little, bool big_tiff)
{
    auto num = [little](const unsigned char* p, int n) {
        return little ? Little(p, n) : Big(p, n);
    };
    unsigned char h[16];
    std::uint64_t ifd;
    if (big_tiff) {
        if (!ReadAt(in, 0, h, 16) || num(h + 4, 2) != 8)
            return {};
        ifd = num(h + 8, 8);
    } else {
        if (!ReadAt(in, 0, h, 8))
            return {};
        ifd = num(h + 4, 4);
    }
    const int count_bytes = big_tiff ? 8 : 2;
    const int entry_bytes = big_tiff ? 20 : 12;
    const int value_at = big_tiff ? 12 : 8;
    unsigned char c[8];
    if (!ReadAt(in, ifd, c, count_bytes))
        return {};  // the directory lies outside the file: the reader refuses it
    const std::uint64_t entries = num(c, count_bytes);
    std::int64_t width = -1, height = -1;
    for (std::uint64_t i = 0; i < entries && (width < 0 || height < 0); ++i) {
        unsigned char e[20];
        if (!ReadAt(in, ifd + count_bytes + i * entry_bytes, e, entry_bytes))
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
        const std::uint64_t value = num(e + value_at, bytes);
        const bool is_signed = type == 6 || type == 8 || type == 9 || type == 17;
        if (is_signed && (value >> (8 * bytes - 1)) != 0)
            return {};  // negative
        (tag == 256 ? width : height) =
            static_cast<std::int64_t>(std::min<std::uint64_t>(value, INT64_MAX));
    }
    if (width < 0 || height < 0)
        return {};
    return Known(width, height);
}

}  // namespace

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
    case ImageFormat::Ani: return Ani(in);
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

}  // namespace viewer
