/*
 * Tests the wxImage entry points of the image library in two ways: hand-worked pixel values for
 * the corner cases, then a bit-exact comparison with the reference model on random pictures. A
 * test builds a reference::Rgb, turns it into a wxImage with ToWx, runs the function under test,
 * and reads the result through GetRed or converts it back with ToRgb for SameImage. The functions
 * return raw pointers to new images, which Owned takes over, while the input stays with the test.
 * Random pictures come from generators with fixed seeds, so a failure repeats from run to run.
 */
#include "imaging/image_processor.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/imaging/image_test_util.h"
#include "tests/imaging/imaging_reference.h"

using reference::Rgb;
using testutil::SameImage;
using testutil::ToRgb;
using testutil::ToWx;

namespace {

using Owned = std::unique_ptr<wxImage>;

// A gray picture from a row-major list of gray values.
Rgb GrayImage(int w, int h, const std::vector<int>& values)
{
    // The list must hold w * h values, which nothing here checks. Each value is cut to a byte
    // below, so callers keep to 0 to 255.
    Rgb img{w, h, std::vector<std::uint8_t>(3 * values.size())};
    for (size_t i = 0; i < values.size(); ++i)
        img.data[3 * i] = img.data[3 * i + 1] = img.data[3 * i + 2] =
            static_cast<std::uint8_t>(values[i]);
    return img;
}

// Reads red alone, which is enough where the result is expected to be gray. The comparisons
// through SameImage cover the other two channels.
int GrayAt(const wxImage& img, int x, int y)
{
    return img.GetRed(x, y);
}

// The value of the single interior pixel of a 3 x 3 picture after a filter.
int CentreAfter(const std::function<wxImage*(wxImage*)>& filter, const std::vector<int>& window)
{
    // In a 3 x 3 picture only (1, 1) has all eight neighbours. The window therefore lists its
    // pixels row by row, with the centre at index 4.
    Owned in = ToWx(GrayImage(3, 3, window));
    Owned out(filter(in.get()));
    return GrayAt(*out, 1, 1);
}

}  // namespace

// ---- conversions -----------------------------------------------------------

TEST(GrayConversion, AveragesTheChannelsTruncating)
{
    // The sums are 61, 764 and 765, and integer division by 3 gives 20, 254 and 255. Rounding
    // instead of truncating would turn 764 / 3 into 255.
    Owned img = ToWx(Rgb{3, 1, {10, 20, 31, 255, 255, 254, 255, 255, 255}});
    // The fill value -7 cannot be an average of bytes, so an entry that was left unwritten shows
    // up.
    int buffer[3] = {-7, -7, -7};
    wxImage2grayBuffer(img.get(), buffer);
    EXPECT_EQ(buffer[0], 20);
    EXPECT_EQ(buffer[1], 254);
    EXPECT_EQ(buffer[2], 255);
}

TEST(GrayConversion, BackToImageKeepsTheLowByte)
{
    // Out-of-range values wrap instead of saturating: 300 - 256 is 44, and -1 becomes 255. The two
    // int limits end in the bytes 0xFF and 0x00, hence 255 and 0.
    const int values[] = {256, 300, -1, 0, 255, INT_MAX, INT_MIN, -256};
    const int wanted[] = {0, 44, 255, 0, 255, 255, 0, 0};
    Owned img(grayBuffer2wxImage(values, 8, 1));
    ASSERT_EQ(img->GetWidth(), 8);
    ASSERT_EQ(img->GetHeight(), 1);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(img->GetRed(x, 0), wanted[x]) << "value " << values[x];
        EXPECT_EQ(img->GetGreen(x, 0), wanted[x]);
        EXPECT_EQ(img->GetBlue(x, 0), wanted[x]);
    }
}

TEST(GrayConversion, RoundTripsEveryGrayLevel)
{
    // Descending levels make the value differ from its index, so a conversion that wrote positions
    // instead of values would fail. A gray pixel has the sum 3v, and 3v / 3 gives v back without
    // loss.
    std::vector<int> levels(256);
    for (int i = 0; i < 256; ++i)
        levels[i] = 255 - i;
    Owned img(grayBuffer2wxImage(levels.data(), 16, 16));
    // The fill of -1 lies outside the gray range and exposes entries that were not written.
    std::vector<int> back(256, -1);
    wxImage2grayBuffer(img.get(), back.data());
    EXPECT_EQ(back, levels);
}

