#include "seeds.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/palette.h>

#include "hostile_files.h"
#include "image_header.h"

namespace fuzz_seeds {
namespace {

using Bytes = std::string;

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

// A small picture with four colours and their palette, which the GIF writer needs.
wxImage Picture(int w, int h)
{
    wxImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetRGB(x, y, (x + y) % 3 == 0 ? 200 : 20, 30, (x * y) % 2 ? 160 : 10);
    unsigned char r[] = {200, 200, 20, 20}, g[] = {30, 30, 30, 30}, b[] = {160, 10, 160, 10};
    image.SetPalette(wxPalette(4, r, g, b));
    return image;
}

Bytes Cut(const Bytes& bytes, double fraction)
{
    return bytes.substr(0, static_cast<std::size_t>(bytes.size() * fraction));
}

Bytes Riff(const char* id, const Bytes& body)
{
    return Bytes(id, 4) + Le32(body.size()) + body + Bytes(body.size() & 1, '\0');
}

void AddImageSeeds(std::vector<Seed>& seeds)
{
    const wxImage picture = Picture(12, 10);
    const std::vector<std::pair<const char*, wxBitmapType>> written = {
        {"p.png", wxBITMAP_TYPE_PNG}, {"p.jpg", wxBITMAP_TYPE_JPEG}, {"p.tif", wxBITMAP_TYPE_TIFF},
        {"p.gif", wxBITMAP_TYPE_GIF}, {"p.bmp", wxBITMAP_TYPE_BMP},  {"p.ico", wxBITMAP_TYPE_ICO},
        {"p.cur", wxBITMAP_TYPE_CUR}, {"p.pcx", wxBITMAP_TYPE_PCX},  {"p.ppm", wxBITMAP_TYPE_PNM},
        {"p.tga", wxBITMAP_TYPE_TGA}, {"p.xpm", wxBITMAP_TYPE_XPM},
    };
    for (const auto& [name, type] : written)
        seeds.push_back({name, gui_test::Encode(picture, type)});

    wxImage eight = picture;
    eight.SetOption(wxIMAGE_OPTION_BMP_FORMAT, wxBMP_8BPP_PALETTE);
    seeds.push_back({"p8.bmp", gui_test::Encode(eight, wxBITMAP_TYPE_BMP)});
    wxImage one = picture.ConvertToMono(200, 30, 10);
    one.SetOption(wxIMAGE_OPTION_BMP_FORMAT, wxBMP_1BPP);
    seeds.push_back({"p1.bmp", gui_test::Encode(one, wxBITMAP_TYPE_BMP)});

    // Formats and variants the toolkit reads but does not write.
    seeds.push_back({"p.pgm", "P5\n4 3\n255\n" + Bytes(12, '\x80')});
    seeds.push_back({"ascii.pgm", "P2\n# gray\n3 2\n15\n1 2 3\n4 5 15\n"});
    seeds.push_back({"ascii.ppm", "P3\n2 1\n255\n255 0 0 0 255 0\n"});
    seeds.push_back({"rle.tga", Bytes("\0\0\x0a", 3) + Bytes(9, '\0') + Le16(4) + Le16(2) +
                                    "\x18\x20" + "\x83\1\2\3\x03" + Bytes(12, '\x44')});
    seeds.push_back({"mapped.tga", Bytes("\0\1\1\0\0\4\0\x18", 8) + Bytes(4, '\0') + Le16(2) +
                                       Le16(2) + "\x08\x20" + Bytes(12, '\x7f') + "\0\1\2\3"});
    const Bytes body = "ILBM" + Bytes("BMHD") + Be32(20) + Bytes("\0\4\0\2", 4) + Bytes(4, '\0') +
                       Bytes("\1\0\0\0", 4) + Bytes(8, '\0') + "BODY" + Be32(2) + "\x0f\x0f";
    seeds.push_back({"p.iff", "FORM" + Be32(body.size()) + body});
    const Bytes icon = gui_test::Encode(Picture(8, 8), wxBITMAP_TYPE_ICO);
    seeds.push_back({"p.ani", "RIFF" + Le32(0) + "ACON" + Riff("anih", Bytes(36, '\0')) +
                                  Riff("LIST", "fram" + Riff("icon", icon))});

    // The hostile-file suite's files.
    const wxImage pattern = Picture(64, 48);
    const unsigned too_wide = image_header::kMaxImageWidth + 1;
    const std::vector<std::pair<const char*, Bytes>> hostile = {
        {"empty", ""},
        {"notes", "These are my notes, not a picture.\n"},
        {"jpeg-signature", "\xff\xd8\xff"},
        {"png-signature", Bytes("\x89PNG\r\n\x1a\n", 8)},
        {"gif-signature", "GIF89a"},
        {"tiff-ii-signature", Bytes("II*\0", 4)},
        {"tiff-mm-signature", Bytes("MM\0*", 4)},
        {"bmp-signature", "BM"},
        {"ico-signature", Bytes("\0\0\1\0", 4)},
        {"cur-signature", Bytes("\0\0\2\0", 4)},
        {"pcx-signature", "\x0a\x05\x01\x08"},
        {"pnm-signature", "P6\n"},
        {"xpm-signature", "/* XPM */\n"},
        {"iff-signature", "FORM"},
        {"ani-signature", Bytes("RIFF\0\0\0\0ACON", 12)},
        {"cut.jpg", Cut(gui_test::Encode(pattern, wxBITMAP_TYPE_JPEG), 0.1)},
        {"cut.tif", Cut(gui_test::Encode(pattern, wxBITMAP_TYPE_TIFF), 0.5)},
        {"cut.gif", gui_test::Encode(pattern, wxBITMAP_TYPE_GIF).substr(0, 20)},
        {"cut.png", Cut(gui_test::Encode(pattern, wxBITMAP_TYPE_PNG), 0.5)},
        {"half.jpg", Cut(gui_test::Encode(pattern, wxBITMAP_TYPE_JPEG), 0.5)},
        {"half.gif", Cut(gui_test::Encode(pattern, wxBITMAP_TYPE_GIF), 0.5)},
        {"bad-directory.tif", gui_test::TiffWithDirectoryAt(0xfffffff0u)},
        {"huge.gif", gui_test::GifClaiming(65535, 65535)},
        {"huge.tif", gui_test::TiffClaiming(65535, 65535)},
        {"huge.png", gui_test::PngClaiming(65535, 65535)},
        {"huge.jpg", gui_test::JpegClaiming(65500, 65500)},
        {"wide.gif", gui_test::GifClaiming(too_wide, 10)},
        {"tall.jpg", gui_test::JpegClaiming(10, image_header::kMaxImageHeight + 1)},
        {"many-pixels.png", gui_test::PngClaiming(20000, 20000)},
        {"many-pixels.jpg", gui_test::JpegClaiming(20000, 20000)},
        {"huge.ppm", "P6\n30000 30000\n255\n" + Bytes(64, '\x10')},
        {"huge.bmp",
         Bytes("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x30\x75\0\0\x30\x75\0\0\x01\0\x18\0", 30) +
             Bytes(40, '\x10')},
        {"huge.tga",
         Bytes("\0\0\x02\0\0\0\0\0\0\0\0\0\xff\xff\xff\xff\x18\0", 18) + Bytes(40, '\x10')},
        {"huge.pcx", Bytes("\x0a\x05\x01\x08\0\0\0\0\x2f\x75\x2f\x75", 12) + Bytes(116, '\0')},
        {"huge.xpm", "/* XPM */\nstatic char *x[] = {\n\"30000 30000 1 1\",\n\". c #000000\",\n"},
        {"short.ppm", "P6\n25999 11538\n255\n" + Bytes(64, '\x40')},
    };
    for (const auto& [name, bytes] : hostile)
        seeds.push_back({std::string("hostile-") + name, bytes});
}

}  // namespace

std::vector<Seed> ImageSeeds()
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_BMP) == nullptr)
        wxImage::AddHandler(new wxBMPHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxInitAllImageHandlers();
    wxLogNull quiet;
    std::vector<Seed> seeds;
    AddImageSeeds(seeds);
    return seeds;
}

