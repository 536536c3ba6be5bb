// IFF ILBM: its size and safety are only known by walking the chunks the way
// the toolkit's reader walks them.
#include "image_header/header_fields.h"

#include <cstring>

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

}  // namespace detail
}  // namespace image_header