TEST(Conversions, NewImagesAreBarePlainRgb)
{
    const int values[6] = {1, 2, 3, 4, 5, 6};
    for (wxImage* raw : {grayBuffer2wxImage(values, 3, 2), colorBuffer2wxImage(values, 3, 2)}) {
        // Ownership is taken before the checks. They are EXPECTs, which do not leave the loop, so
        // the second image also reaches its owner and is freed.
        Owned img(raw);
        EXPECT_TRUE(img->IsOk());
        EXPECT_EQ(img->GetWidth(), 3);
        EXPECT_EQ(img->GetHeight(), 2);
        EXPECT_FALSE(img->HasAlpha());
        EXPECT_FALSE(img->HasMask());
    }
}

TEST(AngleColours, FollowTheScaledLowByte)
{
    struct Case {
        int v;
        int r, g, b;
    };
    // A positive value colours red and blue, a negative one green, and 0 is black. For 3, 3 * 255
    // / 3.1415 truncates to 243 and 255 - 243 is 12. For -1 the quotient is -81, whose low byte is
    // 175, and that goes to green uninverted. For 4 the quotient 324 wraps to 68, which leaves
    // 187.
    const Case cases[] = {
        {3, 12, 0, 12},
        {2, 93, 0, 93},
        {1, 174, 0, 174},
        {0, 0, 0, 0},
        {-1, 0, 175, 0},
        {-2, 0, 94, 0},
        {-3, 0, 13, 0},
        {4, 187, 0, 187},
        {403, 55, 0, 55},
        {-403, 0, 56, 0},
        // Far outside the tracer's range: same rule, no overflow.
        {INT_MAX, 171, 0, 171},
        {INT_MIN, 0, 91, 0},
    };
    std::vector<int> values;
    for (const Case& c : cases)
        values.push_back(c.v);
    // All the cases form one row, so the x coordinate is also the index of the case.
    Owned img(colorBuffer2wxImage(values.data(), static_cast<int>(values.size()), 1));
    for (size_t i = 0; i < values.size(); ++i) {
        const int x = static_cast<int>(i);
        EXPECT_EQ((std::vector<int>{img->GetRed(x, 0), img->GetGreen(x, 0), img->GetBlue(x, 0)}),
                  (std::vector<int>{cases[i].r, cases[i].g, cases[i].b}))
            << "angle " << cases[i].v;
    }
}

TEST(InvertedScale, BlackAndWhiteEnds)
{
    // Each white channel contributes 255 * 255 / 3.1415, truncated to 20698. The mean of three
    // such channels is 20698 again, and 255 - 20698 is -20443, so the buffer holds plain ints that
    // are not limited to a byte.
    Owned img = ToWx(Rgb{2, 1, {0, 0, 0, 255, 255, 255}});
    int buffer[2];
    wxImage2colorBuffer(img.get(), buffer);
    EXPECT_EQ(buffer[0], 255);
    EXPECT_EQ(buffer[1], -20443);
}

// ---- filters: the cases users can see ----------------------------------------

TEST(Filters, PicturesWithoutInteriorComeBackGray)
{
    std::mt19937 rng(7);
    // Each size has a side of at most 2, so every pixel lies on the border and no 3 x 3 window
    // fits. The filters must then return the gray picture without reading outside it.
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 2}, {1, 9}, {9, 1}, {2, 7}, {7, 2}};
    for (auto [w, h] : sizes) {
        const Rgb in = testutil::Random(w, h, testutil::Kind::Colour, rng);
        const Rgb gray = reference::copy(in);
        Owned img = ToWx(in);
        // The first three functions already have the common signature. The others need a second
        // argument, which a lambda binds.
        const std::function<wxImage*(wxImage*)> filters[] = {
            LowPass,
            Enhance,
            SobelEdge,
            [](wxImage* p) { return Binary(p, 128); },
            [](wxImage* p) { return nonLinear(p, kMedianFilter); },
            [](wxImage* p) { return nonLinear(p, kMinimumFilter); },
            [](wxImage* p) { return nonLinear(p, kMaximumFilter); }};
        for (const auto& f : filters) {
            Owned out(f(img.get()));
            EXPECT_TRUE(SameImage(ToRgb(*out), gray)) << w << "x" << h;
        }
    }
}

