// Hostile image files, made in memory by the tests themselves: headers that
// lie about the size, files cut short, damaged directories.
#pragma once

#include <cstdint>
#include <string>

#include <wx/image.h>
#include <wx/string.h>

namespace gui_test {

using Bytes = std::string;

// The file as the toolkit's writer makes it.
Bytes Encode(const wxImage& image, wxBitmapType type);
// Writes bytes to path; fails the test if it can't.
wxString WriteBytes(const wxString& path, const Bytes& bytes);

// A few hundred bytes whose header claims w x h (at most 65535 a side), with
// one line of real picture data after it.
Bytes GifClaiming(unsigned w, unsigned h);
Bytes TiffClaiming(unsigned w, unsigned h);
Bytes PngClaiming(unsigned w, unsigned h);   // IHDR's CRC made right
Bytes JpegClaiming(unsigned w, unsigned h);  // a real 16 x 16 JPEG, frame header patched
// A TIFF whose first directory lies at the given offset (past the end, say).
Bytes TiffWithDirectoryAt(std::uint32_t offset);

}  // namespace gui_test
