// Files whose pixels are stored raw are refused by the header reader when they
// end before the last byte the toolkit's reader needs: each case holds exactly
// that many bytes, which the reader itself opens, and is then cut by one.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "image_header/image_header.h"
#include "tests/image_header/header_bytes.h"

namespace {

using namespace header_test;
using image_header::ImageFormat;

// A BMP file header and a 40-byte info header (12: the core one), pixel data at `offset`.
Bytes Bmp(int w, int h, unsigned bpp, unsigned offset, unsigned info = 40, unsigned compression = 0)
{
    // The file header is 14 bytes and the info header starts with its own size, so pixels with no
    // palette start at 26 with the core header and at 54 with the 40-byte one. `offset` is written
    // as given; the caller must append palette and padding to match it.
    Bytes b = "BM" + Le32(0) + Le32(0) + Le32(offset) + Le32(info);
    if (info == 12)
        return b + Le16(w) + Le16(h) + Le16(1) + Le16(bpp);
    // Just the first 40 bytes of the info header are written, whatever `info` says. The V4 case,
    // with 108, appends 16 bytes of masks and 52 zeros: 40 + 68 = 108. A negative height goes out
    // as two's complement, which BMP takes as rows stored top-down.
    return b + Le32(unsigned(w)) + Le32(unsigned(h)) + Le16(1) + Le16(bpp) + Le32(compression) +
           Bytes(20, '\0');
}

// A TGA header: image type, colour map type and bits, the origin and size, depth.
Bytes Tga(unsigned type, unsigned w, unsigned h, unsigned bpp, unsigned idLength = 0,
          unsigned map = 0, unsigned mapEntries = 0, unsigned mapBits = 0, unsigned x0 = 0)
{
    // The header proper is 18 bytes, then the ID. The colour map is left to the caller, who must
    // append `mapEntries` entries. The zero at offset 3 is the index of the first map entry.
    return Bytes{char(idLength), char(map), char(type)} + Le16(0) + Le16(mapEntries) +
           Bytes(1, char(mapBits)) + Le16(x0) + Le16(0) + Le16(w) + Le16(h) +
           Bytes{char(bpp), '\x20'} + Bytes(idLength, 'i');
}

struct RawCase {
    const char* name;
    ImageFormat format;
    wxBitmapType type;
    Bytes whole;  // exactly what the reader needs
    // The size the loaded image must have, which can differ from the header's fields: a height of
    // -2 loads as 2, and a width of 10 with origin 7 as 3.
    int width, height;
};

TEST(RawPixels, AFileOneByteShortOfItsPixelsIsCutShort)
{
    // wxImage::LoadFile needs a handler for the type it is given, so this comes before the loop;
    // the tests that call just Read do without it.
    AddReaders();
    using F = ImageFormat;
    const Bytes palette4(4 * 4, '\x33');
    // The byte counts are worked out by hand. Three 24-bit pixels take 9 bytes, padded to 12, so
    // two rows need 12 + 9; ten 1-bit pixels take 2, padded to 4, so three rows need 4 + 4 + 2.
    const std::vector<RawCase> cases = {
        {"PNM binary gray", F::Pnm, wxBITMAP_TYPE_PNM, "P5\n3 2\n255\n" + Bytes(6, '\x80'), 3, 2},
        {"PNM binary RGB, CR LF lines and comments", F::Pnm, wxBITMAP_TYPE_PNM,
         "P6\r\n# by hand\r\n3 2\r\n# max\r\n255\r\n" + Bytes(18, '\x80'), 3, 2},
        // The reader takes one byte a sample whatever the maximum.
        {"PNM binary RGB, 16-bit maximum", F::Pnm, wxBITMAP_TYPE_PNM,
         "P6\n3 2\n65535\n" + Bytes(18, '\x80'), 3, 2},
        {"PNM ASCII gray", F::Pnm, wxBITMAP_TYPE_PNM, "P2\n3 2\n255\n1 2 3\n4 5 6\n", 3, 2},
        {"PNM ASCII RGB", F::Pnm, wxBITMAP_TYPE_PNM, "P3\n2 1\n9\n1 2 3\t4 5 6 ", 2, 1},
        // Rows padded to 4 bytes except the last.
        {"BMP 24-bit", F::Bmp, wxBITMAP_TYPE_BMP, Bmp(3, 2, 24, 54) + Bytes(12 + 9, '\x40'), 3, 2},
        {"BMP 1-bit with its palette", F::Bmp, wxBITMAP_TYPE_BMP,
         Bmp(10, 3, 1, 62) + Bytes(8, '\x7f') + Bytes(4 + 4 + 2, '\x55'), 10, 3},
        {"BMP 8-bit, core header and 3-byte palette", F::Bmp, wxBITMAP_TYPE_BMP,
         Bmp(5, 2, 8, 26 + 768, 12) + Bytes(768 + 8 + 5, '\x21'), 5, 2},
        {"BMP 32-bit bit fields, V4 header, top-down", F::Bmp, wxBITMAP_TYPE_BMP,
         Bmp(2, -2, 32, 14 + 108, 108, 3) + Le32(0xff0000) + Le32(0xff00) + Le32(0xff) + Le32(0) +
             Bytes(52, '\0') + Bytes(16, '\x10'),
         2, 2},
        {"BMP with a gap before the pixels", F::Bmp, wxBITMAP_TYPE_BMP,
         Bmp(2, 1, 24, 100) + Bytes(46 + 6, '\x40'), 2, 1},
        {"TGA true-colour with an image ID", F::Tga, wxBITMAP_TYPE_TGA,
         Tga(2, 3, 2, 24, 5) + Bytes(18, '\x60'), 3, 2},
        {"TGA colour-mapped, 32-bit palette", F::Tga, wxBITMAP_TYPE_TGA,
         Tga(1, 2, 2, 8, 0, 1, 4, 32) + palette4 + Bytes(4, '\x01'), 2, 2},
        {"TGA gray", F::Tga, wxBITMAP_TYPE_TGA, Tga(3, 4, 1, 8) + Bytes(4, '\x70'), 4, 1},
        // The reader takes the size less the origin.
        {"TGA with an origin", F::Tga, wxBITMAP_TYPE_TGA,
         Tga(2, 10, 1, 24, 0, 0, 0, 0, 7) + Bytes(9, '\x60'), 3, 1},
    };
    wxLogNull quiet;
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.name);
        const image_header::ClaimedSize whole = Read(c.whole, c.format);
        EXPECT_TRUE(whole.known);
        EXPECT_FALSE(whole.cutShort);
        EXPECT_TRUE(Read(c.whole.substr(0, c.whole.size() - 1), c.format).cutShort);
        // Bytes after the last pixel are no fault: the length is a minimum, not an exact match.
        EXPECT_FALSE(Read(c.whole + "\n", c.format).cutShort);
        // Exactly enough for the reader itself.
        wxMemoryInputStream in(c.whole.data(), c.whole.size());
        wxImage image;
        // A failed load ends the whole test, not just this case, since the size check below needs
        // a loaded image.
        ASSERT_TRUE(image.LoadFile(in, c.type));
        EXPECT_EQ(image.GetSize(), wxSize(c.width, c.height));
    }
}