TEST(Filters, LowPassTruncatesTheMean)
{
    EXPECT_EQ(CentreAfter(LowPass, {1, 2, 2, 2, 2, 2, 2, 2, 2}), 1);  // 17 / 9
    EXPECT_EQ(CentreAfter(LowPass, {2, 2, 2, 2, 2, 2, 2, 2, 2}), 2);  // 18 / 9
    EXPECT_EQ(CentreAfter(LowPass, std::vector<int>(9, 255)), 255);   // 2295 / 9
    EXPECT_EQ(CentreAfter(LowPass, std::vector<int>(9, 77)), 77);
}

TEST(Filters, EnhanceShowsTheLowByteOfTheMagnitude)
{
    // The centre weighs 5 and its four direct neighbours -1 each. That gives 5 * 255 = 1275 here,
    // and 1275 - 4 * 256 = 251 is shown. The next case gives -1020, whose magnitude wraps to 1020
    // - 3 * 256 = 252.
    EXPECT_EQ(CentreAfter(Enhance, {0, 0, 0, 0, 255, 0, 0, 0, 0}), 251);                // 1275
    EXPECT_EQ(CentreAfter(Enhance, {255, 255, 255, 255, 0, 255, 255, 255, 255}), 252);  // 1020
    // In a flat area the Laplacian is 0, so the gray value passes through unchanged.
    EXPECT_EQ(CentreAfter(Enhance, std::vector<int>(9, 90)), 90);
    EXPECT_EQ(CentreAfter(Enhance, {0, 10, 0, 10, 10, 10, 0, 10, 0}), 10);  // corners weigh 0
}

TEST(Filters, SobelReplacesOverflowBy64)
{
    // The magnitude is always even, so 254 is the largest value kept.
    EXPECT_EQ(CentreAfter(SobelEdge, {0, 0, 63, 0, 0, 64, 0, 0, 63}), 254);
    EXPECT_EQ(CentreAfter(SobelEdge, {0, 0, 64, 0, 0, 64, 0, 0, 64}), 64);     // 256
    EXPECT_EQ(CentreAfter(SobelEdge, {0, 0, 255, 0, 0, 255, 0, 0, 255}), 64);  // 1020
    // Gx is 4 * 110 - 4 * 100 = 40. The top and bottom rows are equal, so Gy adds nothing.
    EXPECT_EQ(CentreAfter(SobelEdge, {100, 0, 110, 100, 0, 110, 100, 0, 110}), 40);
    EXPECT_EQ(CentreAfter(SobelEdge, {0, 0, 0, 0, 0, 0, 10, 10, 10}), 40);  // Gy alone
}

TEST(Filters, BinaryThresholdIsInclusiveAndLeavesTheBorder)
{
    EXPECT_EQ(CentreAfter([](wxImage* p) { return Binary(p, 128); }, std::vector<int>(9, 127)), 0);
    EXPECT_EQ(CentreAfter([](wxImage* p) { return Binary(p, 128); }, std::vector<int>(9, 128)),
              255);
    // A pixel equal to the threshold turns white, so threshold 0 whitens even black pixels.
    EXPECT_EQ(CentreAfter([](wxImage* p) { return Binary(p, 0); }, std::vector<int>(9, 0)), 255);
    // Thresholds outside the byte range must not wrap: 256 cut to a byte would be 0 and turn this
    // pixel white instead of black.
    EXPECT_EQ(CentreAfter([](wxImage* p) { return Binary(p, 256); }, std::vector<int>(9, 255)), 0);
    EXPECT_EQ(CentreAfter([](wxImage* p) { return Binary(p, -5); }, std::vector<int>(9, 0)), 255);

    // Only the four inner pixels are thresholded, and 100 < 128 makes them 0. The twelve border
    // pixels keep their gray value of 100.
    Owned img = ToWx(GrayImage(4, 4, std::vector<int>(16, 100)));
    Owned out(Binary(img.get(), 128));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool border = x == 0 || y == 0 || x == 3 || y == 3;
            EXPECT_EQ(GrayAt(*out, x, y), border ? 100 : 0) << x << "," << y;
        }
}

