// Turning stored pixels upright: each orientation as the Exif definition
// places the stored rows and columns, on pictures larger than the tiles the
// turn works in, what is left after libtiff's flips, and what opening counts.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image_header/upright.h"
#include "memory/memory_budget.h"

namespace {

using image_header::Orientation;
using Pixels = std::vector<unsigned char>;

Orientation O(int value)
{
    return static_cast<Orientation>(value);
}

struct Picture {
    int width, height, channels;
    Pixels bytes;
};

Picture Turned(const Picture& stored, Orientation orientation)
{
    std::int64_t w, h;
    image_header::UprightSize(orientation, stored.width, stored.height, w, h);
    Picture out{static_cast<int>(w), static_cast<int>(h), stored.channels,
                Pixels(stored.bytes.size(), 0)};
    image_header::TurnPixels(orientation, stored.bytes.data(), stored.width, stored.height,
                             stored.channels, out.bytes.data());
    return out;
}

Picture Numbered(int width, int height, int channels)
{
    Picture p{width, height, channels, Pixels(std::size_t(width) * height * channels)};
    for (std::size_t i = 0; i < p.bytes.size(); ++i)
        p.bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
    return p;
}

bool Same(const Picture& a, const Picture& b)
{
    return a.width == b.width && a.height == b.height && a.bytes == b.bytes;
}

TEST(Upright, EachOrientationPlacesTheStoredRowsAndColumnsAsExifDefinesIt)
{
    // Stored "abc / def"; the tag names where the stored first row and first
    // column belong: 5 (left, top) puts row 0 down the left side, 6 (right,
    // top) down the right side, 7 (right, bottom) up the right side, 8 (left,
    // bottom) up the left side.
    const Picture stored{3, 2, 1, {'a', 'b', 'c', 'd', 'e', 'f'}};
    const struct {
        int value;
        int width;
        std::string rows;
    } cases[] = {
        {0, 3, "abcdef"}, {1, 3, "abcdef"}, {2, 3, "cbafed"}, {3, 3, "fedcba"}, {4, 3, "defabc"},
        {5, 2, "adbecf"}, {6, 2, "daebfc"}, {7, 2, "fcebda"}, {8, 2, "cfbead"},
    };
    for (const auto& c : cases) {
        const Picture upright = Turned(stored, O(c.value));
        EXPECT_EQ(upright.width, c.width) << c.value;
        EXPECT_EQ(std::string(upright.bytes.begin(), upright.bytes.end()), c.rows) << c.value;
        EXPECT_EQ(image_header::NeedsTurning(O(c.value)), c.value >= 2) << c.value;
    }
}

TEST(Upright, LargePicturesTurnConsistentlyAcrossTiles)
{
    // Sizes that are no multiple of the tiles, in every channel count the
    // copy distinguishes: the turns compose as rotations and mirrors do.
    for (int channels : {1, 3, 4})
        for (auto [w, h] : {std::pair{131, 70}, std::pair{1, 200}, std::pair{200, 1}}) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << " x " << channels);
            const Picture p = Numbered(w, h, channels);
            auto turn = [](const Picture& q, std::initializer_list<int> values) {
                Picture r = q;
                for (int v : values)
                    r = Turned(r, O(v));
                return r;
            };
            EXPECT_TRUE(Same(turn(p, {6, 6, 6, 6}), p));
            EXPECT_TRUE(Same(turn(p, {6, 8}), p));
            EXPECT_TRUE(Same(turn(p, {6, 6}), Turned(p, O(3))));
            EXPECT_TRUE(Same(turn(p, {8, 8, 8}), Turned(p, O(6))));
            EXPECT_TRUE(Same(turn(p, {5, 5}), p));
            EXPECT_TRUE(Same(turn(p, {7, 7}), p));
            EXPECT_TRUE(Same(turn(p, {5, 3}), Turned(p, O(7))));
            EXPECT_TRUE(Same(turn(p, {6, 2}), Turned(p, O(5))));
            EXPECT_TRUE(Same(turn(p, {2, 4}), Turned(p, O(3))));
            EXPECT_TRUE(Same(turn(p, {1}), p));
        }
}

TEST(Upright, WhatTheTiffReaderLeavesCompletesEveryOrientation)
{
    // libtiff's RGBA interface, as the toolkit's TIFF reader shows: 1 to 4
    // upright, 5 to 8 flipped as 1 to 4 and never transposed.
    auto tiffReader = [](int value) { return O(value <= 4 ? value : value - 4); };
    const Picture stored = Numbered(70, 45, 3);
    for (int value = 0; value <= 8; ++value) {
        const Picture read = Turned(stored, tiffReader(value));
        const Picture shown = Turned(read, image_header::LeftAfterTiffReader(O(value)));
        EXPECT_TRUE(Same(shown, Turned(stored, O(value)))) << value;
        EXPECT_EQ(image_header::NeedsTurning(image_header::LeftAfterTiffReader(O(value))),
                  value >= 5)
            << value;
    }
}

TEST(Upright, OpeningCountsTheUprightPictureBesideTheDecodedOne)
{
    const std::int64_t w = 4000, h = 3000, px = w * h;
    EXPECT_EQ(memory_budget::OpenBytes(w, h), 8 * px);
    // Two RGB pictures with alpha at once, never less than reading alone.
    EXPECT_GE(memory_budget::OpenBytes(w, h, true), 2 * 4 * px);
    EXPECT_GE(memory_budget::OpenBytes(w, h, true), memory_budget::OpenBytes(w, h));
    const std::int64_t huge = std::int64_t{1} << 32;
    EXPECT_EQ(memory_budget::OpenBytes(huge, huge, true), INT64_MAX);

    std::int64_t uw, uh;
    image_header::UprightSize(Orientation::Rotated90Clockwise, 26000, 9000, uw, uh);
    EXPECT_EQ(uw, 9000);
    EXPECT_EQ(uh, 26000);
}

}  // namespace