TEST(RawPixels, TgaColourMapsTheReaderMishandlesAreUnknown)
{
    // More than any case needs: 2 x 2 pixels at 32 bits take 16 bytes. An unknown result therefore
    // comes from the header's fields, not from missing pixels.
    const Bytes pixels(64, '\x01');
    struct Case {
        const char* name;
        Bytes bytes;
        bool known;
    };
    Bytes firstEntryAt1 = Tga(1, 2, 2, 8, 0, 1, 4, 24);
    firstEntryAt1[3] = 1;
    // A map beside true-colour pixels is not refused as such: 16-bit pixels are unknown with a
    // 24-bit map but known with a 32-bit one. The zeros after each header are the map, such as 4
    // entries of 3 bytes = 12.
    const std::vector<Case> cases = {
        {"map entries from index 1", firstEntryAt1 + Bytes(12, '\0') + pixels, false},
        {"indexed pixels without a map", Tga(1, 2, 2, 8, 0, 0, 4, 24) + pixels, false},
        {"RLE indexed pixels without a map", Tga(9, 2, 2, 8, 0, 0, 4, 24) + pixels, false},
        {"16-bit pixels, 24-bit map", Tga(2, 2, 2, 16, 0, 1, 4, 24) + Bytes(12, '\0') + pixels,
         false},
        {"32-bit pixels, 15-bit map", Tga(10, 2, 2, 32, 0, 1, 4, 15) + Bytes(8, '\0') + pixels,
         false},
        {"16-bit pixels, 32-bit map", Tga(2, 2, 2, 16, 0, 1, 4, 32) + Bytes(16, '\0') + pixels,
         true},
        {"indexed pixels with a map", Tga(1, 2, 2, 8, 0, 1, 4, 24) + Bytes(12, '\0') + pixels,
         true},
        {"true-colour, no map", Tga(2, 2, 2, 24) + pixels, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.bytes, ImageFormat::Tga).known, c.known) << c.name;
}

