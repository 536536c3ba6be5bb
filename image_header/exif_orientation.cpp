#include "image_header/exif_orientation.h"

#include <cstdint>
#include <cstring>
#include <istream>
#include <vector>

#include "image_header/header_fields.h"

namespace image_header {
namespace {

using detail::Big;
using detail::Little;

constexpr unsigned kOrientationTag = 274;
// libtiff refuses a directory of more entries as not one; no real
// directory comes near.
constexpr std::uint64_t kMaxEntries = 4096;

enum class Types { ShortOnly, AnyInteger };

// The value field's width of an integer type as libtiff reads a count of one
// into a 16-bit field; 0 for the others (and for 8-byte values that a classic
// entry cannot hold in place).
int IntegerWidth(std::uint64_t type, bool bigTiff)
{
    switch (type) {
    case 1:  // BYTE
    case 6:  // SBYTE
        return 1;
    case 3:  // SHORT
    case 8:  // SSHORT
        return 2;
    case 4:  // LONG
    case 9:  // SLONG
        return 4;
    case 16:  // LONG8
    case 17:  // SLONG8
        return bigTiff ? 8 : 0;
    default: return 0;
    }
}

Orientation FromValue(std::uint64_t value)
{
    // Negative values of signed types read as huge ones, and fall out too.
    return value >= 1 && value <= 8 ? static_cast<Orientation>(value) : Orientation::None;
}

// The first directory's orientation of a TIFF structure, read through
// read(offset, out, n), which is false unless all n bytes lie inside.
template <class Read>
Orientation FirstDirectoryOrientation(const Read& read, Types types)
{
    unsigned char h[16];
    if (!read(0, h, 8))
        return Orientation::None;
    bool little;
    if (h[0] == 'I' && h[1] == 'I')
        little = true;
    else if (h[0] == 'M' && h[1] == 'M')
        little = false;
    else
        return Orientation::None;
    auto num = [little](const unsigned char* p, int n) {
        return little ? Little(p, n) : Big(p, n);
    };

    bool bigTiff;
    std::uint64_t directory;
    const std::uint64_t magic = num(h + 2, 2);
    if (magic == 42) {
        bigTiff = false;
        directory = num(h + 4, 4);
    } else if (magic == 43) {
        if (!read(0, h, 16) || num(h + 4, 2) != 8 || num(h + 6, 2) != 0)
            return Orientation::None;
        bigTiff = true;
        directory = num(h + 8, 8);
    } else {
        return Orientation::None;
    }

    const int countBytes = bigTiff ? 8 : 2;
    const int entryBytes = bigTiff ? 20 : 12;
    const int valueAt = bigTiff ? 12 : 8;
    unsigned char c[8];
    if (!read(directory, c, countBytes))
        return Orientation::None;
    const std::uint64_t entries = num(c, countBytes);
    if (entries == 0 || entries > kMaxEntries)
        return Orientation::None;
    // The whole directory must be there: a cut one is damaged, whatever it holds.
    std::vector<unsigned char> table(entries * entryBytes);
    if (directory > UINT64_MAX - countBytes ||
        !read(directory + countBytes, table.data(), table.size()))
        return Orientation::None;

    // The first entry of the tag decides, as in libtiff, which ignores later ones.
    for (std::uint64_t i = 0; i < entries; ++i) {
        const unsigned char* e = table.data() + i * entryBytes;
        if (num(e, 2) != kOrientationTag)
            continue;
        const std::uint64_t type = num(e + 2, 2);
        const std::uint64_t count = num(e + 4, bigTiff ? 8 : 4);
        const int width =
            types == Types::ShortOnly ? (type == 3 ? 2 : 0) : IntegerWidth(type, bigTiff);
        if (count != 1 || width == 0)
            return Orientation::None;
        return FromValue(num(e + valueAt, width));
    }
    return Orientation::None;
}

// Buffered reading of a stream at any position: the marker walk goes byte by
// byte over whatever lies between segments.
class ByteReader {
public:
    explicit ByteReader(std::istream& in) : in_(in) {}

    // The byte at pos, or -1 past the end.
    int At(std::uint64_t pos)
    {
        if (pos < begin_ || pos >= end_) {
            begin_ = end_ = pos;
            in_.clear();
            in_.seekg(static_cast<std::streamoff>(pos));
            if (in_) {
                in_.read(reinterpret_cast<char*>(buffer_), sizeof buffer_);
                end_ = begin_ + static_cast<std::uint64_t>(in_.gcount());
            }
            if (pos >= end_)
                return -1;
        }
        return buffer_[pos - begin_];
    }

    bool Read(std::uint64_t pos, unsigned char* out, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            const int c = At(pos + i);
            if (c < 0)
                return false;
            out[i] = static_cast<unsigned char>(c);
        }
        return true;
    }

private:
    std::istream& in_;
    std::uint64_t begin_ = 0, end_ = 0;
    unsigned char buffer_[4096];
};

bool IsFrameHeader(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

Orientation ExifOrientation(const unsigned char* tiff, std::size_t size)
{
    auto read = [tiff, size](std::uint64_t offset, unsigned char* out, std::size_t n) {
        if (offset > size || n > size - offset)
            return false;
        std::memcpy(out, tiff + offset, n);
        return true;
    };
    return FirstDirectoryOrientation(read, Types::ShortOnly);
}

Orientation JpegOrientation(std::istream& in)
{
    ByteReader bytes(in);
    if (bytes.At(0) != 0xFF || bytes.At(1) != 0xD8)
        return Orientation::None;
    std::uint64_t pos = 2;
    // Every round moves past at least the marker byte, so the walk ends with
    // the content.
    for (;;) {
        // Like libjpeg, skip stray bytes and fill bytes up to the marker.
        int c;
        while ((c = bytes.At(pos)) != 0xFF) {
            if (c < 0)
                return Orientation::None;
            ++pos;
        }
        while ((c = bytes.At(pos)) == 0xFF)
            ++pos;
        if (c < 0)
            return Orientation::None;
        const int marker = c;
        ++pos;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;  // not a marker, or one without a length
        if (marker == 0xD9 || marker == 0xDA || IsFrameHeader(marker))
            return Orientation::None;  // the tag would have come before
        unsigned char length[2];
        if (!bytes.Read(pos, length, 2))
            return Orientation::None;
        const std::uint64_t segment = Big(length, 2);
        if (segment < 2)
            return Orientation::None;  // libjpeg refuses such a length
        static const unsigned char kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
        unsigned char id[6];
        if (marker == 0xE1 && segment >= 2 + sizeof id && bytes.Read(pos + 2, id, sizeof id) &&
            std::memcmp(id, kExif, sizeof id) == 0) {
            std::vector<unsigned char> tiff(segment - 2 - sizeof id);
            if (!bytes.Read(pos + 2 + sizeof id, tiff.data(), tiff.size()))
                return Orientation::None;  // the segment is cut short
            return ExifOrientation(tiff.data(), tiff.size());
        }
        pos += segment;
    }
}

Orientation TiffOrientation(std::istream& in)
{
    const std::uint64_t length = detail::Length(in);
    auto read = [&in, length](std::uint64_t offset, unsigned char* out, std::size_t n) {
        return offset <= length && n <= length - offset && detail::ReadAt(in, offset, out, n);
    };
    return FirstDirectoryOrientation(read, Types::AnyInteger);
}

}  // namespace image_header
