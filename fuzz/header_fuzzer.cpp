// The header reader on arbitrary content, in every format it knows. Besides
// what the sanitizers catch: a size that is not known carries no numbers, and
// one stream read in turn for every format (as the open procedure reads a
// file) gives what a fresh stream gives for each.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "image_header/image_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using image_header::ClaimedSize;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream shared(bytes);
    for (int f = 0; f <= static_cast<int>(image_header::ImageFormat::Xpm); ++f) {
        const auto format = static_cast<image_header::ImageFormat>(f);
        std::istringstream fresh(bytes);
        const ClaimedSize size_alone = image_header::ReadClaimedSize(fresh, format);
        const ClaimedSize size_shared = image_header::ReadClaimedSize(shared, format);
        if (!size_alone.known &&
            (size_alone.width != 0 || size_alone.height != 0 || size_alone.cutShort))
            std::abort();
        if (size_alone.known != size_shared.known || size_alone.width != size_shared.width ||
            size_alone.height != size_shared.height || size_alone.cutShort != size_shared.cutShort)
            std::abort();
    }
    return 0;
}
