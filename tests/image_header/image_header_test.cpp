// Sizes read from image headers, checked on files the toolkit's own writers
// make and on hand-made headers that lie, are cut short or are malformed.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/palette.h>

#include "image_header/image_header.h"
#include "tests/image_header/header_bytes.h"

namespace {

using namespace header_test;
using image_header::ClaimedSize;
using image_header::ImageFormat;

TEST(ClaimedSize, MatchesWhatTheToolkitsWritersMake)
{
    // Encode writes through the toolkit's registered handlers, so they must be there before the
    // first format is tried.
    AddReaders();
    // Unequal sides, so that a reader that swaps width and height fails.
    wxImage image(37, 23);
    image.SetRGB(wxRect(0, 0, 37, 23), 10, 200, 30);
    const std::vector<std::pair<wxBitmapType, ImageFormat>> formats = {
        {wxBITMAP_TYPE_PNG, ImageFormat::Png},   {wxBITMAP_TYPE_JPEG, ImageFormat::Jpeg},
        {wxBITMAP_TYPE_TIFF, ImageFormat::Tiff}, {wxBITMAP_TYPE_GIF, ImageFormat::Gif},
        {wxBITMAP_TYPE_BMP, ImageFormat::Bmp},   {wxBITMAP_TYPE_ICO, ImageFormat::Ico},
        {wxBITMAP_TYPE_CUR, ImageFormat::Cur},   {wxBITMAP_TYPE_PCX, ImageFormat::Pcx},
        {wxBITMAP_TYPE_PNM, ImageFormat::Pnm},   {wxBITMAP_TYPE_TGA, ImageFormat::Tga},
        {wxBITMAP_TYPE_XPM, ImageFormat::Xpm},
    };
    for (const auto& [type, format] : formats) {
        SCOPED_TRACE(type);
        wxImage written = image;
        if (type == wxBITMAP_TYPE_GIF) {  // the GIF writer needs a palette
            unsigned char r[] = {10}, g[] = {200}, b[] = {30};
            // The palette goes on this pass's own copy; wxImage unshares its data before the
            // change, so the other formats are written without one.
            written.SetPalette(wxPalette(1, r, g, b));
        }
        // A round trip: the toolkit writes the whole file, and the header reader must find the
        // same 37 x 23 in it.
        const ClaimedSize size = Read(Encode(written, type), format);
        EXPECT_TRUE(size.known);
        EXPECT_FALSE(size.cutShort);
        EXPECT_EQ(size.width, 37);
        EXPECT_EQ(size.height, 23);
    }
}

// ---- hand-made headers ----------------------------------------------------

const Bytes kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Signature (8 bytes), chunk length and type (4 each) put the width at byte 16 and the height at
// byte 20; with five bytes of format and the CRC that makes 33. Cutting at 20, as a case below
// does, therefore keeps the width and loses the height.
Bytes PngHeader(unsigned w, unsigned h)
{
    // IHDR's CRC is not checked here: the reader checks it.
    return kPngSignature + Be32(13) + "IHDR" + Be32(w) + Be32(h) + Bytes("\x08\x02\0\0\0", 5) +
           Be32(0);
}

Bytes GifScreen(unsigned w, unsigned h, bool colourTable = true)
{
    // The flag byte 0x80 announces a global colour table of two entries, hence the six bytes after
    // it. Without the table the flags, background and aspect bytes are all zero. The lengths are
    // passed because the literals hold NULs.
    Bytes b = "GIF89a" + Le16(w) + Le16(h);
    b += colourTable ? Bytes("\x80\0\0", 3) + Bytes(6, '\0') : Bytes(3, '\0');
    return b;
}

// By default: code size 2, one sub-block of LZW data (clear, a pixel, end), terminator.
Bytes GifFrame(unsigned w, unsigned h, const Bytes& data = Bytes("\x02\x02\x44\x01\0", 5))
{
    // A ten-byte descriptor placed at 0, 0 without a local colour table, then the data. Width and
    // height are only claims and need not match the data. In the default data codes take 3 bits,
    // lowest first, so 0x44 0x01 reads as 4 (clear), 0 (a pixel) and 5 (end).
    return Bytes("\x2c", 1) + Le16(0) + Le16(0) + Le16(w) + Le16(h) + Bytes(1, '\0') + data;
}

// The explicit length keeps the trailing NULs, the last of which is the block terminator.
const Bytes kGifExtension("\x21\xf9\x04\x01\0\0\0\0", 8);  // graphic control
const Bytes kGifEnd("\x3b", 1);

Bytes JpegFrame(unsigned char marker, unsigned w, unsigned h)
{
    // The length 17 counts itself (2), the precision (1), height and width (2 each) and ten bytes
    // for three components. JPEG stores the height before the width, the reverse of the
    // parameters.
    return Bytes{'\xff', char(marker)} + Be16(17) + Bytes("\x08", 1) + Be16(h) + Be16(w) +
           Bytes("\x03\x01\x22\0\x02\x11\x01\x03\x11\x01", 10);
}

const Bytes kSoi("\xff\xd8", 2);
// A segment's length includes its own two bytes but not the marker: 16 is 2 plus the 14 of the
// body.
const Bytes kApp0 = Bytes("\xff\xe0", 2) + Be16(16) + Bytes("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
// Three zero bytes are too few for a real Huffman table; the segment is there to be stepped over
// by its length.
const Bytes kDht = Bytes("\xff\xc4", 2) + Be16(5) + Bytes("\0\0\0", 3);
const Bytes kSos = Bytes("\xff\xda", 2) + Be16(8) + Bytes("\x01\x01\0\0\x3f\0", 6);

// A classic TIFF whose first directory holds width and length of the given
// type (3 SHORT, 4 LONG), little- or big-endian.
Bytes Tiff(bool little, unsigned w, unsigned h, unsigned type = 4, unsigned ifd = 8)
{
    // The two writers take the byte order from `little`, so one body serves both the II and the MM
    // layout.
    auto u16 = [little](unsigned v) { return little ? Le16(v) : Be16(v); };
    auto u32 = [little](unsigned v) { return little ? Le32(v) : Be32(v); };
    // An entry's value field is four bytes wide and a SHORT fills its first two in either byte
    // order, so the padding always follows it.
    auto value = [&](unsigned v) { return type == 3 ? u16(v) + u16(0) : u32(v); };
    // `ifd` changes only the offset written in the header; the directory itself is always laid at
    // byte 8.
    Bytes b = Bytes(little ? "II" : "MM") + u16(42) + u32(ifd);
    b += u16(3);
    // After the 8-byte header and the 2-byte count, entries of 12 bytes start at 10, 22 and 34. A
    // cut at 34 thus ends exactly between the width and the length entry.
    b += u16(254) + u16(4) + u32(1) + u32(0);  // new subfile type
    b += u16(256) + u16(type) + u32(1) + value(w);
    b += u16(257) + u16(type) + u32(1) + value(h);
    return b + u32(0);
}

Bytes BigTiff(unsigned w, unsigned h)
{
    // BigTIFF has version 43, 8-byte offsets and its directory at byte 16. The 64-bit fields are
    // written as a low and a high half, the high one zero.
    Bytes b = "II" + Le16(43) + Le16(8) + Le16(0) + Le32(16) + Le32(0);
    b += Le32(2) + Le32(0);
    // The width is a LONG8 (type 16) and the length below a LONG (type 4), so one file covers both
    // types.
    b += Le16(256) + Le16(16) + Le32(1) + Le32(0) + Le32(w) + Le32(0);
    b += Le16(257) + Le16(4) + Le32(1) + Le32(0) + Le32(h) + Le32(0);
    return b;
}

// A BMP file header and an info header of the given size (12: core header).
Bytes Bmp(int w, int h, unsigned info = 40)
{
    // The file header is 14 bytes long and the info header begins with its own size, which Dib
    // relies on when it cuts the first 14 off.
    Bytes b = "BM" + Le32(0) + Le32(0) + Le32(54) + Le32(info);
    // The core header holds its sides in 16 bits, so 65535 is the largest it can claim.
    if (info == 12)
        return b + Le16(w) + Le16(h) + Le16(1) + Le16(24);
    // The casts keep the bit pattern of negative sides: -480, a top-down picture, is written as
    // 0xfffffe20. The last 24 zero bytes fill the header up to 40.
    return b + Le32(unsigned(w)) + Le32(unsigned(h)) + Le16(1) + Le16(24) + Bytes(24, '\0');
}

// An icon file whose entries point at the given pictures (DIB info headers
// with doubled height, or PNG files).
Bytes Icon(const std::vector<Bytes>& pictures, unsigned type = 1)
{
    Bytes dir = Le16(0) + Le16(type) + Le16(pictures.size()), data;
    // Pictures follow the 6-byte directory header and its 16-byte entries. With two pictures the
    // first lies at 38, and if that is a 40-byte Dib the second lies at 78.
    unsigned offset = 6 + 16 * pictures.size();
    for (const Bytes& p : pictures) {
        // The eight zero bytes blank the entry's own width, height and colour fields, so an
        // expected size has to come from the picture the entry points at.
        dir += Bytes(8, '\0') + Le32(p.size()) + Le32(offset + data.size());
        data += p;
    }
    return dir + data;
}

Bytes Dib(int w, int h)
{
    // An icon's DIB has no file header, and its height counts the colour rows and the mask rows
    // together, hence the doubling: Dib(16, 16) stores 32.
    return Bmp(w, 2 * h).substr(14);
}

Bytes Riff(const char* id, const Bytes& body)
{
    // RIFF chunks start on even offsets: an odd body gets one zero byte, which the stored length
    // leaves out.
    return Bytes(id, 4) + Le32(body.size()) + body + Bytes(body.size() & 1, '\0');
}

Bytes Ani(const std::vector<Bytes>& icons)
{
    // The list's type word comes first inside the list's body, so Riff counts it in the length.
    Bytes frames = "fram";
    for (const Bytes& icon : icons)
        frames += Riff("icon", icon);
    return "RIFF" + Le32(0) + "ACON" + Riff("anih", Bytes(36, '\0')) + Riff("LIST", frames);
}

// An 8-bit PCX header, one plane of `line` bytes a row if given.
Bytes Pcx(unsigned x0, unsigned y0, unsigned x1, unsigned y1, unsigned line = 0)
{
    // The corners end at byte 12, the plane count sits at 65 and the line length at 66, and the
    // whole header is 128 bytes. Both corners belong to the picture: 10 to 109 is 109 - 10 + 1 =
    // 100 pixels.
    return Bytes("\x0a\x05\x01\x08", 4) + Le16(x0) + Le16(y0) + Le16(x1) + Le16(y1) +
           Bytes(53, '\0') + Bytes(1, char(line ? 1 : 0)) + Le16(line) + Bytes(60, '\0');
}

Bytes Tga(unsigned w, unsigned h)
{
    // Width and height sit at bytes 12 and 14 of the 18-byte header, so the case cut to 15 bytes
    // ends halfway through the height.
    return Bytes("\0\0\x02", 3) + Bytes(9, '\0') + Le16(w) + Le16(h) + Bytes("\x18\0", 2);
}

Bytes IffChunk(const char* id, const Bytes& data)
{
    // Built like Riff, with the same padding, but IFF stores the length big-endian.
    return Bytes(id, 4) + Be32(data.size()) + data + Bytes(data.size() & 1, '\0');
}

// BMHD: size, planes, compression, transparent colour.
Bytes IffHeader(unsigned w, unsigned h, unsigned planes = 1, unsigned compression = 0,
                unsigned transparent = 0)
{
    // The fields add up to the 20 bytes of a BMHD; the four zeros after the size are the picture's
    // position.
    return IffChunk("BMHD", Be16(w) + Be16(h) + Bytes(4, '\0') + Bytes{char(planes), '\0'} +
                                Bytes{char(compression), '\0'} + Be16(transparent) +
                                Bytes(6, '\0'));
}

Bytes Iff(const Bytes& chunks)
{
    // The form's length counts the four letters of ILBM as well as the chunks.
    return "FORM" + Be32(4 + chunks.size()) + "ILBM" + chunks;
}

// `width` and `height` are compared only when `known` is true; in the other rows the zeros are
// fillers.
struct HeaderCase {
    const char* name;
    ImageFormat format;
    Bytes bytes;
    bool known;
    std::int64_t width, height;
};

// A known size is one that could be read, not one that is acceptable: -7 x 5 and 40 x 0 are
// expected as known here, and IsOpenableSize has to refuse such sizes.
TEST(ClaimedSize, ReadsLyingCutAndMalformedHeaders)
{
    using F = ImageFormat;
    // The screen says 16 x 16 and the frame 65535 x 65535; the larger claim must win. Without its
    // last three bytes the file ends inside the frame's two-byte sub-block.
    const Bytes gifLie = GifScreen(16, 16) + kGifExtension + GifFrame(65535, 65535) + kGifEnd;
    // Some expectations need working out. GIF sides are maxima taken separately: frames of 30 x 2
    // and 3 x 40 give 30 x 40. A PNM width of -2 wraps to 0xfffffffe in 32 bits. One IFF plane
    // gives colours 0 and 1, so transparent colour 1 passes and 2 does not. In the packed 16 x 4
    // body, 0x01 copies two bytes and 0xfd repeats one four times: six of the eight bytes needed,
    // and still known.
    const std::vector<HeaderCase> cases = {
        {"PNG", F::Png, PngHeader(20000, 20000), true, 20000, 20000},
        {"PNG of 2^31 - 1 a side", F::Png, PngHeader(0x7fffffff, 3), true, 0x7fffffff, 3},
        {"PNG signature only", F::Png, kPngSignature, false, 0, 0},
        {"PNG cut inside IHDR", F::Png, PngHeader(5, 5).substr(0, 20), false, 0, 0},
        {"PNG without IHDR first", F::Png, kPngSignature + Be32(0) + "IEND" + Be32(0) + Be32(0),
         false, 0, 0},
        {"GIF frame claims 65535 x 65535", F::Gif, gifLie, true, 65535, 65535},
        {"GIF without colour tables", F::Gif, GifScreen(9, 4, false) + GifFrame(8, 3) + kGifEnd,
         true, 9, 4},
        {"GIF: widest and tallest of all frames", F::Gif,
         GifScreen(10, 10) + GifFrame(30, 2) + kGifExtension + GifFrame(3, 40) + kGifEnd, true, 30,
         40},
        {"GIF cut inside a frame's data", F::Gif, gifLie.substr(0, gifLie.size() - 3), true, 65535,
         65535},
        {"GIF cut before the frame", F::Gif, GifScreen(7, 5) + Bytes("\x2c\0\0", 3), true, 7, 5},
        {"GIF signature only", F::Gif, "GIF89a", false, 0, 0},
        {"JPEG baseline after JFIF and tables", F::Jpeg,
         kSoi + kApp0 + kDht + JpegFrame(0xc0, 8000, 6000) + kSos, true, 8000, 6000},
        {"JPEG progressive", F::Jpeg, kSoi + JpegFrame(0xc2, 300, 200), true, 300, 200},
        {"JPEG with fill bytes", F::Jpeg, kSoi + "\xff\xff" + kApp0 + JpegFrame(0xc1, 65535, 65535),
         true, 65535, 65535},
        {"JPEG height in a later DNL", F::Jpeg, kSoi + JpegFrame(0xc0, 100, 0), false, 0, 0},
        {"JPEG scan before any frame", F::Jpeg, kSoi + kSos + JpegFrame(0xc0, 1, 1), false, 0, 0},
        {"JPEG signature only", F::Jpeg, kSoi, false, 0, 0},
        {"JPEG cut inside the frame header", F::Jpeg, kSoi + JpegFrame(0xc0, 4, 4).substr(0, 6),
         false, 0, 0},
        {"JPEG with garbage after SOI", F::Jpeg, kSoi + "garbage", false, 0, 0},
        {"TIFF little-endian LONG", F::Tiff, Tiff(true, 65535, 65535), true, 65535, 65535},
        {"TIFF big-endian SHORT", F::Tiff, Tiff(false, 640, 480, 3), true, 640, 480},
        {"TIFF LONG over 2^31", F::Tiff, Tiff(true, 0x80000000u, 2), true, 0x80000000ll, 2},
        {"TIFF directory offset past the end", F::Tiff, Tiff(true, 5, 5, 4, 0xfffffff0u), false, 0,
         0},
        {"TIFF directory cut short", F::Tiff, Tiff(false, 5, 5).substr(0, 20), false, 0, 0},
        {"TIFF cut before the length entry", F::Tiff, Tiff(true, 5, 5).substr(0, 34) + Le32(0),
         false, 0, 0},
        {"TIFF width of type ASCII", F::Tiff, Tiff(true, 5, 5, 2), false, 0, 0},
        {"big TIFF", F::Tiff, BigTiff(70000, 9), true, 70000, 9},
        {"TIFF signature only", F::Tiff, "II*", false, 0, 0},
        {"BMP", F::Bmp, Bmp(30000, 30000), true, 30000, 30000},
        {"BMP top-down", F::Bmp, Bmp(640, -480), true, 640, 480},
        {"BMP negative width", F::Bmp, Bmp(-7, 5), true, -7, 5},
        {"BMP core header", F::Bmp, Bmp(65535, 2, 12), true, 65535, 2},
        {"BMP cut short", F::Bmp, Bmp(5, 5).substr(0, 20), false, 0, 0},
        {"ICO: DIB and PNG pictures", F::Ico, Icon({Dib(16, 16), PngHeader(256, 40000)}), true, 256,
         40000},
        {"CUR", F::Cur, Icon({Dib(32, 30000)}, 2), true, 32, 30000},
        {"ICO whose entry points past the end", F::Ico, Icon({Dib(16, 16)}).substr(0, 22), false, 0,
         0},
        {"ANI, even a plain one", F::Ani, Ani({Icon({Dib(32, 32)})}), false, 0, 0},
        {"ANI without frames", F::Ani, Ani({}), false, 0, 0},
        {"PCX", F::Pcx, Pcx(0, 0, 65534, 29999), true, 65535, 30000},
        {"PCX with origin", F::Pcx, Pcx(10, 20, 109, 69), true, 100, 50},
        {"PCX with the corners swapped", F::Pcx, Pcx(100, 0, 10, 5), true, -89, 6},
        {"PCX with a line as long as a row", F::Pcx, Pcx(0, 0, 99, 9, 100), true, 100, 10},
        {"PCX with a line shorter than a row", F::Pcx, Pcx(0, 0, 99, 9, 99), false, 0, 0},
        {"PCX header cut short", F::Pcx, Pcx(0, 0, 9, 9).substr(0, 127), false, 0, 0},
        {"PNM: '#' lines before the signature, the width and the maximum", F::Pnm,
         "# by hand\nP6\n# size\n30000\t30000\n# maximum\n255\n", true, 30000, 30000},
        {"PNM: the rest of the signature line is skipped", F::Pnm, "P5 640 480 255\n7 5\n255\n",
         true, 7, 5},
        {"PNM on one line", F::Pnm, "P6 30000 30000 255\n", false, 0, 0},
        {"PNM: a '#' after the width reads as 0", F::Pnm, "P6\n40 # 30\n255\n", true, 40, 0},
        {"PNM whose maximum is 0 in 16 bits", F::Pnm, "P5\n2 2\n65536\n" + Bytes(4, '\0'), false, 0,
         0},
        {"PNM with an absurd number", F::Pnm, "P5\n99999999999999999999999 1 255\n", true,
         0xffffffffll, 1},
        {"PNM with a negative width", F::Pnm, "P5\n-2 1 255\n", true, 0xfffffffell, 1},
        {"PNM with a word for a size", F::Pnm, "P6\nwide 480 255\n", true, 0, 480},
        {"PNM without a height", F::Pnm, "P6\n640", false, 0, 0},
        {"PNM with a NUL in the size", F::Pnm, Bytes("P6\n4\0 4 255\n", 12), false, 0, 0},
        {"PNM with a byte-order mark", F::Pnm, "P6\xff\xfe\n4 4 255\n", false, 0, 0},
        {"PNM of a kind the reader lacks", F::Pnm, "P4\n8 8\n", false, 0, 0},
        {"TGA", F::Tga, Tga(65535, 65535), true, 65535, 65535},
        {"TGA cut short", F::Tga, Tga(5, 5).substr(0, 15), false, 0, 0},
        {"IFF", F::Iff,
         Iff(IffChunk("ANNO", "odd") + IffHeader(30000, 300) + IffChunk("BODY", Bytes(8, '\0'))),
         true, 30000, 300},
        {"IFF: the last header before the body counts", F::Iff,
         Iff(IffHeader(4, 4) + IffHeader(30000, 30000) + IffChunk("BODY", Bytes(8, '\0'))), true,
         30000, 30000},
        {"IFF: a length of 2^32 - 1 reads as 0", F::Iff,
         Iff("ANNO" + Be32(0xffffffffu) + IffHeader(30000, 30000) + IffChunk("BODY", "xx")), true,
         30000, 30000},
        {"IFF without BMHD", F::Iff, Iff(IffChunk("BODY", "xx")), false, 0, 0},
        {"IFF without BODY", F::Iff, Iff(IffHeader(4, 4)), false, 0, 0},
        {"IFF with no planes", F::Iff, Iff(IffHeader(4, 4, 0) + IffChunk("BODY", "xx")), false, 0,
         0},
        {"IFF with 12 planes", F::Iff, Iff(IffHeader(4, 4, 12) + IffChunk("BODY", "xx")), false, 0,
         0},
        {"IFF of 24 planes without colour map", F::Iff,
         Iff(IffHeader(4, 1, 24) + IffChunk("BODY", Bytes(48, '\0'))), false, 0, 0},
        {"IFF of 24 planes with one", F::Iff,
         Iff(IffHeader(4, 1, 24) + IffChunk("CMAP", "rgb") + IffChunk("BODY", Bytes(48, '\0'))),
         true, 4, 1},
        {"IFF whose transparent colour lies past its palette", F::Iff,
         Iff(IffHeader(4, 4, 1, 0, 2) + IffChunk("BODY", Bytes(8, '\0'))), false, 0, 0},
        {"IFF whose transparent colour is its last", F::Iff,
         Iff(IffHeader(4, 4, 1, 0, 1) + IffChunk("BODY", Bytes(8, '\0'))), true, 4, 4},
        {"IFF whose body is cut short", F::Iff, Iff(IffHeader(4, 4) + "BODY" + Be32(8) + "xx"),
         false, 0, 0},
        {"IFF whose runs end in 0x80 bytes", F::Iff,
         Iff(IffHeader(16, 4, 1, 1) + IffChunk("BODY", "\x01xy" + Bytes(3, '\x80'))), false, 0, 0},
        {"IFF runs that end inside", F::Iff,
         Iff(IffHeader(16, 4, 1, 1) + IffChunk("BODY", "\x01xy\xfd\x10")), true, 16, 4},
        {"XPM after comments", F::Xpm,
         "/* XPM */\nstatic const char *x[] = {\n/* \"w h\" */\n\"40000 30 1 1\",\n", true, 40000,
         30},
        {"XPM without strings", F::Xpm, "/* XPM */ static char *x[] = {", false, 0, 0},
        {"XPM: the byte after a comment is not looked at", F::Xpm, "/**/\"1/*x*/2 3 1 1\",\n};\n",
         true, 12, 3},
        {"XPM with a comment left open", F::Xpm, "\"1 1 1 1\",\n/* open\n", false, 0, 0},
        {"XPM with a string left open", F::Xpm, "\"1 1 1 1\",\n\"ab\n};\n", false, 0, 0},
        {"XPM whose last byte closes a string", F::Xpm, "\"1 1 1 1\"", false, 0, 0},
        {"XPM with two numbers on its first line", F::Xpm, "\"40000 30\",\n\"1 1 1 1\",\n};\n",
         false, 0, 0},
    };
    for (const HeaderCase& c : cases) {
        // Names the row in a failure message; the checks are EXPECTs, so one bad row does not hide
        // those after it.
        SCOPED_TRACE(c.name);
        const ClaimedSize size = Read(c.bytes, c.format);
        EXPECT_EQ(size.known, c.known);
        if (c.known) {
            EXPECT_EQ(size.width, c.width);
            EXPECT_EQ(size.height, c.height);
        }
    }
}

TEST(ClaimedSize, GifFramesAreFoundAndDecodedAsTheReaderDoes)
{
    // The reader reads a graphic control extension as six bytes whatever its
    // block says, skips bytes that start no block, decodes every frame of a
    // GIF89a but only the first of a GIF87a, and leaks a frame's pixels when
    // its data fails. The cases let through also go through the reader itself
    // (the others leak in it, write past a buffer or read memory it never wrote).
    AddReaders();
    // The last byte is 4 where the terminator 0 belongs. Six bytes after 0x21 0xf9 end exactly
    // here, but a walk by block lengths would take the 4 as another block and swallow the stray
    // byte and the frame's 0x2c, missing the frame.
    const Bytes oddControl("\x21\xf9\x04\x01\0\0\0\x04", 8);  // no terminator
    // Swaps the six-byte signature and keeps the rest of the screen descriptor and colour table.
    const Bytes gif87 = "GIF87a" + GifScreen(10, 10).substr(6);
    // Says whether the row's bytes may also be handed to the toolkit's own reader in the loop
    // below.
    enum Reader { Opens, Unsafe };
    struct GifCase {
        const char* name;
        Bytes bytes;
        bool known;
        std::int64_t width, height;
        Reader reader;
    };
    // The first row takes its width from the frame and its height from the screen: 30000 x 16. Cut
    // to 12 bytes, a frame ends right after its sub-block's length and stays known; with that
    // block complete but the next length absent it is unknown. In the string row 0x3f starts with
    // code 7, while at code size 2 the first free code is 6.
    const std::vector<GifCase> cases = {
        {"frame behind an odd control extension and a stray byte",
         GifScreen(16, 16) + oddControl + "\xd4" + GifFrame(30000, 12) + kGifEnd, true, 30000, 16,
         Opens},
        {"GIF87a: frames after the first are not decoded",
         gif87 + GifFrame(5, 5) + GifFrame(0, 5) + kGifEnd, true, 10, 10, Opens},
        {"frame data ends early", GifScreen(16, 16) + GifFrame(4, 4).substr(0, 12), true, 16, 16,
         Opens},
        {"file ends where the next block's length is due",
         GifScreen(16, 16) + GifFrame(4, 4, Bytes("\x02\x01\x04", 3)), false, 0, 0, Unsafe},
        {"empty frame", GifScreen(16, 16) + GifFrame(0, 5) + kGifEnd, false, 0, 0, Unsafe},
        {"code size 0", GifScreen(16, 16) + GifFrame(4, 4, Bytes("\0\x01\0\0", 4)) + kGifEnd, false,
         0, 0, Unsafe},
        {"code size 12", GifScreen(16, 16) + GifFrame(4, 4, Bytes("\x0c\x01\0\0", 4)) + kGifEnd,
         false, 0, 0, Unsafe},
        {"code size 1 fills the table at its second code",
         GifScreen(16, 16) + GifFrame(4, 4, Bytes("\x01\x01\0\0", 4)) + kGifEnd, false, 0, 0,
         Unsafe},
        {"a code of a string never made",
         GifScreen(16, 16) + GifFrame(4, 4, Bytes("\x02\x01\x3f\0", 4)) + kGifEnd, false, 0, 0,
         Unsafe},
    };
    // Silences the toolkit's log until the test ends, as the reader is given damaged files.
    wxLogNull quiet;
    for (const GifCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ClaimedSize size = Read(c.bytes, ImageFormat::Gif);
        EXPECT_EQ(size.known, c.known);
        if (c.known) {
            EXPECT_EQ(size.width, c.width);
            EXPECT_EQ(size.height, c.height);
        }
        // Must come before the load: for these rows the header reader's verdict is the whole test.
        if (c.reader == Unsafe)
            continue;
        // The stream reads the row's bytes in place without copying them, so they have to outlive
        // it.
        wxMemoryInputStream in(c.bytes.data(), c.bytes.size());
        wxImage image;
        ASSERT_TRUE(image.LoadFile(in, wxBITMAP_TYPE_GIF));
        // At least, not equal: the claim is the larger of screen and frames, so it may exceed the
        // picture that is made but must not fall below it.
        EXPECT_GE(size.width, image.GetWidth());
        EXPECT_GE(size.height, image.GetHeight());
    }
}

TEST(ClaimedSize, EmptyOrTextContentIsUnknownInEveryFormat)
{
    using F = ImageFormat;
    // The list is written by hand, so a new ImageFormat is tested here only once it is added.
    for (F format : {F::Png, F::Jpeg, F::Gif, F::Tiff, F::Bmp, F::Ico, F::Cur, F::Ani, F::Pcx,
                     F::Pnm, F::Tga, F::Iff, F::Xpm}) {
        EXPECT_FALSE(Read("", format).known) << int(format);
        // TGA has no signature at its start to fail on; there the four letters must be refused for
        // being shorter than the header.
        EXPECT_FALSE(Read("text", format).known) << int(format);
    }
}

struct SizeCase {
    std::int64_t width, height;
    bool openable;
};

TEST(OpenableSize, TakesPhotosAndPanoramasAndRefusesWhatCannotBeShown)
{
    // The limits are taken from the header, so the edge rows move with them.
    const std::int64_t W = image_header::kMaxImageWidth, H = image_header::kMaxImageHeight;
    // The area is limited as well as each side: 17320 x 17320 is 299,982,400 pixels and passes,
    // 20000 x 20000 is 400,000,000 and does not. kMaxImagePixels / W rounds down, so that many
    // rows of full width still fit and one more does not. The last row's product, nearly 2^62,
    // fits in 64 bits but would overflow 32.
    const std::vector<SizeCase> cases = {
        {1, 1, true},
        {8000, 6000, true},  // 48 megapixels
        {6000, 8000, true},
        {12000, 4000, true},   // panorama
        {26000, 11000, true},  // panorama
        {17320, 17320, true},  // 300 megapixels
        {20000, 20000, false},
        {W, image_header::kMaxImagePixels / W, true},
        {W + 1, 100, false},
        {100, H + 1, false},
        {W, image_header::kMaxImagePixels / W + 1, false},
        {65535, 65535, false},
        {0, 10, false},
        {10, 0, false},
        {-5, 10, false},
        {0x7fffffff, 0x7fffffff, false},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(image_header::IsOpenableSize(c.width, c.height), c.openable)
            << c.width << " x " << c.height;
}

TEST(ClaimedSize, GifCountsEveryFrameTheReaderHolds)
{
    const Bytes gif87 = "GIF87a" + GifScreen(10, 10).substr(6);
    // The expected pixels are sums over the decoded frames, not the screen: 100 + 20 + 100 = 220
    // for the three frames. In the last row 100 + 9 = 109 is counted, then the frame 11 wide on a
    // screen of 10 stops the walk, so the 4 x 4 frame behind it adds nothing.
    const struct {
        const char* name;
        Bytes bytes;
        std::int64_t frames, framePixels;
    } cases[] = {
        {"one frame", GifScreen(8, 4) + GifFrame(8, 4) + kGifEnd, 1, 32},
        {"three frames of two sizes",
         GifScreen(10, 10) + GifFrame(10, 10) + kGifExtension + GifFrame(4, 5) + kGifExtension +
             GifFrame(10, 10) + kGifEnd,
         3, 220},
        {"GIF87a: only the first is decoded", gif87 + GifFrame(5, 5) + GifFrame(6, 6) + kGifEnd, 1,
         25},
        {"a frame beyond the screen ends the walk before its pixels",
         GifScreen(10, 10) + GifFrame(10, 10) + GifFrame(3, 3) + GifFrame(11, 2) + GifFrame(4, 4) +
             kGifEnd,
         2, 109},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ClaimedSize size = Read(c.bytes, ImageFormat::Gif);
        // Stops the test here, since the counts mean nothing for a size that was not read.
        ASSERT_TRUE(size.known);
        // These two figures are what memory_budget::OpenBytes takes for the frames a GIF's reader
        // holds at once, so a count too low would make its estimate too low.
        EXPECT_EQ(size.frames, c.frames);
        EXPECT_EQ(size.framePixels, c.framePixels);
    }
}

}  // namespace