std::vector<Seed> ToolSeeds()
{
    // Byte 0 picks the tool; the rest is its input, read as tools_fuzzer.cpp says.
    Bytes ramp;
    for (int i = 0; i < 256; ++i)
        ramp += char(i * 7);
    Bytes disc;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            disc += (x - 6) * (x - 6) + (y - 5) * (y - 5) < 16 ? '\xf0' : '\x10';
    Bytes square;
    for (int v : {0, 0, 40, 0, 40, 30, 0, 30})
        square += Le32(unsigned(v));
    Bytes extreme;
    for (unsigned v : {0x7fffffffu, 0x80000000u, 0x80000000u, 0x7fffffffu, 0u, 0u, 9999u, 1u})
        extreme += Le32(v);
    return {
        {"walk-disc", Bytes("\0\x0c\x0c\x02\x09", 5) + disc},
        {"walk-ramp", Bytes("\0\x10\x10\x05\x05", 5) + ramp},
        {"walk-outside", Bytes("\0\x03\x03\xff\x00", 5) + ramp},
        {"maps-disc", Bytes("\x01\x0c\x0c", 3) + disc},
        {"maps-thin", Bytes("\x01\x00\x09", 3) + ramp},
        {"polygon-small", Bytes("\x02\x00\x00", 3) + Bytes("\x00\x00\x14\x00\x14\x0a\xf6\x0a", 8)},
        {"polygon-square", Bytes("\x02\x01\x05", 3) + square},
        {"polygon-extreme", Bytes("\x02\x01\x0a", 3) + extreme},
    };
}

}  // namespace fuzz_seeds