TEST(Filters, RankSelectionsOfOneWindow)
{
    // Sorted, this is 1 to 9, so each rank can be read off directly. The centre is 7, which
    // differs from minimum, median and maximum and so identifies the plain gray copy.
    const std::vector<int> window = {9, 1, 8, 2, 7, 3, 6, 4, 5};
    EXPECT_EQ(CentreAfter([](wxImage* p) { return nonLinear(p, kMedianFilter); }, window), 5);
    EXPECT_EQ(CentreAfter([](wxImage* p) { return nonLinear(p, kMinimumFilter); }, window), 1);
    EXPECT_EQ(CentreAfter([](wxImage* p) { return nonLinear(p, kMaximumFilter); }, window), 9);
    // An unknown selector gives the gray picture, not garbage.
    EXPECT_EQ(CentreAfter([](wxImage* p) { return nonLinear(p, 0); }, window), 7);
    EXPECT_EQ(CentreAfter([](wxImage* p) { return nonLinear(p, 108); }, window), 7);
}

TEST(PointOps, CopyIsTheGrayOfEveryPixel)
{
    Owned img = ToWx(Rgb{2, 1, {10, 20, 31, 40, 40, 40}});
    Owned out(copy(img.get()));
    EXPECT_EQ(GrayAt(*out, 0, 0), 20);
    EXPECT_EQ(GrayAt(*out, 1, 0), 40);
}

TEST(PointOps, AddSaturates)
{
    // 200 + 100 is clamped to 255, where a wrapped sum would show 44. The second pixel adds up to
    // 200 and needs no clamp.
    Owned p = ToWx(GrayImage(2, 1, {200, 100}));
    Owned q = ToWx(GrayImage(2, 1, {100, 100}));
    Owned out(add(p.get(), q.get()));
    EXPECT_EQ(GrayAt(*out, 0, 0), 255);
    EXPECT_EQ(GrayAt(*out, 1, 0), 200);
}

TEST(PointOps, AddOfDifferentSizesUsesTheFirstSizeAndTheOverlap)
{
    std::mt19937 rng(11);
    // The pairs let either picture be the wider or the taller one, including the mixed case where
    // each exceeds the other in one direction.
    const std::pair<std::pair<int, int>, std::pair<int, int>> pairs[] = {
        {{5, 4}, {3, 7}}, {{3, 7}, {5, 4}}, {{6, 6}, {1, 1}}, {{1, 1}, {6, 6}}, {{4, 9}, {9, 4}}};
    for (const auto& [ps, qs] : pairs) {
        const Rgb p = testutil::Random(ps.first, ps.second, testutil::Kind::Colour, rng);
        const Rgb q = testutil::Random(qs.first, qs.second, testutil::Kind::Colour, rng);
        Owned pw = ToWx(p), qw = ToWx(q);
        Owned out(add(pw.get(), qw.get()));
        EXPECT_TRUE(SameImage(ToRgb(*out), reference::add(p, q)))
            << ps.first << "x" << ps.second << " + " << qs.first << "x" << qs.second;
    }
}

// ---- every function against the reference, on random pictures ---------------

struct Shape {
    int width;
    int height;
};

// One instance runs for each pair of picture shape and picture kind, as combined by the
// instantiation at the end.
class AgainstReference : public ::testing::TestWithParam<std::tuple<Shape, testutil::Kind>> {};

