/*
 * Builds the fuzz targets' starting inputs in memory, as lists of names and bytes. Image seeds are
 * small pictures encoded by the toolkit, files put together byte by byte, and the hostile-file
 * helpers' files. Tool seeds are a few argument bytes followed by pixels or coordinates, and Exif
 * seeds put orientation tags into an encoded JPEG or a bare TIFF. The image and Exif builders
 * encode through wxImage, so each first sees to it that the handlers are registered.
 */
#include "fuzz/seeds.h"

#include <wx/image.h>
#include <wx/log.h>

#include "tests/support/exif_bytes.h"
#include "tests/support/hostile_files.h"

namespace fuzz_seeds {
namespace {

using hostile_files::Be32;
using hostile_files::Bytes;
using hostile_files::Le16;
using hostile_files::Le32;

// One RIFF chunk: id, little-endian length, body, and a zero byte after an odd body. The length
// leaves that byte out: 5 bytes of body give length 5 and a chunk of 4 + 4 + 5 + 1 = 14 bytes. The
// id must have at least four characters.
Bytes Riff(const char* id, const Bytes& body)
{
    return Bytes(id, 4) + Le32(body.size()) + body + Bytes(body.size() & 1, '\0');
}

// The prefix keeps names from different sources apart; they become file names in one directory,
// where a repeated name would overwrite the earlier seed.
void Add(std::vector<Seed>& seeds, const char* prefix, const hostile_files::NamedFiles& files)
{
    for (const auto& [name, bytes] : files)
        seeds.push_back({prefix + std::string(name), bytes});
}

void AddImageSeeds(std::vector<Seed>& seeds)
{
    const wxImage picture = hostile_files::Paletted(12, 10);
    Add(seeds, "", hostile_files::EveryWrittenFormat(picture));
    wxImage eight = picture;
    eight.SetOption(wxIMAGE_OPTION_BMP_FORMAT, wxBMP_8BPP_PALETTE);
    seeds.push_back({"p8.bmp", hostile_files::Encode(eight, wxBITMAP_TYPE_BMP)});
    // Pixels of exactly this colour turn white and the others black, which leaves no more than the
    // two colours that one bit per pixel can hold.
    wxImage one = picture.ConvertToMono(200, 30, 10);
    one.SetOption(wxIMAGE_OPTION_BMP_FORMAT, wxBMP_1BPP);
    seeds.push_back({"p1.bmp", hostile_files::Encode(one, wxBITMAP_TYPE_BMP)});

    // Formats and variants the toolkit reads but does not write.
    seeds.push_back({"p.pgm", "P5\n4 3\n255\n" + Bytes(12, '\x80')});
    seeds.push_back({"ascii.pgm", "P2\n# gray\n3 2\n15\n1 2 3\n4 5 15\n"});
    seeds.push_back({"ascii.ppm", "P3\n2 1\n255\n255 0 0 0 255 0\n"});
    // The 18-byte header says run-length true colour, 4 by 2, 24 bits. Packet 0x83 repeats one
    // colour 3 + 1 = 4 times and packet 0x03 is followed by 4 literal pixels (12 bytes), so both
    // kinds occur and together fill the 8 pixels.
    seeds.push_back({"rle.tga", Bytes("\0\0\x0a", 3) + Bytes(9, '\0') + Le16(4) + Le16(2) +
                                    "\x18\x20" + "\x83\1\2\3\x03" + Bytes(12, '\x44')});
    seeds.push_back({"mapped.tga", Bytes("\0\1\1\0\0\4\0\x18", 8) + Bytes(4, '\0') + Le16(2) +
                                       Le16(2) + "\x08\x20" + Bytes(12, '\x7f') + "\0\1\2\3"});
    const Bytes body = "ILBM" + Bytes("BMHD") + Be32(20) + Bytes("\0\4\0\2", 4) + Bytes(4, '\0') +
                       Bytes("\1\0\0\0", 4) + Bytes(8, '\0') + "BODY" + Be32(2) + "\x0f\x0f";
    seeds.push_back({"p.iff", "FORM" + Be32(body.size()) + body});
    const Bytes icon = hostile_files::Encode(hostile_files::Paletted(8, 8), wxBITMAP_TYPE_ICO);
    seeds.push_back({"p.ani", "RIFF" + Le32(0) + "ACON" + Riff("anih", Bytes(36, '\0')) +
                                  Riff("LIST", "fram" + Riff("icon", icon))});

    // The hostile-file suite's files, and one within the size limits whose
    // length alone gives it away.
    const wxImage pattern = hostile_files::Paletted(64, 48);
    Add(seeds, "hostile-", hostile_files::SignatureOnlyFiles());
    Add(seeds, "hostile-", hostile_files::CutShortFiles(pattern));
    Add(seeds, "hostile-", hostile_files::CutInPictureDataFiles(pattern));
    Add(seeds, "hostile-", hostile_files::OversizedHeaderFiles());
    // The header asks for 25999 * 11538 * 3 = 899,929,386 bytes of pixels, and 64 follow.
    seeds.push_back({"hostile-short.ppm", "P6\n25999 11538\n255\n" + Bytes(64, '\x40')});
}

}  // namespace

std::vector<Seed> ImageSeeds()
{
    // BMP is tested by itself because wxInitAllImageHandlers does not add it; PNG then stands for
    // all the handlers that it does add.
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
    // 7 is odd, so the products modulo 256 take each byte value exactly once (i = 37 gives 259,
    // stored as 3).
    for (int i = 0; i < 256; ++i)
        ramp += char(i * 7);
    Bytes disc;
    // Bright inside radius 4 around (6, 5), the rim excluded: (9, 5) gives 9 and is bright, (10,
    // 5) gives 16 and is dark.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            disc += (x - 6) * (x - 6) + (y - 5) * (y - 5) < 16 ? '\xf0' : '\x10';
    Bytes square;
    for (int v : {0, 0, 40, 0, 40, 30, 0, 30})
        square += Le32(unsigned(v));
    Bytes extreme;
    for (unsigned v : {0x7fffffffu, 0x80000000u, 0x80000000u, 0x7fffffffu, 0u, 0u, 9999u, 1u})
        extreme += Le32(v);
    // The explicit lengths keep the zero bytes, at which a plain literal would end. In
    // polygon-small 0xf6 is -10, so the points are (0,0), (20,0), (20,10), (-10,10).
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

std::vector<Seed> ExifSeeds()
{
    using exif_bytes::ExifSegment;
    using exif_bytes::ExifTiff;
    using exif_bytes::InsertAt;
    using exif_bytes::Number;
    using exif_bytes::OrientationEntry;
    using exif_bytes::Tiff;
    if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
        wxInitAllImageHandlers();
    wxLogNull quiet;
    const Bytes jpeg = hostile_files::Encode(hostile_files::Paletted(16, 8), wxBITMAP_TYPE_JPEG);
    const Bytes pixels(48, '\x60');
    std::vector<Seed> seeds;
    for (bool little : {true, false}) {
        const std::string order = little ? "ii-" : "mm-";
        // Exif defines 1 to 8; 0 and 9 lie just outside.
        for (unsigned value = 0; value <= 9; ++value) {
            const std::string v = std::to_string(value);
            seeds.push_back(
                {"jpeg-" + order + v, InsertAt(jpeg, 2, ExifSegment(ExifTiff(little, value)))});
            seeds.push_back(
                {"tiff-" + order + v, Tiff(little, {OrientationEntry(little, value)}, pixels)});
        }
        const Bytes six = ExifSegment(ExifTiff(little, 6));
        seeds.push_back(
            {"jpeg-after-jfif-" + order + "6", InsertAt(jpeg, exif_bytes::AfterJfif(jpeg), six)});
        seeds.push_back(
            {"bigtiff-" + order + "8", Tiff(little, {OrientationEntry(little, 8)}, pixels, true)});
        seeds.push_back(
            {"jpeg-bigtiff-" + order + "5",
             InsertAt(jpeg, 2,
                      ExifSegment(Tiff(little, {OrientationEntry(little, 5)}, {}, true)))});

        // Damaged: the directory past the end, more entries than there are,
        // a LONG value, two values, the segment cut short.
        Bytes past = ExifTiff(little, 6);
        // Bytes 4 to 7 of a TIFF header hold the offset of the first directory.
        past.replace(4, 4, Number(little, past.size() + 100, 4));
        seeds.push_back({"jpeg-directory-past-end-" + order, InsertAt(jpeg, 2, ExifSegment(past))});
        Bytes many = ExifTiff(little, 6);
        many.replace(8, 2, Number(little, 300, 2));
        seeds.push_back({"jpeg-count-past-end-" + order, InsertAt(jpeg, 2, ExifSegment(many))});
        seeds.push_back(
            {"jpeg-long-" + order,
             InsertAt(jpeg, 2, ExifSegment(Tiff(little, {{274, 4, 1, Number(little, 6, 4)}})))});
        seeds.push_back(
            {"tiff-count-2-" + order,
             Tiff(little, {{274, 3, 2, Number(little, 6, 2) + Number(little, 6, 2)}}, pixels)});
        Bytes cut = ExifSegment(ExifTiff(little, 3));
        // JPEG lengths are big-endian whatever the TIFF's order, hence false. The length counts
        // itself but not the 2-byte marker, so the true value is size - 2 and this one claims 42
        // bytes too many.
        cut.replace(2, 2, Number(false, cut.size() + 40, 2));
        seeds.push_back({"jpeg-segment-cut-" + order, InsertAt(jpeg, 2, cut)});
    }
    return seeds;
}

}  // namespace fuzz_seeds
