/*
 * Fills wxImages with pseudo-random bytes and keeps them in a map keyed by size and index. The
 * first request for a pair pays for the generation; later ones get the same pointer back, which
 * the map still owns.
 */
#include "bench/bench_pictures.h"

#include <wx/image.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

namespace bench {

std::string SizeName(Size size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

wxImage* RandomPicture(Size size, int which)
{
    static std::map<std::pair<std::string, int>, std::unique_ptr<wxImage>> cache;
    auto& slot = cache[{SizeName(size), which}];
    if (!slot) {
        const std::size_t bytes = 3 * static_cast<std::size_t>(size.width) * size.height;
        // The wxImage built below takes this buffer over and releases it with free, hence malloc.
        auto* data = static_cast<unsigned char*>(std::malloc(bytes));
        // xorshift64: fast, and uniform enough that no kernel meets a flat picture.
        std::uint64_t state = 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(which);
        // One state yields eight bytes; the inner bound cuts the last group short when the total
        // is no multiple of eight.
        for (std::size_t i = 0; i < bytes; i += 8) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            for (std::size_t k = 0; k < 8 && i + k < bytes; ++k)
                data[i + k] = static_cast<unsigned char>(state >> (8 * k));
        }
        slot = std::make_unique<wxImage>(size.width, size.height, data, false);
    }
    return slot.get();
}

}  // namespace bench