TEST_P(AgainstReference, EveryFunctionIsBitExact)
{
    const auto [shape, kind] = GetParam();
    // The seed depends only on the parameters, so a single case run alone sees the same pictures
    // as in the full run.
    std::mt19937 rng(
        static_cast<unsigned>(shape.width * 7919 + shape.height * 31 + static_cast<int>(kind)));
    const Rgb in = testutil::Random(shape.width, shape.height, kind, rng);
    const Rgb other = testutil::Random(shape.width, shape.height, kind, rng);
    Owned img = ToWx(in), second = ToWx(other);
    // Kept for the last check, which proves that none of the calls wrote to its input.
    const std::vector<std::uint8_t> before = in.data;

    // Pairs a library call with its model. Both lambdas capture by reference and run inside this
    // test body, while the pictures are still alive.
    struct Named {
        const char* name;
        std::function<wxImage*()> real;
        std::function<Rgb()> model;
    };
    // The range reaches just past both ends of a byte, so all-white and all-black interiors can
    // occur too.
    std::uniform_int_distribution<int> anyLevel(-1, 257);
    const int threshold = anyLevel(rng);
    const Named cases[] = {
        {"LowPass", [&] { return LowPass(img.get()); }, [&] { return reference::LowPass(in); }},
        {"Enhance", [&] { return Enhance(img.get()); }, [&] { return reference::Enhance(in); }},
        {"SobelEdge", [&] { return SobelEdge(img.get()); },
         [&] { return reference::SobelEdge(in); }},
        {"Binary", [&] { return Binary(img.get(), threshold); },
         [&] { return reference::Binary(in, threshold); }},
        {"Median", [&] { return nonLinear(img.get(), kMedianFilter); },
         [&] { return reference::nonLinear(in, kMedianFilter); }},
        {"Minimum", [&] { return nonLinear(img.get(), kMinimumFilter); },
         [&] { return reference::nonLinear(in, kMinimumFilter); }},
        {"Maximum", [&] { return nonLinear(img.get(), kMaximumFilter); },
         [&] { return reference::nonLinear(in, kMaximumFilter); }},
        {"copy", [&] { return copy(img.get()); }, [&] { return reference::copy(in); }},
        {"add", [&] { return add(img.get(), second.get()); },
         [&] { return reference::add(in, other); }},
    };
    for (const Named& c : cases) {
        Owned out(c.real());
        EXPECT_TRUE(SameImage(ToRgb(*out), c.model())) << c.name;
    }

    // The buffer conversions, on the same picture and on random ints.
    std::vector<int> gray(static_cast<size_t>(shape.width) * shape.height);
    // The caller supplies the buffer, with one int for each pixel.
    wxImage2grayBuffer(img.get(), gray.data());
    EXPECT_EQ(gray, reference::Gray(in));
    std::vector<int> scaled(gray.size());
    wxImage2colorBuffer(img.get(), scaled.data());
    EXPECT_EQ(scaled, reference::InvertedScaled(in));

    std::uniform_int_distribution<int> anyInt(INT_MIN, INT_MAX), angle(-403, 403);
    std::vector<int> ints(gray.size()), angles(gray.size());
    // One entry in five comes from the whole int range, and the rest from -403 to 403, so both
    // small angles and extreme values pass through the colour conversion.
    for (size_t i = 0; i < ints.size(); ++i) {
        ints[i] = anyInt(rng);
        angles[i] = (i % 5 == 0) ? anyInt(rng) : angle(rng);
    }
    Owned fromInts(grayBuffer2wxImage(ints.data(), shape.width, shape.height));
    EXPECT_TRUE(SameImage(ToRgb(*fromInts), reference::FromGray(ints, shape.width, shape.height)));
    Owned fromAngles(colorBuffer2wxImage(angles.data(), shape.width, shape.height));
    EXPECT_TRUE(
        SameImage(ToRgb(*fromAngles), reference::FromAngles(angles, shape.width, shape.height)));

    EXPECT_EQ(std::vector<std::uint8_t>(img->GetData(), img->GetData() + before.size()), before)
        << "an input image was changed";
}

// The shapes include single pixels, single rows and columns, pictures with no interior, the
// smallest with one, odd widths and one large picture.
const Shape kShapes[] = {{1, 1}, {1, 13}, {13, 1}, {2, 2},  {2, 17}, {17, 2},   {3, 3},
                         {4, 4}, {5, 3},  {31, 7}, {33, 5}, {67, 9}, {101, 75}, {1021, 769}};

// Builds names such as 31x7_Gray. GoogleTest accepts only letters, digits and underscores here,
// and the names must be unique, so a shape may not be listed twice.
std::string ShapeName(const ::testing::TestParamInfo<std::tuple<Shape, testutil::Kind>>& info)
{
    const Shape s = std::get<0>(info.param);
    // Indexed by the numeric value of Kind, so the order must follow the enum, and a new kind
    // needs an entry here.
    static const char* const kinds[] = {"Colour", "Gray", "TwoLevel"};
    return std::to_string(s.width) + "x" + std::to_string(s.height) + "_" +
           kinds[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(OddSizes, AgainstReference,
                         ::testing::Combine(::testing::ValuesIn(kShapes),
                                            ::testing::Values(testutil::Kind::Colour,
                                                              testutil::Kind::Gray,
                                                              testutil::Kind::TwoLevel)),
                         ShapeName);
