// Bytes of hand-made image files: little- and big-endian numbers, and a
// picture as the toolkit's writer stores it. Header-only and without a test
// framework, so the unit tests, the hostile files and the fuzz seeds share
// them; a file that cannot be made throws std::runtime_error, which GoogleTest
// reports as a failure of the test that asked for it.
#pragma once

#include <stdexcept>
#include <string>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace file_bytes {

using Bytes = std::string;

inline Bytes Le16(unsigned v)
{
    return {char(v), char(v >> 8)};
}
inline Bytes Le32(unsigned v)
{
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}
inline Bytes Be16(unsigned v)
{
    return {char(v >> 8), char(v)};
}
inline Bytes Be32(unsigned v)
{
    return Be16(v >> 16) + Be16(v & 0xFFFF);
}

// The file as the toolkit's writer makes it.
inline Bytes Encode(const wxImage& image, wxBitmapType type)
{
    wxLogNull quiet;
    wxMemoryOutputStream out;
    if (!image.SaveFile(out, type))
        throw std::runtime_error("the toolkit cannot write type " + std::to_string(type));
    Bytes bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

}  // namespace file_bytes
