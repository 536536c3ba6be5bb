// The library under real allocation failures: every call that makes a picture
// throws std::bad_alloc and keeps nothing of what it allocated on the way.
#include <gtest/gtest.h>
#include <malloc.h>
#include <wx/image.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "imaging/image_processor.h"
#include "tests/support/address_limit.h"

namespace {

using test_memory::AddressSpaceLimit;

constexpr int kW = 1500, kH = 1000;
constexpr std::size_t kRgbBytes = std::size_t{3} * kW * kH;

// Bytes the heap has handed out and not had back, mapped blocks included.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

wxImage Picture(int w, int h)
{
    wxImage image(w, h, false);
    unsigned char* d = image.GetData();
    for (std::size_t i = 0; i < std::size_t{3} * w * h; ++i)
        d[i] = static_cast<unsigned char>(i * 7);
    return image;
}

TEST(AllocationFailure, EveryPictureMakingCallThrowsAndLeaksNothing)
{
    if (!test_memory::kAddressLimitsWork)
        GTEST_SKIP() << test_memory::kNoLimitsReason;
    wxImage p = Picture(kW, kH), q = Picture(kW, kH);
    std::vector<int> buffer(static_cast<std::size_t>(kW) * kH, 77);
    const struct {
        const char* name;
        std::function<wxImage*()> call;
    } rows[] = {
        {"LowPass", [&] { return LowPass(&p); }},
        {"Enhance", [&] { return Enhance(&p); }},
        {"SobelEdge", [&] { return SobelEdge(&p); }},
        {"Binary", [&] { return Binary(&p, 128); }},
        {"Median", [&] { return nonLinear(&p, kMedianFilter); }},
        {"Minimum", [&] { return nonLinear(&p, kMinimumFilter); }},
        {"Maximum", [&] { return nonLinear(&p, kMaximumFilter); }},
        {"other rank type", [&] { return nonLinear(&p, 0); }},
        {"copy", [&] { return copy(&p); }},
        {"add", [&] { return add(&p, &q); }},
        {"grayBuffer2wxImage", [&] { return grayBuffer2wxImage(buffer.data(), kW, kH); }},
        {"colorBuffer2wxImage", [&] { return colorBuffer2wxImage(buffer.data(), kW, kH); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        delete row.call();  // warms up whatever the call keeps for good
        const std::size_t before = HeapInUse();
        {
            AddressSpaceLimit limit(kRgbBytes, kRgbBytes / 2);
            ASSERT_TRUE(limit.Active());
            EXPECT_THROW(delete row.call(), std::bad_alloc);
        }
        EXPECT_LE(HeapInUse(), before + 65536) << "the failed call kept memory";
        // Without the limit it works again.
        std::unique_ptr<wxImage> out(row.call());
        ASSERT_TRUE(out && out->IsOk());
        EXPECT_EQ(out->GetWidth(), kW);
    }
}

TEST(AllocationFailure, AddOfDifferentSizesFreesItsResultWhenItsGrayPlanesFail)
{
    if (!test_memory::kAddressLimitsWork)
        GTEST_SKIP() << test_memory::kNoLimitsReason;
    wxImage p = Picture(kW, kH), q = Picture(kW / 2, kH);
    delete add(&p, &q);
    const std::size_t before = HeapInUse();
    {
        // Room for the result picture only: the gray planes after it fail.
        void* room = std::malloc(kRgbBytes);
        ASSERT_NE(room, nullptr);
        AddressSpaceLimit limit(static_cast<std::size_t>(kW) * kH / 2, 0);
        ASSERT_TRUE(limit.Active());
        std::free(room);
        EXPECT_THROW(delete add(&p, &q), std::bad_alloc);
    }
    EXPECT_LE(HeapInUse(), before + 65536) << "the result picture was not freed";
}

}  // namespace
