// Every code path of the kernels (plain, and AVX2 where the processor has it)
// against the reference model, on widths that leave every possible remainder
// after the last full vector.
#include "imaging/kernels.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "imaging/image_processor.h"
#include "tests/imaging/image_test_util.h"
#include "tests/imaging/imaging_reference.h"

using kernels::Filter3x3;
using reference::Rgb;
using testutil::SameImage;

namespace {

// Returns null for "avx2" on a machine without it. Any other name selects the plain path, which
// always exists.
const kernels::Path* PathNamed(const std::string& name)
{
    return name == "avx2" ? kernels::Avx2Path() : &kernels::PlainPath();
}

// Runs the same tests once for each named path. The helpers wrap the raw-pointer kernels so that
// their output can be compared as a picture.
class KernelPath : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so ActivePath never dereferences
        // a null path_.
        path_ = PathNamed(GetParam());
        if (path_ == nullptr)
            GTEST_SKIP() << "this processor has no " << GetParam();
    }
    // The path chosen by the test parameter, not the one that kernels::ActivePath picks for this
    // processor.
    const kernels::Path& ActivePath() const { return *path_; }

    Rgb Filter(Filter3x3 f, const Rgb& in) const
    {
        // The output starts as 0xAB in each byte, so pixels that the kernel fails to write, such
        // as a tail after the last full vector, differ from the model unless that value happens to
        // be expected.
        Rgb out{in.width, in.height, std::vector<std::uint8_t>(in.data.size(), 0xAB)};
        kernels::FilterRgb(ActivePath(), f, in.data.data(), out.data.data(), in.width, in.height);
        return out;
    }
    Rgb Threshold(const Rgb& in, int level) const
    {
        Rgb out{in.width, in.height, std::vector<std::uint8_t>(in.data.size(), 0xAB)};
        kernels::ThresholdRgb(ActivePath(), in.data.data(), out.data.data(), in.width, in.height,
                              level);
        return out;
    }
    Rgb Gray(const Rgb& in) const
    {
        Rgb out{in.width, in.height, std::vector<std::uint8_t>(in.data.size(), 0xAB)};
        // The point kernels take a pixel count instead of a width and height, since rows mean
        // nothing to them.
        kernels::GrayRgb(ActivePath(), in.data.data(), out.data.data(), in.data.size() / 3);
        return out;
    }
    // Both pictures must have the same size: the count comes from a alone and is applied to b as
    // well.
    Rgb Add(const Rgb& a, const Rgb& b) const
    {
        Rgb out{a.width, a.height, std::vector<std::uint8_t>(a.data.size(), 0xAB)};
        kernels::AddRgb(ActivePath(), a.data.data(), b.data.data(), out.data.data(),
                        a.data.size() / 3);
        return out;
    }

    // Every operation of the path on one picture (and a second one for add).
    void ExpectAllMatch(const Rgb& in, const Rgb& other, int level) const
    {
        const std::string where = std::to_string(in.width) + "x" + std::to_string(in.height);
        // Ties each filter to its model. The lambdas capture nothing, so they convert to the plain
        // function pointer that the member needs.
        const struct {
            Filter3x3 filter;
            const char* name;
            Rgb (*model)(const Rgb&);
        } filters[] = {
            {Filter3x3::LowPass, "LowPass", reference::LowPass},
            {Filter3x3::Enhance, "Enhance", reference::Enhance},
            {Filter3x3::Sobel, "Sobel", reference::SobelEdge},
            {Filter3x3::Median, "Median",
             [](const Rgb& r) { return reference::nonLinear(r, kMedianFilter); }},
            {Filter3x3::Minimum, "Minimum",
             [](const Rgb& r) { return reference::nonLinear(r, kMinimumFilter); }},
            {Filter3x3::Maximum, "Maximum",
             [](const Rgb& r) { return reference::nonLinear(r, kMaximumFilter); }},
        };
        for (const auto& f : filters)
            EXPECT_TRUE(SameImage(Filter(f.filter, in), f.model(in))) << f.name << " " << where;
        EXPECT_TRUE(SameImage(Threshold(in, level), reference::Binary(in, level)))
            << "threshold " << level << " " << where;
        EXPECT_TRUE(SameImage(Gray(in), reference::copy(in))) << "gray " << where;
        EXPECT_TRUE(SameImage(Add(in, other), reference::add(in, other))) << "add " << where;
    }

