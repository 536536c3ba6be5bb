// The commands' memory estimates and the decision against a free figure.
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "image_header/image_header.h"
#include "memory/memory_budget.h"

namespace {

using namespace memory_budget;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMiB = std::int64_t{1} << 20;

TEST(MemoryBudget, EstimatesCountWhatEachCommandAllocates)
{
    const std::int64_t w = 4000, h = 3000, px = w * h;
    const struct {
        const char* name;
        std::int64_t got, want;
    } rows[] = {
        {"open", OpenBytes(w, h), 8 * px},
        {"filter", FilterBytes(w, h), 3 * px},
        {"add, same size", AddBytes(w, h, w, h), 3 * px},
        {"add, other size", AddBytes(w, h, 100, 10), 5 * px + 1000},
        {"gray conversion", GrayConversionBytes(w, h), 7 * px},
        {"threshold preview", ThresholdPreviewBytes(w, h), 3 * px},
        {"edge tracer", EdgeTracerBytes(w, h), 24 * px},
        // gray ints, a bit a pixel, 16 bytes for each pixel of twice the perimeter
        {"edge follower", EdgeFollowerBytes(w, h), 4 * px + px / 8 + 16 * 2 * (w + h)},
        {"follower, bits rounded up", EdgeFollowerBytes(3, 3), 36 + 2 + 16 * 12},
        {"empty picture", EdgeTracerBytes(0, 3000), 0},
        {"empty follower", EdgeFollowerBytes(4000, 0), 0},
        {"negative size", FilterBytes(-4, 3000), 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.got, row.want) << row.name;
}

TEST(MemoryBudget, EstimatesAtAndFarBeyondTheSizeLimitDoNotWrap)
{
    // At the limit every figure is exact (the heaviest is under 8 GB).
    const std::int64_t side = image_header::kMaxImageWidth;
    EXPECT_EQ(EdgeTracerBytes(side, side), 24 * side * side);
    EXPECT_EQ(OpenBytes(side, side), 8 * side * side);
    // Sizes a lying header may claim saturate instead of wrapping to small figures.
    const std::int64_t huge = std::int64_t{1} << 32;
    for (std::int64_t got : {OpenBytes(huge, huge), FilterBytes(kMax, 2),
                             AddBytes(huge, huge, huge, 1), GrayConversionBytes(kMax, kMax),
                             ThresholdPreviewBytes(huge, huge), EdgeTracerBytes(huge, huge),
                             EdgeFollowerBytes(kMax, kMax), EdgeFollowerBytes(huge, huge)})
        EXPECT_EQ(got, kMax);
    EXPECT_FALSE(Fits(OpenBytes(kMax, kMax), kMax));
}

TEST(MemoryBudget, FitsKeepsTheHeadroomAndRefusesNothingWhenFreeMemoryIsUnknown)
{
    const std::int64_t need = EdgeTracerBytes(16000, 16000);  // 6.1 GB
    const struct {
        std::int64_t needed, free;
        bool fits;
    } rows[] = {
        {need, need + kHeadroomBytes, true},
        {need, need + kHeadroomBytes - 1, false},
        {need, 8 * 1024 * kMiB, true},
        {need, 4 * 1024 * kMiB, false},
        {0, kHeadroomBytes, true},
        {0, kHeadroomBytes - 1, false},
        {0, 0, false},
        {kMax, kMax, false},
        {need, -1, true},  // the machine did not say
        {kMax, -1, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Fits(row.needed, row.free), row.fits)
            << row.needed << " bytes with " << row.free << " free";
}

}  // namespace
