// XPM: the values line, found the way the toolkit's reader finds it.
#include "image_header/header_fields.h"

#include <cstdlib>
#include <cstring>

namespace image_header {
namespace detail {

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

}  // namespace detail
}  // namespace image_header
