#include "image_header.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <string>
#include <vector>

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

// Sequential reading with the rules of the toolkit's streams (GetC gives -1
// at the end, Read tells how much it got), through a buffer: the decoders
// walked here read byte by byte.
class Cursor {
public:
    Cursor(std::istream& in, std::uint64_t pos) : in_(in), pos_(pos), buffer_(65536) {}
    int GetC()
    {
        if (pos_ < begin_ || pos_ >= end_)
            Fill();
        return pos_ < end_ ? buffer_[pos_++ - begin_] : -1;
    }
    std::size_t Read(unsigned char* out, std::size_t n)
    {
        std::size_t got = 0;
        for (int c; got < n && (c = GetC()) >= 0;)
            out[got++] = static_cast<unsigned char>(c);
        return got;
    }
    // Data sub-blocks up to the empty one; false if the content ends first.
    bool SkipBlocks()
    {
        unsigned char block[255];
        for (int length = GetC(); length != 0; length = GetC())
            if (length < 0 || Read(block, length) != static_cast<std::size_t>(length))
                return false;
        return true;
    }

private:
    void Fill()
    {
        begin_ = end_ = pos_;
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(pos_));
        if (!in_)
            return;
        in_.read(reinterpret_cast<char*>(buffer_.data()),
                 static_cast<std::streamsize>(buffer_.size()));
        end_ = begin_ + static_cast<std::uint64_t>(in_.gcount());
    }

    std::istream& in_;
    std::uint64_t pos_, begin_ = 0, end_ = 0;
    std::vector<unsigned char> buffer_;
};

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
    std::int64_t width, height, bpp, compression = 0, colours = 0, header_end;
    if (info == 12) {
        width = static_cast<std::int16_t>(Little(h + 4, 2));
        height = static_cast<std::int16_t>(Little(h + 6, 2));
        bpp = static_cast<std::int64_t>(Little(h + 10, 2));
        header_end = 12;
    } else {
        if (!ReadAt(in, at, h, sizeof h))
            return false;
        width = Signed32(Little(h + 4, 4));
        height = Signed32(Little(h + 8, 4));
        bpp = static_cast<std::int64_t>(Little(h + 14, 2));
        compression = Signed32(Little(h + 16, 4));  // RGB, RLE8, RLE4, bit fields
        const std::int64_t depth_of[] = {bpp, 8, 4, bpp == 32 ? 32 : 16};
        if (compression < 0 || compression > 3 || bpp != depth_of[compression])
            return false;
        colours = Signed32(Little(h + 32, 4));
        // The bit fields' masks, then whatever a later header adds, are skipped.
        header_end = std::max<std::int64_t>(info, compression == 3 ? 56 : 40);
    }
    if (icon)
        height /= 2;
    const bool depth_known =
        bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    const std::int64_t rows = height < 0 ? -height : height;
    if (!depth_known || colours < 0 || colours > 256 || width <= 0 || width > 32767 || rows == 0 ||
        rows > 32767)
        return false;
    if (colours == 0 && bpp < 16)
        colours = std::int64_t{1} << bpp;
    const std::int64_t palette = colours * (info == 12 ? 3 : 4);
    layout = {static_cast<std::int64_t>(at) + header_end + palette, width, rows, bpp, compression};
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

ClaimedSize Bmp(std::istream& in)
{
    ClaimedSize size = DibHeader(in, 14, false);
    BmpLayout layout;
    if (!size.known || !ReadBmpLayout(in, 14, false, layout))
        return size;
    if (layout.compression == 1 || layout.compression == 2)
        return BmpRunsStayInside(in, layout) ? size : ClaimedSize{};
    size.cut_short = EndsBefore(in, BmpPixelsEnd(layout));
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
    const int type = h[2] & 0xf7, map_bits = h[7], bpp = h[16];  // 9-11: RLE of 1-3
    const bool mapped = h[1] == 1;
    if ((mapped && Little(h + 3, 2) != 0) || (!mapped && type == 1 && Little(h + 5, 2) != 0) ||
        (mapped && (map_bits == 15 || map_bits == 24) && (bpp == 16 || bpp == 32)))
        return {};
    ClaimedSize size = Known(static_cast<std::int64_t>(Little(h + 12, 2)),
                             static_cast<std::int64_t>(Little(h + 14, 2)));
    size.cut_short = EndsBefore(in, TgaPixelsEnd(h));
    return size;
}

