// Bridges between wxImage and the reference model, and an image comparison
// that names the first pixel that differs.
#pragma once

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/imaging/imaging_reference.h"

namespace testutil {

// Copies the pixels, so the image and the model can change independently.
inline std::unique_ptr<wxImage> ToWx(const reference::Rgb& img)
{
    // With the last argument false the wxImage takes ownership of the block and releases it with
    // free, so it must come from malloc and not from new.
    auto* data = static_cast<unsigned char*>(std::malloc(img.data.size()));
    std::memcpy(data, img.data.data(), img.data.size());
    return std::make_unique<wxImage>(img.width, img.height, data, false);
}

// Copies the pixels out, so the result outlives the image. Alpha and mask are not carried over.
inline reference::Rgb ToRgb(const wxImage& img)
{
    reference::Rgb out{img.GetWidth(), img.GetHeight(), {}};
    const unsigned char* d = img.GetData();
    // The cast comes first so that the byte count is computed in size_t and not in int.
    out.data.assign(d, d + 3 * static_cast<size_t>(out.width) * out.height);
    return out;
}

// Takes the finished byte list, which must hold 3 * w * h entries in row order; nothing is
// repeated or padded.
inline reference::Rgb Filled(int w, int h, std::vector<std::uint8_t> rgbPerPixel)
{
    reference::Rgb img{w, h, std::move(rgbPerPixel)};
    return img;
}

// Random picture of one of three kinds: full colour, gray, or two gray levels
// (which makes ties and thresholds likely).
enum class Kind { Colour, Gray, TwoLevel };

// Advances the caller's generator, so successive calls give different pictures and the order of
// calls decides which.
inline reference::Rgb Random(int w, int h, Kind kind, std::mt19937& rng)
{
    reference::Rgb img{w, h, std::vector<std::uint8_t>(3 * static_cast<size_t>(w) * h)};
    std::uniform_int_distribution<int> byte(0, 255);
    // Drawn for every kind, though only TwoLevel uses them. The two can coincide, which gives a
    // flat picture.
    const int low = byte(rng), high = byte(rng);
    for (size_t i = 0; i < img.data.size(); i += 3) {
        switch (kind) {
        case Kind::Colour:
            for (int c = 0; c < 3; ++c)
                img.data[i + c] = static_cast<std::uint8_t>(byte(rng));
            break;
        case Kind::Gray:
            img.data[i] = img.data[i + 1] = img.data[i + 2] = static_cast<std::uint8_t>(byte(rng));
            break;
        case Kind::TwoLevel: {
            const int v = (rng() & 1) ? high : low;
            img.data[i] = img.data[i + 1] = img.data[i + 2] = static_cast<std::uint8_t>(v);
            break;
        }
        }
    }
    return img;
}

// The sizes are compared first, because the loop indexes both pictures by the length of the wanted
// one.
inline ::testing::AssertionResult SameImage(const reference::Rgb& got, const reference::Rgb& want)
{
    if (got.width != want.width || got.height != want.height)
        return ::testing::AssertionFailure() << "size " << got.width << "x" << got.height
                                             << ", wanted " << want.width << "x" << want.height;
    for (size_t i = 0; i < want.data.size(); i += 3) {
        if (std::memcmp(&got.data[i], &want.data[i], 3) != 0) {
            // Turns the pixel index back into coordinates: in a picture 5 wide, byte 39 is pixel
            // 13, at (3, 2).
            const size_t p = i / 3;
            return ::testing::AssertionFailure()
                   << "first difference at (" << p % want.width << ", " << p / want.width
                   << "): got (" << int(got.data[i]) << "," << int(got.data[i + 1]) << ","
                   << int(got.data[i + 2]) << "), wanted (" << int(want.data[i]) << ","
                   << int(want.data[i + 1]) << "," << int(want.data[i + 2]) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testutil
