// GIF: every frame the toolkit's reader decodes, walked through its LZW
// decoder, since a frame's size or safety is only known that way.
#include "image_header/header_fields.h"

#include <cstring>

namespace image_header {
namespace detail {
namespace {

// The GIF reader's LZW decoder on one frame's data, without the pixels: where
// it stops (the end code, a full frame, or the end of the data), so the walk
// goes on where the reader does, and false where it fails, would follow table
// entries it never wrote, or overruns its block buffer.
bool GifFrameDecodes(Cursor& data, int bits, std::uint64_t pixels)
{
    constexpr int kTable = 4097;
    std::vector<int> prefix(kTable, 0);
    std::vector<bool> written(kTable, false);
    const int clear = 1 << bits, end = clear + 1;
    int codeBits = bits + 1, next = clear + 2, last = -1;
    // The reader fetches a whole sub-block when it needs its first bit.
    unsigned char block[256];
    int restBits = 0, at = 0;
    unsigned restBytes = 0, lastByte = 0;
    auto getCode = [&]() {
        int code = static_cast<int>((lastByte >> (8 - restBits)) & ((1u << codeBits) - 1));
        while (codeBits > restBits) {
            if (restBytes == 0) {
                // At the end of the file the reader asks its stream for 2^32 - 1
                // bytes, which the stream first clears: far past its 256.
                const int length = data.GetC();
                if (length < 0)
                    return -1;
                if (length == 0 || data.Read(block, length) != static_cast<std::size_t>(length))
                    return end;
                restBytes = static_cast<unsigned>(length);
                at = 0;
            }
            lastByte = block[at++];
            code += static_cast<int>((lastByte & ((1u << (codeBits - restBits)) - 1)) << restBits);
            --restBytes;
            restBits += 8;
        }
        restBits -= codeBits;
        return code;
    };
    for (;;) {
        const int read = getCode();
        if (read < 0)
            return false;
        if (read == end)
            return true;
        if (read == clear) {
            codeBits = bits + 1;
            next = clear + 2;
            last = -1;
            continue;
        }
        int code = read, length = 1;
        if (code >= next) {  // the string of the last code and its first pixel
            code = last;
            ++length;
        }
        for (; code > clear; code = prefix[code])
            if (!written[code] || ++length > kTable)
                return false;
        if (last != -1) {
            if (next >= 1 << codeBits)
                return false;  // the table is full
            prefix[next] = last;
            written[next++] = true;
            if (next >= 1 << codeBits && codeBits < 12)
                ++codeBits;
        }
        if (static_cast<std::uint64_t>(length) >= pixels)
            return true;
        pixels -= static_cast<std::uint64_t>(length);
        last = read;
    }
}

}  // namespace

// The GIF reader's own walk: it decodes every frame of an animated GIF and
// the first of a GIF87a, skips bytes that start no block, and reads a graphic
// control extension as six bytes. A frame's pixels are allocated before its
// data is read, and leaked when the data fails; an empty frame still gets its
// first pixel written. Such frames make the file unreadable here.
ClaimedSize Gif(std::istream& in)
{
    unsigned char h[13];
    if (!ReadAt(in, 0, h, sizeof h))
        return {};
    const bool animated = std::memcmp(h + 3, "89a", 3) >= 0;
    ClaimedSize size = Known(static_cast<std::int64_t>(Little(h + 6, 2)),
                             static_cast<std::int64_t>(Little(h + 8, 2)));
    std::int64_t screenWidth = size.width, screenHeight = size.height;
    Cursor data(in, 13);
    unsigned char table[768];
    const std::size_t globalTable = 3u << ((h[10] & 7) + 1);
    if ((h[10] & 0x80) && data.Read(table, globalTable) != globalTable)
        return size;  // refused before any frame
    if (animated && (screenWidth == 0 || screenHeight == 0))
        return size;
    for (int frames = 0;;) {
        const int type = data.GetC();
        if (type < 0 || type == 0x3B)
            break;
        if (type == 0x21) {
            if (data.GetC() == 0xF9) {
                if (data.Read(table, 6) != 6)
                    break;
            } else if (!data.SkipBlocks()) {
                break;
            }
            continue;
        }
        unsigned char d[9];
        if (type != 0x2C)
            continue;
        if (data.Read(d, sizeof d) != sizeof d)
            break;
        const auto width = static_cast<std::int64_t>(Little(d + 4, 2));
        const auto height = static_cast<std::int64_t>(Little(d + 6, 2));
        size.width = std::max(size.width, width);
        size.height = std::max(size.height, height);
        if (animated && frames == 0) {
            screenWidth = std::max(screenWidth, width);
            screenHeight = std::max(screenHeight, height);
        } else if (animated &&
                   (width == 0 || width > screenWidth || height == 0 || height > screenHeight)) {
            break;  // refused before its pixels are allocated
        }
        const std::size_t localTable = 3u << ((d[8] & 7) + 1);
        if (width == 0 || height == 0 ||
            ((d[8] & 0x80) && data.Read(table, localTable) != localTable))
            return {};
        // Code sizes from 12 bits on overrun the decoder's tables.
        const int bits = data.GetC();
        if (bits < 1 || bits > 11 || !GifFrameDecodes(data, bits, Times(width, height)))
            return {};
        ++size.frames;
        size.framePixels += width * height;
        if (++frames == 1 && !animated)
            break;
    }
    return size;
}

}  // namespace detail
}  // namespace image_header
