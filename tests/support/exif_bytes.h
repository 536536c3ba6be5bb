// Hand-made orientation tags: a TIFF structure whose first directory holds
// chosen entries, the Exif segment around it, and JPEG content with the
// segment put in. No toolkit: the unit tests, the fuzz seeds and the GUI
// tests make their files from these.
#pragma once

#include <string>
#include <vector>

namespace exif_bytes {

using Bytes = std::string;

inline Bytes Number(bool little, unsigned long long v, int bytes)
{
    Bytes out(static_cast<std::size_t>(bytes), '\0');
    for (int i = 0; i < bytes; ++i)
        out[little ? i : bytes - 1 - i] = static_cast<char>(v >> (8 * i));
    return out;
}

struct Entry {
    unsigned tag, type;
    unsigned long long count;
    Bytes value;  // the value field, padded to its size
};

// SHORT, count 1: the orientation tag as cameras write it.
inline Entry OrientationEntry(bool little, unsigned value)
{
    return {274, 3, 1, Number(little, value, 2)};
}

// The header and one directory of `entries` right after it (at 8, or 16 in
// BigTIFF), then `after` (the pixels of a TIFF file, say).
inline Bytes Tiff(bool little, const std::vector<Entry>& entries, const Bytes& after = {},
                  bool bigTiff = false)
{
    const int countBytes = bigTiff ? 8 : 2, fieldBytes = bigTiff ? 8 : 4;
    Bytes out = little ? "II" : "MM";
    if (bigTiff)
        out += Number(little, 43, 2) + Number(little, 8, 2) + Number(little, 0, 2) +
               Number(little, 16, 8);
    else
        out += Number(little, 42, 2) + Number(little, 8, 4);
    out += Number(little, entries.size(), countBytes);
    for (const Entry& e : entries) {
        Bytes field = e.value;
        field.resize(static_cast<std::size_t>(fieldBytes), '\0');
        out += Number(little, e.tag, 2) + Number(little, e.type, 2) +
               Number(little, e.count, fieldBytes) + field;
    }
    return out + Number(little, 0, fieldBytes) + after;
}

// The TIFF structure of an Exif segment that holds the orientation value,
// behind two other tags as cameras write them.
inline Bytes ExifTiff(bool little, unsigned value)
{
    return Tiff(little, {{271, 2, 4, "Cam"}, OrientationEntry(little, value), {282, 5, 1, {}}});
}

// APP1 "Exif\0\0" around a TIFF structure.
inline Bytes ExifSegment(const Bytes& tiff)
{
    return Bytes("\xff\xe1", 2) + Number(false, 2 + 6 + tiff.size(), 2) + Bytes("Exif\0\0", 6) +
           tiff;
}

// Another segment of the kinds found before Exif: JFIF (APP0), a comment.
inline Bytes Segment(unsigned char marker, const Bytes& body)
{
    return Bytes{'\xff', static_cast<char>(marker)} + Number(false, 2 + body.size(), 2) + body;
}

inline Bytes Jfif()
{
    return Segment(0xE0, Bytes("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
}

// JPEG content with segment put at `at` (2: right after SOI).
inline Bytes InsertAt(const Bytes& jpeg, std::size_t at, const Bytes& segment)
{
    return jpeg.substr(0, at) + segment + jpeg.substr(at);
}

// Where the JFIF segment that follows SOI ends (2 when there is none).
inline std::size_t AfterJfif(const Bytes& jpeg)
{
    if (jpeg.size() < 6 || jpeg.compare(2, 2, "\xff\xe0") != 0)
        return 2;
    return 4 + ((static_cast<unsigned char>(jpeg[4]) << 8) | static_cast<unsigned char>(jpeg[5]));
}

}  // namespace exif_bytes
