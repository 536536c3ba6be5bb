// The gray picture the gray conversion command shows, and that the GUI tests
// expect of it: each pixel's (R + G + B) / 3 in all three channels, at the
// picture's size. Checked here against that rule alone, on odd sizes.
#include <memory>
#include <random>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "main_window/document.h"

namespace {

TEST(GrayImageOf, EveryPixelIsTheTruncatedMeanOfItsChannels)
{
    std::mt19937 random(15);
    std::uniform_int_distribution<int> byte(0, 255);
    const wxSize sizes[] = {{1, 1}, {2, 7}, {3, 3}, {13, 1}, {31, 17}};
    for (const wxSize& size : sizes) {
        wxImage image(size);
        unsigned char* rgb = image.GetData();
        for (int i = 0; i < 3 * size.x * size.y; ++i)
            rgb[i] = static_cast<unsigned char>(byte(random));
        // The extremes, where a sum in a byte or a rounding mean would show.
        rgb[0] = rgb[1] = rgb[2] = 255;
        if (size.x * size.y > 1) {
            rgb[3] = 255;
            rgb[4] = 255;
            rgb[5] = 254;
        }

        const std::unique_ptr<wxImage> gray(main_window::GrayImageOf(&image));
        ASSERT_NE(gray, nullptr);
        ASSERT_EQ(gray->GetSize(), size);
        const unsigned char* out = gray->GetData();
        for (int i = 0; i < size.x * size.y; ++i) {
            const int mean = (rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2]) / 3;
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(out[3 * i + c], mean)
                    << size.x << "x" << size.y << " pixel " << i << " channel " << c;
        }
    }
}

}  // namespace
