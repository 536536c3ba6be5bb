// Image files made in memory: hostile ones (headers that lie about the size,
// files cut short, damaged directories) and a sound one of every format the
// toolkit writes. No display and no test framework, so the GUI tests open
// them and the fuzz targets start from them; a file that cannot be made
// throws std::runtime_error.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "tests/support/file_bytes.h"

namespace hostile_files {

using file_bytes::Bytes;
// Files by name, the name's ending that of the format they pretend to be.
using NamedFiles = std::vector<std::pair<const char*, Bytes>>;

// The byte writers of file_bytes.h, also under this name for the fuzz seeds.
using file_bytes::Be32;
using file_bytes::Encode;
using file_bytes::Le16;
using file_bytes::Le32;

// Writes bytes to path and returns the path.
wxString WriteBytes(const wxString& path, const Bytes& bytes);

// A picture with four colours and their palette, which the GIF writer needs.
wxImage Paletted(int w, int h);

// A few hundred bytes whose header claims w x h (at most 65535 a side), with
// one line of real picture data after it.
Bytes GifClaiming(unsigned w, unsigned h);
Bytes TiffClaiming(unsigned w, unsigned h);
Bytes PngClaiming(unsigned w, unsigned h);   // IHDR's CRC made right
Bytes JpegClaiming(unsigned w, unsigned h);  // a real 16 x 16 JPEG, frame header patched
// A TIFF whose first directory lies at the given offset (past the end, say).
Bytes TiffWithDirectoryAt(std::uint32_t offset);

// The picture in every format the toolkit writes; GIF wants it Paletted.
NamedFiles EveryWrittenFormat(const wxImage& picture);
// An empty file, a text file, and each format's signature alone.
NamedFiles SignatureOnlyFiles();
// Files of the picture cut inside their headers, and a TIFF whose directory is
// past its end: none can be read.
NamedFiles CutShortFiles(const wxImage& picture);
// A JPEG and a GIF of the picture cut halfway through their picture data:
// their readers decode the rows there are.
NamedFiles CutInPictureDataFiles(const wxImage& picture);
// Headers claiming more than the size limit allows, of every format it checks.
NamedFiles OversizedHeaderFiles();

}  // namespace hostile_files
