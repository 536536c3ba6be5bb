#include "hostile_files.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace gui_test {
namespace {

Bytes Le16(unsigned v)
{
    return {char(v), char(v >> 8)};
}
Bytes Le32(unsigned v)
{
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}
Bytes Be32(unsigned v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::uint32_t Crc32(const Bytes& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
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

}  // namespace

Bytes Encode(const wxImage& image, wxBitmapType type)
{
    wxLogNull quiet;
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, type)) << "the toolkit cannot write type " << type;
    Bytes bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

wxString WriteBytes(const wxString& path, const Bytes& bytes)
{
    wxFFile file(path, "wb");
    EXPECT_TRUE(file.IsOpened() && file.Write(bytes.data(), bytes.size()) == bytes.size())
        << "cannot write " << path.utf8_string();
    return path;
}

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
        return Le16(tag) + Le16(type) + Le32(1) + (type == 3 ? Le16(value) + Le16(0) : Le32(value));
    };
    Bytes b = "II" + Le16(42) + Le32(8) + Le16(entries);
    b += entry(256, 4, w) + entry(257, 4, h) + entry(258, 3, 8) + entry(259, 3, 1) +
         entry(262, 3, 1) + entry(273, 4, data) + entry(278, 4, h) + entry(279, 4, w * h);
    return b + Le32(0) + Bytes(std::min(w, 256u), '\x80');
}

Bytes PngClaiming(unsigned w, unsigned h)
{
    Bytes png = Encode(Small(), wxBITMAP_TYPE_PNG);
    png.replace(16, 8, Be32(w) + Be32(h));
    png.replace(29, 4, Be32(Crc32(png.substr(12, 17))));  // over "IHDR" and its data
    return png;
}

Bytes JpegClaiming(unsigned w, unsigned h)
{
    Bytes jpeg = Encode(Small(), wxBITMAP_TYPE_JPEG);
    const std::size_t sof = jpeg.find("\xff\xc0");
    EXPECT_NE(sof, Bytes::npos) << "the JPEG writer made no baseline frame header";
    if (sof != Bytes::npos)
        jpeg.replace(sof + 5, 4, Bytes{char(h >> 8), char(h), char(w >> 8), char(w)});
    return jpeg;
}

Bytes TiffWithDirectoryAt(std::uint32_t offset)
{
    Bytes tiff = Encode(Small(), wxBITMAP_TYPE_TIFF);
    if (tiff.compare(0, 2, "II") == 0)
        tiff.replace(4, 4, Le32(offset));
    else
        tiff.replace(4, 4, Be32(offset));
    return tiff;
}

}  // namespace gui_test
