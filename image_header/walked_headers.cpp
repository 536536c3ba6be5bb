// IFF, PNM, XPM and GIF: formats whose size or safety is only known by
// walking the file the way the toolkit's reader walks it.
#include "header_fields.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace image_header {
namespace detail {
namespace {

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
    int codeBits = bits + 1, next = clear + 2, last = -1;
    // The reader fetches a whole sub-block when it needs its first bit.
    unsigned char block[256];
    int restBits = 0, at = 0;
    unsigned restBytes = 0, lastByte = 0;
    auto getCode = [&]() {
        int code = static_cast<int>((lastByte >> (8 - restBits)) & ((1u << codeBits) - 1));
        while (codeBits > restBits) {
            if (restBytes == 0) {
                // At the end of the file the reader asks its stream for 2^32 - 1
                // bytes, which the stream first clears: far past its 256.
                const int length = data.GetC();
                if (length < 0)
                    return -1;
                if (length == 0 || data.Read(block, length) != static_cast<std::size_t>(length))
                    return end;
                restBytes = static_cast<unsigned>(length);
                at = 0;
            }
            lastByte = block[at++];
            code += static_cast<int>((lastByte & ((1u << (codeBits - restBits)) - 1)) << restBits);
            --restBytes;
            restBits += 8;
        }
        restBits -= codeBits;
        return code;
    };
    for (;;) {
        const int read = getCode();
        if (read < 0)
            return false;
        if (read == end)
            return true;
        if (read == clear) {
            codeBits = bits + 1;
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
            if (next >= 1 << codeBits)
                return false;  // the table is full
            prefix[next] = last;
            written[next++] = true;
            if (next >= 1 << codeBits && codeBits < 12)
                ++codeBits;
        }
        if (static_cast<std::uint64_t>(length) >= pixels)
            return true;
        pixels -= static_cast<std::uint64_t>(length);
        last = read;
    }
}

}  // namespace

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
    std::uint64_t colours = 0, transparent = 0, viewMode = 0;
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
            viewMode = Big(c, 4) | 0x100000000;  // seen
        } else if (std::memcmp(c, "BODY", 4) == 0) {
            // The palette: the colour map, grown to what plain, half-bright
            // and HAM pictures index; HAM8 and 24-bit ones take it as it is.
            std::uint64_t palette = colours;
            const bool ham8 = planes == 8 && (viewMode & 0x800);
            if (planes != 24 && !ham8) {
                std::uint64_t indexed = std::uint64_t{1} << std::min(planes, 8);
                if (planes > 5 && planes != 8 && viewMode != 0)
                    indexed = (viewMode & 0x80) ? 64 : (viewMode & 0x800) ? 16 : indexed;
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
    size.cutShort = Length(in) - text.Position() < Times(samples, kind < '5' ? 2 : 1);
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
    char* lineEnd = std::strchr(b.data(), '\n');
    if (lineEnd == nullptr)
        return {};  // no line
    *lineEnd = '\0';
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
    std::int64_t screenWidth = size.width, screenHeight = size.height;
    Cursor data(in, 13);
    unsigned char table[768];
    const std::size_t globalTable = 3u << ((h[10] & 7) + 1);
    if ((h[10] & 0x80) && data.Read(table, globalTable) != globalTable)
        return size;  // refused before any frame
    if (animated && (screenWidth == 0 || screenHeight == 0))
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
            screenWidth = std::max(screenWidth, width);
            screenHeight = std::max(screenHeight, height);
        } else if (animated &&
                   (width == 0 || width > screenWidth || height == 0 || height > screenHeight)) {
            break;  // refused before its pixels are allocated
        }
        const std::size_t localTable = 3u << ((d[8] & 7) + 1);
        if (width == 0 || height == 0 ||
            ((d[8] & 0x80) && data.Read(table, localTable) != localTable))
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

}  // namespace detail
}  // namespace image_header
