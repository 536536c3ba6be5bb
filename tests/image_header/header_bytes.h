// The byte writers of hand-made image files (file_bytes.h), the header reader
// on bytes, and the image readers the programs register.
#pragma once

#include <sstream>
#include <string>

#include <wx/image.h>

#include "image_header/image_header.h"
#include "tests/support/file_bytes.h"

namespace header_test {

using file_bytes::Be16;
using file_bytes::Be32;
using file_bytes::Bytes;
using file_bytes::Encode;
using file_bytes::Le16;
using file_bytes::Le32;

inline image_header::ClaimedSize Read(const Bytes& bytes, image_header::ImageFormat format)
{
    std::istringstream in(bytes);
    return image_header::ReadClaimedSize(in, format);
}

// Every reader the programs register, BMP first as the GUI's start-up adds it.
inline void AddReaders()
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_BMP) == nullptr)
        wxImage::AddHandler(new wxBMPHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxInitAllImageHandlers();
}

}  // namespace header_test
