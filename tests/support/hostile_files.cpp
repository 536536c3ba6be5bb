/*
 * Builds image files in memory that are cut short, hold little more than a signature, or claim far
 * more pixels than they carry, along with whole files in each format listed. Some are put together
 * byte by byte; others start as a real picture from Encode() and then have header fields patched
 * or their end cut off. The list functions return them as name and content pairs, and WriteBytes()
 * puts content on disk. Encode() needs the toolkit's image handlers registered first. A file that
 * can't be made throws std::runtime_error.
 */
#include "tests/support/hostile_files.h"

#include <algorithm>
#include <stdexcept>

#include <wx/ffile.h>
#include <wx/palette.h>

#include "image_header/image_header.h"

namespace hostile_files {
namespace {

// The CRC that PNG chunks use, computed bit by bit. Reading bytes as unsigned char keeps values
// from 0x80 up from being sign-extended into the upper bits.
std::uint32_t Crc32(const Bytes& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

wxImage Small()
{
    wxImage image(16, 16);
    image.SetRGB(wxRect(0, 0, 16, 16), 200, 40, 90);
    return image;
}

Bytes Cut(const Bytes& bytes, double fraction)
{
    return bytes.substr(0, static_cast<std::size_t>(bytes.size() * fraction));
}

// Takes only the size of the picture, not its pixels: the GIF writer needs a palette, which the
// caller's picture may lack.
wxImage PalettedLike(const wxImage& picture)
{
    return Paletted(picture.GetWidth(), picture.GetHeight());
}

}  // namespace

wxString WriteBytes(const wxString& path, const Bytes& bytes)
{
    wxFFile file(path, "wb");
    // Close() is checked too, because buffered data may fail to reach the disk only then. Empty
    // content passes, as zero bytes written equals its size.
    if (!file.IsOpened() || file.Write(bytes.data(), bytes.size()) != bytes.size() || !file.Close())
        throw std::runtime_error("cannot write " + path.utf8_string());
    return path;
}

wxImage Paletted(int w, int h)
{
    wxImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetRGB(x, y, (x + y) % 3 == 0 ? 200 : 20, 30, (x * y) % 2 ? 160 : 10);
    // The palette lists the four colours the loop can make: red 200 or 20 with blue 160 or 10.
    // Pixel (0, 0) is (200, 30, 10), the second entry.
    unsigned char r[] = {200, 200, 20, 20}, g[] = {30, 30, 30, 30}, b[] = {160, 10, 160, 10};
    image.SetPalette(wxPalette(4, r, g, b));
    return image;
}

// Each size field has 16 bits, so w and h must not exceed 65535. Literals with zero bytes need an
// explicit length, or they would end at the first zero.
Bytes GifClaiming(unsigned w, unsigned h)
{
    // Screen and frame of w x h, two colours, one sub-block of LZW data
    // (clear, a few pixels, end) and the trailer.
    return "GIF89a" + Le16(w) + Le16(h) + Bytes("\x80\0\0", 3) + Bytes("\xff\0\0\0\0\xff", 6) +
           "\x2c" + Le16(0) + Le16(0) + Le16(w) + Le16(h) + Bytes("\0\x02", 2) +
           Bytes("\x04\x84\x8c\x8f\x05\0", 6) + ";";
}

Bytes TiffClaiming(unsigned w, unsigned h)
{
    // 8-bit gray, one strip whose data is one row of the real picture.
    const unsigned entries = 8, data = 8 + 2 + entries * 12 + 4;
    auto entry = [](unsigned tag, unsigned type, unsigned value) {
        // A SHORT (type 3) sits in the first two bytes of the four-byte value field and is padded
        // after it.
        return Le16(tag) + Le16(type) + Le32(1) + (type == 3 ? Le16(value) + Le16(0) : Le32(value));
    };
    Bytes b = "II" + Le16(42) + Le32(8) + Le16(entries);
    // TIFF wants entries in ascending tag order. The strip claims w * h bytes, which for 65535 x
    // 65535 still fits 32 bits, while at most 256 follow.
    b += entry(256, 4, w) + entry(257, 4, h) + entry(258, 3, 8) + entry(259, 3, 1) +
         entry(262, 3, 1) + entry(273, 4, data) + entry(278, 4, h) + entry(279, 4, w * h);
    return b + Le32(0) + Bytes(std::min(w, 256u), '\x80');
}

Bytes PngClaiming(unsigned w, unsigned h)
{
    Bytes png = Encode(Small(), wxBITMAP_TYPE_PNG);
    png.replace(16, 8, Be32(w) + Be32(h));
    // Must come after the new size is in place. The 17 bytes are the chunk name and its 13 data
    // bytes; with a stale checksum a reader could reject the file for that and not for its size.
    png.replace(29, 4, Be32(Crc32(png.substr(12, 17))));  // over "IHDR" and its data
    return png;
}

Bytes JpegClaiming(unsigned w, unsigned h)
{
    Bytes jpeg = Encode(Small(), wxBITMAP_TYPE_JPEG);
    const std::size_t sof = jpeg.find("\xff\xc0");
    if (sof == Bytes::npos)
        throw std::runtime_error("the JPEG writer made no baseline frame header");
    // Past the marker come two length bytes and one precision byte, hence + 5. JPEG stores height
    // before width.
    jpeg.replace(sof + 5, 4, Bytes{char(h >> 8), char(h), char(w >> 8), char(w)});
    return jpeg;
}

Bytes TiffWithDirectoryAt(std::uint32_t offset)
{
    Bytes tiff = Encode(Small(), wxBITMAP_TYPE_TIFF);
    // The writer's byte order mark decides how the offset of the first directory is stored in
    // bytes 4 to 7.
    if (tiff.compare(0, 2, "II") == 0)
        tiff.replace(4, 4, Le32(offset));
    else
        tiff.replace(4, 4, Be32(offset));
    return tiff;
}

// The picture must suit all these formats at once, with a palette for GIF, since one failed
// Encode() throws and no list is returned.
NamedFiles EveryWrittenFormat(const wxImage& picture)
{
    const std::vector<std::pair<const char*, wxBitmapType>> formats = {
        {"p.png", wxBITMAP_TYPE_PNG}, {"p.jpg", wxBITMAP_TYPE_JPEG}, {"p.tif", wxBITMAP_TYPE_TIFF},
        {"p.gif", wxBITMAP_TYPE_GIF}, {"p.bmp", wxBITMAP_TYPE_BMP},  {"p.ico", wxBITMAP_TYPE_ICO},
        {"p.cur", wxBITMAP_TYPE_CUR}, {"p.pcx", wxBITMAP_TYPE_PCX},  {"p.ppm", wxBITMAP_TYPE_PNM},
        {"p.tga", wxBITMAP_TYPE_TGA}, {"p.xpm", wxBITMAP_TYPE_XPM},
    };
    NamedFiles files;
    for (const auto& [name, type] : formats)
        files.emplace_back(name, Encode(picture, type));
    return files;
}

NamedFiles SignatureOnlyFiles()
{
    return {
        {"empty.tif", ""},
        {"notes.tif", "These are my notes, not a picture.\n"},
        {"jpeg.jpg", "\xff\xd8\xff"},
        {"png.png", Bytes("\x89PNG\r\n\x1a\n", 8)},
        {"gif.gif", "GIF89a"},
        {"tiff-ii.tif", Bytes("II*\0", 4)},
        {"tiff-mm.tif", Bytes("MM\0*", 4)},
        {"bmp.bmp", "BM"},
        {"ico.ico", Bytes("\0\0\1\0", 4)},
        {"cur.cur", Bytes("\0\0\2\0", 4)},
        {"pcx.pcx", "\x0a\x05\x01\x08"},
        {"pnm.ppm", "P6\n"},
        {"xpm.xpm", "/* XPM */\n"},
        {"iff.iff", "FORM"},
        {"ani.ani", Bytes("RIFF\0\0\0\0ACON", 12)},
    };
}

// The last file is not cut: its directory offset points far past its end.
NamedFiles CutShortFiles(const wxImage& picture)
{
    // JPEG and GIF cut inside the header (in their picture data they still read).
    return {
        {"cut.jpg", Cut(Encode(picture, wxBITMAP_TYPE_JPEG), 0.1)},
        {"cut.tif", Cut(Encode(picture, wxBITMAP_TYPE_TIFF), 0.5)},
        {"cut.gif", Encode(PalettedLike(picture), wxBITMAP_TYPE_GIF).substr(0, 20)},
        {"cut.png", Cut(Encode(picture, wxBITMAP_TYPE_PNG), 0.5)},
        {"bad-directory.tif", TiffWithDirectoryAt(0xfffffff0u)},
    };
}

// The picture must be large enough for the whole header to lie in the first half; otherwise these
// become files cut in the header.
NamedFiles CutInPictureDataFiles(const wxImage& picture)
{
    return {
        {"half.jpg", Cut(Encode(picture, wxBITMAP_TYPE_JPEG), 0.5)},
        {"half.gif", Cut(Encode(PalettedLike(picture), wxBITMAP_TYPE_GIF), 0.5)},
    };
}

NamedFiles OversizedHeaderFiles()
{
    // One past each limit, paired with a side of 10, so that a single dimension is over. Both
    // values must fit the 16-bit fields of GIF and JPEG.
    const unsigned too_wide = image_header::kMaxImageWidth + 1;
    const unsigned too_tall = image_header::kMaxImageHeight + 1;
    // 20000 x 20000 is 400 million pixels, or 1.2 GB at three bytes each, from a file with a 16 x
    // 16 picture inside.
    return {
        {"huge.gif", GifClaiming(65535, 65535)},
        {"huge.tif", TiffClaiming(65535, 65535)},
        {"huge.png", PngClaiming(65535, 65535)},
        {"huge.jpg", JpegClaiming(65500, 65500)},
        {"wide.gif", GifClaiming(too_wide, 10)},
        {"tall.jpg", JpegClaiming(10, too_tall)},
        {"many-pixels.png", PngClaiming(20000, 20000)},
        {"many-pixels.jpg", JpegClaiming(20000, 20000)},
        {"huge.ppm", "P6\n30000 30000\n255\n" + Bytes(64, '\x10')},
        {"huge.bmp",
         Bytes("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x30\x75\0\0\x30\x75\0\0\x01\0\x18\0", 30) +
             Bytes(40, '\x10')},
        {"huge.tga",
         Bytes("\0\0\x02\0\0\0\0\0\0\0\0\0\xff\xff\xff\xff\x18\0", 18) + Bytes(40, '\x10')},
        {"huge.pcx", Bytes("\x0a\x05\x01\x08\0\0\0\0\x2f\x75\x2f\x75", 12) + Bytes(116, '\0')},
        {"huge.xpm", "/* XPM */\nstatic char *x[] = {\n\"30000 30000 1 1\",\n\". c #000000\",\n"},
    };
}

}  // namespace hostile_files