// Whether the reader's run-length decoder stays inside the file: it reads one
// more byte for every 0x80 without counting it against the chunk.
bool IffRunsStayInside(std::istream& in, std::uint64_t body, std::int64_t chunk, std::int64_t out)
{
    Cursor data(in, body);
    while (chunk > 0 && out > 0) {
        const int code = data.GetC();
        if (code < 0)
            return false;
        if (code == 0x80)
            continue;
        const int n = code < 0x80 ? code + 1 : 0x81 - (code & 0x7f);
        const int read = code < 0x80 ? n : 1;
        if (chunk <= (code < 0x80 ? n : 0) || out < n)
            return true;  // the decoder stops here
        unsigned char bytes[128];
        if (data.Read(bytes, read) != static_cast<std::size_t>(read))
            return false;
        chunk -= read + 1;
        out -= n;
    }
    return true;
}

// FORM ... ILBM, walked as the reader walks it: up to the BODY chunk, the
// last BMHD before it giving the size. The reader reads the whole file, then
// divides by a row's bytes over all planes, takes 1 << planes colours, reads
// the first palette entry of HAM8 and 24-bit pictures, reads past the file
// for a BODY cut short, and marks the header's transparent colour in its
// palette whatever that palette's size: such files are unreadable here.
ClaimedSize Iff(std::istream& in)
{
    const std::uint64_t length = Length(in);
    ClaimedSize size;
    int planes = 0, compression = 0;
    std::uint64_t colours = 0, transparent = 0, view_mode = 0;
    unsigned char c[14];
    for (std::uint64_t pos = 12; pos + 8 <= length && ReadAt(in, pos, c, 8);) {
        const std::uint64_t chunk = (Big(c + 4, 4) + 1) & 0xfffffffe;
        const bool cut = pos + 8 + chunk > length;
        if (std::memcmp(c, "BMHD", 4) == 0) {
            if (chunk < 14 || cut || !ReadAt(in, pos + 8, c, 14))
                return {};
            size = Known(static_cast<std::int64_t>(Big(c, 2)),
                         static_cast<std::int64_t>(Big(c + 2, 2)));
            planes = c[8];
            compression = c[10];
            transparent = Big(c + 12, 2);
        } else if (std::memcmp(c, "CMAP", 4) == 0) {
            if (cut)
                return {};
            colours = chunk / 3;
        } else if (std::memcmp(c, "CAMG", 4) == 0) {
            if (chunk < 4 || cut || !ReadAt(in, pos + 8, c, 4))
                return {};
            view_mode = Big(c, 4) | 0x100000000;  // seen
        } else if (std::memcmp(c, "BODY", 4) == 0) {
            // The palette: the colour map, grown to what plain, half-bright
            // and HAM pictures index; HAM8 and 24-bit ones take it as it is.
            std::uint64_t palette = colours;
            const bool ham8 = planes == 8 && (view_mode & 0x800);
            if (planes != 24 && !ham8) {
                std::uint64_t indexed = std::uint64_t{1} << std::min(planes, 8);
                if (planes > 5 && planes != 8 && view_mode != 0)
                    indexed = (view_mode & 0x80) ? 64 : (view_mode & 0x800) ? 16 : indexed;
                palette = std::max(palette, indexed);
            }
            if (!size.known || size.width == 0 || cut ||
                ((planes < 1 || planes > 8) && planes != 24) ||
                (colours == 0 && (planes == 24 || ham8)) || transparent >= palette)
                return {};
            const std::int64_t row = (size.width + 15) / 16 * 2;
            if (compression == 1 &&
                !IffRunsStayInside(in, pos + 8, static_cast<std::int64_t>(chunk),
                                   row * size.height * planes))
                return {};
            return size;
        }
        pos += 8 + chunk;
    }
    return {};  // no BODY: the reader refuses it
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
    // The reader scales every sample by 255 / maximum, the maximum cut to 16 bits.
    if (!text.Word(maxval) || !text.Plain() || (maxval & 0xFFFF) == 0)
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

// The XPM reader takes the whole file as one C string, removes comments (not
// looking at the byte after each), keeps what lies between double quotes, a
// line each, and reads "width height colours chars-per-pixel" from the first
// line with sscanf's %u. Done here on the same buffer, since its passes read
// past the buffer where a comment or a string is left open, or a string
// closes the file: such files are unreadable here.
ClaimedSize Xpm(std::istream& in)
{
    const std::uint64_t length = Length(in);
    if (length == UINT64_MAX || length > SIZE_MAX - 1)
        return {};
    std::vector<char> b(static_cast<std::size_t>(length) + 1, '\0');
    const std::size_t n = b.size() - 1;
    if (n > 0 && !ReadAt(in, 0, reinterpret_cast<unsigned char*>(b.data()), n))
        return {};
    for (std::size_t p = 0; b[p] != '\0'; p++) {
        if (b[p] == '"' || b[p] == '\'') {
            const char quote = b[p];
            for (p++; b[p] != '\0'; p++)
                if (b[p] == quote && b[p - 1] != '\\')
                    break;
            if (b[p] == '\0')
                break;
            continue;
        }
        if (b[p] != '/' || b[p + 1] != '*')
            continue;
        std::size_t q = p + 2;
        while (b[q] != '\0' && (b[q] != '*' || b[q + 1] != '/'))
            q++;
        if (b[q] == '\0')
            return {};  // the reader measures from past the end
        std::memmove(&b[p], &b[q + 2], std::strlen(&b[q + 2]) + 1);
    }
    std::size_t i = 0;
    for (std::size_t p = 0; b[p] != '\0'; p++) {
        if (b[p] != '"')
            continue;
        std::size_t q = p + 1;
        while (b[q] != '\0' && b[q] != '"')
            q++;
        if (q + 2 > n)
            return {};  // the reader goes on past the end
        std::memmove(&b[i], &b[p + 1], q - p - 1);
        i += q - p - 1;
        b[i++] = '\n';
        p = q + 1;
    }
    b[i] = '\0';
    char* line_end = std::strchr(b.data(), '\n');
    if (line_end == nullptr)
        return {};  // no line
    *line_end = '\0';
    const char* at = b.data();
    std::uint32_t size[4];
    for (std::uint32_t& value : size) {
        char* end;
        value = static_cast<std::uint32_t>(std::strtoul(at, &end, 10));
        if (end == at)
            return {};  // the reader needs all four
        at = end;
    }
    return Known(size[0], size[1]);
}

// The GIF reader's LZW decoder on one frame's data, without the pixels: where
// it stops (the end code, a full frame, or the end of the data), so the walk
// goes on where the reader does, and false where it fails, would follow table
// entries it never wrote, or overruns its block buffer.
bool GifFrameDecodes(Cursor& data, int bits, std::uint64_t pixels)
{
    constexpr int kTable = 4097;
    std::vector<int> prefix(kTable, 0);
    std::vector<bool> written(kTable, false);
    const int clear = 1 << bits, end = clear + 1;
    int code_bits = bits + 1, next = clear + 2, last = -1;
    // The reader fetches a whole sub-block when it needs its first bit.
    unsigned char block[256];
    int rest_bits = 0, at = 0;
    unsigned rest_bytes = 0, last_byte = 0;
    auto get_code = [&]() {
        int code = static_cast<int>((last_byte >> (8 - rest_bits)) & ((1u << code_bits) - 1));
        while (code_bits > rest_bits) {
            if (rest_bytes == 0) {
                // At the end of the file the reader asks its stream for 2^32 - 1
                // bytes, which the stream first clears: far past its 256.
                const int length = data.GetC();
                if (length < 0)
                    return -1;
                if (length == 0 || data.Read(block, length) != static_cast<std::size_t>(length))
                    return end;
                rest_bytes = static_cast<unsigned>(length);
                at = 0;
            }
            last_byte = block[at++];
            code +=
                static_cast<int>((last_byte & ((1u << (code_bits - rest_bits)) - 1)) << rest_bits);
            --rest_bytes;
            rest_bits += 8;
        }
        rest_bits -= code_bits;
        return code;
    };
    for (;;) {
        const int read = get_code();
        if (read < 0)
            return false;
        if (read == end)
            return true;
        if (read == clear) {
            code_bits = bits + 1;
            next = clear + 2;
            last = -1;
            continue;
        }
        int code = read, length = 1;
        if (code >= next) {  // the string of the last code and its first pixel
            code = last;
            ++length;
        }
        for (; code > clear; code = prefix[code])
            if (!written[code] || ++length > kTable)
                return false;
        if (last != -1) {
            if (next >= 1 << code_bits)
                return false;  // the table is full
            prefix[next] = last;
            written[next++] = true;
            if (next >= 1 << code_bits && code_bits < 12)
                ++code_bits;
        }
        if (static_cast<std::uint64_t>(length) >= pixels)
            return true;
        pixels -= static_cast<std::uint64_t>(length);
        last = read;
    }
}

// The GIF reader's own walk: it decodes every frame of an animated GIF and
// the first of a GIF87a, skips bytes that start no block, and reads a graphic
// control extension as six bytes. A frame's pixels are allocated before its
// data is read, and leaked when the data fails; an empty frame still gets its
// first pixel written. Such frames make the file unreadable here.
ClaimedSize Gif(std::istream& in)
{
    unsigned char h[13];
    if (!ReadAt(in, 0, h, sizeof h))
        return {};
    const bool animated = std::memcmp(h + 3, "89a", 3) >= 0;
    ClaimedSize size = Known(static_cast<std::int64_t>(Little(h + 6, 2)),
                             static_cast<std::int64_t>(Little(h + 8, 2)));
    std::int64_t screen_width = size.width, screen_height = size.height;
    Cursor data(in, 13);
    unsigned char table[768];
    const std::size_t global_table = 3u << ((h[10] & 7) + 1);
    if ((h[10] & 0x80) && data.Read(table, global_table) != global_table)
        return size;  // refused before any frame
    if (animated && (screen_width == 0 || screen_height == 0))
        return size;
    for (int frames = 0;;) {
        const int type = data.GetC();
        if (type < 0 || type == 0x3B)
            break;
        if (type == 0x21) {
            if (data.GetC() == 0xF9) {
                if (data.Read(table, 6) != 6)
                    break;
            } else if (!data.SkipBlocks()) {
                break;
            }
            continue;
        }
        unsigned char d[9];
        if (type != 0x2C)
            continue;
        if (data.Read(d, sizeof d) != sizeof d)
            break;
        const auto width = static_cast<std::int64_t>(Little(d + 4, 2));
        const auto height = static_cast<std::int64_t>(Little(d + 6, 2));
        size.width = std::max(size.width, width);
        size.height = std::max(size.height, height);
        if (animated && frames == 0) {
            screen_width = std::max(screen_width, width);
            screen_height = std::max(screen_height, height);
        } else if (animated &&
                   (width == 0 || width > screen_width || height == 0 || height > screen_height)) {
            break;  // refused before its pixels are allocated
        }
        const std::size_t local_table = 3u << ((d[8] & 7) + 1);
        if (width == 0 || height == 0 ||
            ((d[8] & 0x80) && data.Read(table, local_table) != local_table))
            return {};
        // Code sizes from 12 bits on overrun the decoder's tables.
        const int bits = data.GetC();
        if (bits < 1 || bits > 11 || !GifFrameDecodes(data, bits, Times(width, height)))
            return {};
        if (++frames == 1 && !animated)
            break;
    }
    return size;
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

}  // namespace viewer
