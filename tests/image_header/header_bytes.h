// Byte helpers for hand-made image files, and the header reader on bytes.
#pragma once

#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "image_header.h"

namespace header_test {

using Bytes = std::string;

inline image_header::ClaimedSize Read(const Bytes& bytes, image_header::ImageFormat format)
{
    std::istringstream in(bytes);
    return image_header::ReadClaimedSize(in, format);
}

inline Bytes Be16(unsigned v)
{
    return {char(v >> 8), char(v)};
}
inline Bytes Le16(unsigned v)
{
    return {char(v), char(v >> 8)};
}
inline Bytes Be32(unsigned v)
{
    return Be16(v >> 16) + Be16(v & 0xFFFF);
}
inline Bytes Le32(unsigned v)
{
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

inline Bytes Encode(const wxImage& image, wxBitmapType type)
{
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, type)) << "the toolkit cannot write type " << type;
    Bytes bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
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