TEST(RawPixels, BmpRunsThatWriteOutsideThePictureAreUnknown)
{
    AddReaders();
    // Compression 1 is RLE8 and 2, below, is RLE4. The palettes hold 256 and 16 entries of 4
    // bytes, so the runs appended by the cases start at 54 + 1024 and 54 + 64.
    const Bytes rle8 = Bmp(4, 2, 8, 54 + 1024, 40, 1) + Bytes(1024, '\x20');
    const Bytes rle4 = Bmp(4, 2, 4, 54 + 64, 40, 2) + Bytes(64, '\x20');
    struct Case {
        const char* name;
        Bytes bytes;
        bool known;
    };
    // Rows are 4 pixels wide and there are 2. In the third case a run of 2 and an absolute run of
    // 3 reach pixel 5; in the fourth the delta moves 5 rows on. The runs contain zero bytes, so
    // each literal needs its explicit length, which must be kept in step with the data.
    const std::vector<Case> cases = {
        {"RLE8 runs, end of row, delta and end",
         rle8 + Bytes("\x03\x07\0\0\0\x02\x01\0\x01\x05\0\x01", 12), true},
        {"RLE8 absolute run within the row", rle8 + Bytes("\0\x04\1\2\3\4\0\x01", 8), true},
        {"RLE8 absolute run past the row", rle8 + Bytes("\x02\x07\0\x03\1\2\3\0\0\x01", 10), false},
        {"RLE8 delta below the last row, then a run", rle8 + Bytes("\0\x02\0\x05\x01\x09\0\x01", 8),
         false},
        {"RLE4 absolute run past the row", rle4 + Bytes("\0\x05\x12\x34\x50\0\0\x01", 8), false},
        {"RLE4 runs", rle4 + Bytes("\x04\x12\0\0\x04\x34\0\x01", 8), true},
        {"icon whose RLE8 picture runs past the row",
         Bytes("\0\0\1\0\1\0", 6) + Bytes(8, '\0') + Le32(40 + 1024 + 8) + Le32(22) +
             Bmp(4, 4, 8, 0, 40, 1).substr(14) + Bytes(1024, '\x20') +
             Bytes("\0\x06\1\2\3\4\5\6", 8),
         false},
    };
    wxLogNull quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An icon directory starts with zero bytes, so the missing "BM" tells it apart.
        const bool icon = c.bytes.compare(0, 2, "BM") != 0;
        EXPECT_EQ(Read(c.bytes, icon ? ImageFormat::Ico : ImageFormat::Bmp).known, c.known);
        if (c.known) {  // what is let through, the reader opens
            wxMemoryInputStream in(c.bytes.data(), c.bytes.size());
            wxImage image;
            // The type is fixed to BMP because the one icon case is expected to be unknown and
            // never gets here; an icon expected to be known would need its own type.
            EXPECT_TRUE(image.LoadFile(in, wxBITMAP_TYPE_BMP));
        }
    }
}

// With runs, the size in the header does not say how many bytes the pixels take, so a file that
// stops early still reports its size and is not called cut short.
TEST(RawPixels, CompressedPixelsAreLeftToTheReader)
{
    using F = ImageFormat;
    // Both hold a single run for 4096 pixels: the BMP one covers 2, the TGA one 4 (0x83 is a
    // repeat of 3 + 1).
    const std::vector<std::pair<Bytes, ImageFormat>> cut = {
        {Bmp(64, 64, 8, 54 + 1024, 40, 1) + Bytes(1024, '\0') + Bytes("\x02\x05", 2), F::Bmp},
        {Tga(10, 64, 64, 24) + Bytes("\x83\1\2\3", 4), F::Tga},
    };
    for (const auto& [bytes, format] : cut) {
        const image_header::ClaimedSize size = Read(bytes, format);
        EXPECT_TRUE(size.known);
        EXPECT_EQ(size.width, 64);
        EXPECT_FALSE(size.cutShort);
    }
}

}  // namespace