private:
    const kernels::Path* path_ = nullptr;
};

// Pictures of only 0 and 255 drive the 16-bit sums to their extremes
// (Enhance -1020 and 1275, Sobel 2040).
Rgb BlackAndWhite(int w, int h, std::mt19937& rng)
{
    Rgb img{w, h, std::vector<std::uint8_t>(3 * static_cast<size_t>(w) * h)};
    for (size_t i = 0; i < img.data.size(); i += 3)
        img.data[i] = img.data[i + 1] = img.data[i + 2] = (rng() & 1) ? 255 : 0;
    return img;
}

// Gray pixels with the given gray values, one row per vector.
Rgb GrayRows(const std::vector<std::vector<int>>& rows)
{
    // The width is taken from the first row, so there must be at least one row and all must be
    // equally long. Values must fit in a byte.
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    Rgb img{w, h, std::vector<std::uint8_t>(3 * static_cast<size_t>(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                img.data[3 * (static_cast<size_t>(y) * w + x) + c] =
                    static_cast<std::uint8_t>(rows[y][x]);
    return img;
}

}  // namespace

TEST_P(KernelPath, EveryWidthAndRemainderMatchesTheReference)
{
    std::vector<int> widths;
    for (int w = 1; w <= 70; ++w)
        widths.push_back(w);
    for (int w : {97, 127, 131, 257, 509})
        widths.push_back(w);
    // Includes levels far outside 0 to 255, which must give an all-white or all-black interior
    // instead of wrapping when a kernel narrows them.
    const int levels[] = {INT_MIN, -1, 0, 1, 127, 128, 255, 256, INT_MAX};
    std::mt19937 rng(20240611);
    int round = 0;
    for (int w : widths)
        for (int h : {1, 2, 3, 4, 7}) {
            // There are nine levels and five heights with no common factor, so over the widths
            // each height meets each level.
            const int level = levels[round++ % 9];
            const Rgb colour = testutil::Random(w, h, testutil::Kind::Colour, rng);
            const Rgb twoLevel = testutil::Random(w, h, testutil::Kind::TwoLevel, rng);
            ExpectAllMatch(colour, twoLevel, level);
            ExpectAllMatch(twoLevel, colour, level);
            ExpectAllMatch(BlackAndWhite(w, h, rng), colour, level);
            // The EXPECTs inside ExpectAllMatch do not stop the test, so this check ends the
            // loops.
            if (HasFailure())
                return;  // one picture's report is enough
        }
}

TEST_P(KernelPath, PointOperationsCrossChunkBoundaries)
{
    // More pixels than one internal chunk, in an odd count.
    std::mt19937 rng(99);
    // 1021 * 9 is 9189 pixels.
    const Rgb a = testutil::Random(1021, 9, testutil::Kind::Colour, rng);
    const Rgb b = testutil::Random(1021, 9, testutil::Kind::Colour, rng);
    EXPECT_TRUE(SameImage(Gray(a), reference::copy(a)));
    EXPECT_TRUE(SameImage(Add(a, b), reference::add(a, b)));
}

TEST_P(KernelPath, GrayOfEveryChannelSum)
{
    // Every sum R + G + B from 0 to 765 once: the division by 3 is exact over
    // the whole input range.
    Rgb img{766, 1, std::vector<std::uint8_t>(3 * 766)};
    for (int s = 0; s <= 765; ++s) {
        // Fills red first, then green, then blue: 300 becomes (255, 45, 0) and 600 becomes (255,
        // 255, 90). The remainder for blue is at most 765 - 510 = 255.
        const int r = std::min(s, 255), g = std::min(s - r, 255), b = s - r - g;
        img.data[3 * s] = static_cast<std::uint8_t>(r);
        img.data[3 * s + 1] = static_cast<std::uint8_t>(g);
        img.data[3 * s + 2] = static_cast<std::uint8_t>(b);
    }
    EXPECT_TRUE(SameImage(Gray(img), reference::copy(img)));
}

TEST_P(KernelPath, LowPassOfEveryWindowSum)
{
    // Column sums c[x] = x / 3 make the windows at x = 1, 2, ... sum to
    // 0, 1, 2, ..., 2295: the division by 9 is exact over the whole range.
    const int width = 3 * 766 + 2;
    std::vector<std::vector<int>> rows(3, std::vector<int>(width));
    for (int x = 0; x < width; ++x) {
        // Three bytes hold at most 765. Without the cap the last columns would need 766, leaving
        // 256 for the bottom row, which wraps to 0.
        const int c = std::min(x / 3, 765);
        rows[0][x] = std::min(c, 255);
        rows[1][x] = std::min(c - rows[0][x], 255);
        rows[2][x] = c - rows[0][x] - rows[1][x];
    }
    const Rgb img = GrayRows(rows);
    const Rgb out = Filter(Filter3x3::LowPass, img);
    ASSERT_TRUE(SameImage(out, reference::LowPass(img)));
    // The offset width skips the top row, so this is the pixel (1, 1).
    EXPECT_EQ(out.data[3 * (width + 1)], 0);            // window sum 0
    EXPECT_EQ(out.data[3 * (width + width - 2)], 255);  // window sum 2295
}

INSTANTIATE_TEST_SUITE_P(Paths, KernelPath, ::testing::Values("plain", "avx2"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // The parameter serves as the test name suffix, so path names must
                             // consist of letters, digits and underscores.
                             return info.param;
                         });

TEST(KernelDispatch, PicksAvx2WhenTheProcessorHasIt)
{
    // The checks compare addresses, so the dispatcher must hand out the very same Path object as
    // the accessor, not an equal copy.
    const kernels::Path& active = kernels::ActivePath();
#if defined(__x86_64__)
    // Every x86-64 build carries the AVX2 path.
    if (__builtin_cpu_supports("avx2")) {
        EXPECT_EQ(&active, kernels::Avx2Path()) << "running " << active.name;
        return;
    }
#endif
    // Reached on other architectures and on x86-64 processors without AVX2. There the accessor
    // must return null and dispatch must fall back to plain.
    EXPECT_EQ(kernels::Avx2Path(), nullptr);
    EXPECT_EQ(&active, &kernels::PlainPath());
}

TEST(GrayPlanes, FiltersAndThresholdMatchTheReference)
{
    // The plane forms work on gray bytes directly; compare through RGB.
    std::mt19937 rng(5);
    // The sizes cover pictures without an interior, one with a single inner pixel, and wider ones.
    for (auto [w, h] : {std::pair{1, 1}, {2, 5}, {3, 3}, {37, 11}, {70, 4}}) {
        const Rgb in = testutil::Random(w, h, testutil::Kind::Gray, rng);
        std::vector<std::uint8_t> plane(static_cast<size_t>(w) * h), out(plane.size());
        // The source has equal channels, so the plane holds exactly the original gray values.
        kernels::RgbToGray(in.data.data(), plane.data(), plane.size());
        // Spreads a gray plane over three channels so that SameImage can compare it with the
        // model's RGB result.
        auto asRgb = [&](const std::vector<std::uint8_t>& g) {
            Rgb r{w, h, std::vector<std::uint8_t>(3 * g.size())};
            kernels::GrayToRgb(g.data(), r.data.data(), g.size());
            return r;
        };
        // The same out buffer serves all three operations, so each must write the whole plane,
        // border included, or values from the previous one remain.
        kernels::FilterGrayPlane(Filter3x3::Median, plane.data(), out.data(), w, h);
        EXPECT_TRUE(SameImage(asRgb(out), reference::nonLinear(in, kMedianFilter)))
            << w << "x" << h;
        kernels::FilterGrayPlane(Filter3x3::Sobel, plane.data(), out.data(), w, h);
        EXPECT_TRUE(SameImage(asRgb(out), reference::SobelEdge(in))) << w << "x" << h;
        kernels::ThresholdGrayPlane(plane.data(), out.data(), w, h, 100);
        EXPECT_TRUE(SameImage(asRgb(out), reference::Binary(in, 100))) << w << "x" << h;
    }
}
