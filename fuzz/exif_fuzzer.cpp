// The orientation readers on arbitrary content: as JPEG, as a TIFF file, and
// as the TIFF structure of an Exif segment. Besides what the sanitizers
// catch: every answer is a known value, the content put in an Exif segment
// of a JPEG reads as it does alone, and the TIFF file reader, which takes
// more types, agrees wherever the Exif reader finds a tag.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "image_header/exif_orientation.h"

namespace {

using image_header::Orientation;

void ExpectKnown(Orientation orientation)
{
    const int value = static_cast<int>(orientation);
    if (value < 0 || value > 8)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream jpeg(bytes);
    const Orientation asJpeg = image_header::JpegOrientation(jpeg);
    std::istringstream tiff(bytes);
    const Orientation asTiffFile = image_header::TiffOrientation(tiff);
    const Orientation asExif = image_header::ExifOrientation(data, size);
    ExpectKnown(asJpeg);
    ExpectKnown(asTiffFile);
    ExpectKnown(asExif);
    if (asExif != Orientation::None && asTiffFile != asExif)
        std::abort();

    constexpr std::size_t kLargestSegment = 65535 - 2 - 6;
    if (size <= kLargestSegment) {
        const std::size_t length = size + 2 + 6;
        std::string wrapped = std::string("\xff\xd8\xff\xe1", 4) + char(length >> 8) +
                              char(length & 0xff) + std::string("Exif\0\0", 6) + bytes;
        std::istringstream in(wrapped);
        if (image_header::JpegOrientation(in) != asExif)
            std::abort();
    }
    return 0;
}
