// What the header readers of every format share: reading bytes at an
// offset, numbers of either byte order, sizes that saturate instead of
// wrapping, and a buffered cursor for the decoders walked byte by byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <istream>
#include <vector>

#include "image_header/image_header.h"

namespace image_header {
namespace detail {

// Reads n bytes at offset; false if the file is shorter.
inline bool ReadAt(std::istream& in, std::uint64_t offset, unsigned char* out, std::size_t n)
{
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in)
        return false;
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
}

inline std::uint64_t Big(const unsigned char* p, int n)
{
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

inline std::uint64_t Little(const unsigned char* p, int n)
{
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

inline ClaimedSize Known(std::int64_t width, std::int64_t height)
{
    ClaimedSize size;
    size.known = true;
    size.width = width;
    size.height = height;
    return size;
}

// The widest and the tallest of several pictures.
inline void Widen(ClaimedSize& all, const ClaimedSize& one)
{
    if (!one.known)
        return;
    all.width = all.known ? std::max(all.width, one.width) : one.width;
    all.height = all.known ? std::max(all.height, one.height) : one.height;
    all.known = true;
}

inline std::int64_t Signed32(std::uint64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

// The length of the content; never short where the stream cannot tell.
inline std::uint64_t Length(std::istream& in)
{
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    return end < 0 ? UINT64_MAX : static_cast<std::uint64_t>(end);
}

inline std::uint64_t Times(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

// Whether the content ends before `end`, the end of the raw pixels (0: the
// reader decompresses, or refuses the header first, so it stays the judge).
inline bool EndsBefore(std::istream& in, std::uint64_t end)
{
    return end > 0 && Length(in) < end;
}

// Sequential reading with the rules of the toolkit's streams (GetC gives -1
// at the end, Read tells how much it got), through a buffer: the decoders
// walked here read byte by byte.
class Cursor {
public:
    Cursor(std::istream& in, std::uint64_t pos) : in_(in), pos_(pos), buffer_(65536) {}
    int GetC()
    {
        if (pos_ < begin_ || pos_ >= end_)
            Fill();
        return pos_ < end_ ? buffer_[pos_++ - begin_] : -1;
    }
    std::size_t Read(unsigned char* out, std::size_t n)
    {
        std::size_t got = 0;
        for (int c; got < n && (c = GetC()) >= 0;)
            out[got++] = static_cast<unsigned char>(c);
        return got;
    }
    // Data sub-blocks up to the empty one; false if the content ends first.
    bool SkipBlocks()
    {
        unsigned char block[255];
        for (int length = GetC(); length != 0; length = GetC())
            if (length < 0 || Read(block, length) != static_cast<std::size_t>(length))
                return false;
        return true;
    }

private:
    void Fill()
    {
        begin_ = end_ = pos_;
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(pos_));
        if (!in_)
            return;
        in_.read(reinterpret_cast<char*>(buffer_.data()),
                 static_cast<std::streamsize>(buffer_.size()));
        end_ = begin_ + static_cast<std::uint64_t>(in_.gcount());
    }

    std::istream& in_;
    std::uint64_t pos_, begin_ = 0, end_ = 0;
    std::vector<unsigned char> buffer_;
};

// The header readers, each in its format's <format>_header.cpp (ICO and CUR
// with BMP).
ClaimedSize Png(std::istream& in, std::uint64_t at = 0);
ClaimedSize Bmp(std::istream& in);
ClaimedSize Icons(std::istream& in, std::uint64_t base);
ClaimedSize Pcx(std::istream& in);
ClaimedSize Tga(std::istream& in);
ClaimedSize Iff(std::istream& in);
ClaimedSize Pnm(std::istream& in);
ClaimedSize Xpm(std::istream& in);
ClaimedSize Gif(std::istream& in);
ClaimedSize Jpeg(std::istream& in);
ClaimedSize Tiff(std::istream& in, bool little, bool bigTiff);

}  // namespace detail
}  // namespace image_header
