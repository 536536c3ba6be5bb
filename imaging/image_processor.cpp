/*
 * Wraps the pixel kernels for wxImage. A function that returns an image allocates a fresh RGB
 * array, lets a kernel fill it from the input's bytes or an int buffer, and hands the array to a
 * new wxImage. The two conversions to int buffers write straight into the caller's memory instead.
 * Until the image adopts the array a smart pointer holds it, so an exception on the way frees it.
 * Nothing is kept between calls.
 */
#include "imaging/image_processor.h"

#include <wx/image.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "imaging/allocator_tuning.h"
#include "imaging/kernels.h"
#include "imaging/pixel_count.h"

namespace {

using kernels::PixelCount;
using kernels::u8;

// The image releases its pixels with free, so the array has to come from malloc, and this holder
// must free it the same way, not with delete.
struct FreeDeleter {
    void operator()(u8* p) const { std::free(p); }
};
// A malloc'd RGB array, freed unless an image adopts it.
using RgbArray = std::unique_ptr<u8, FreeDeleter>;

// Allocation failures surface as std::bad_alloc, never as a null to write through.
RgbArray AllocRgb(int width, int height)
{
    const std::size_t bytes = 3 * PixelCount(width, height);
    // malloc(0) may return null, which the check below would take for a failure, so an empty
    // picture asks for 1 byte.
    RgbArray rgb(static_cast<u8*>(std::malloc(bytes == 0 ? 1 : bytes)));
    if (!rgb)
        throw std::bad_alloc();
    // Asked for before a kernel first writes to the block, since pages are mapped at the first
    // touch.
    PreferHugePages(rgb.get(), bytes);
    return rgb;
}

// A new image that takes ownership of a malloc'd RGB array, released with free.
wxImage* AdoptRgb(RgbArray rgb, int width, int height)
{
    // With false as the last argument the image owns the array and frees it itself.
    std::unique_ptr<wxImage> image(new wxImage(width, height, rgb.get(), false));
    if (!image->IsOk())
        throw std::bad_alloc();
    // Up to here rgb still owns the array; keeping it any longer would free the pixels twice.
    rgb.release();
    return image.release();
}

// The result needs an array of its own: the kernel still reads a pixel's neighbours after writing
// the pixel.
wxImage* Filtered(const wxImage* img, kernels::Filter3x3 filter)
{
    const int width = img->GetWidth();
    const int height = img->GetHeight();
    RgbArray rgb = AllocRgb(width, height);
    kernels::FilterRgb(filter, img->GetData(), rgb.get(), width, height);
    return AdoptRgb(std::move(rgb), width, height);
}

}  // namespace

void wxImage2grayBuffer(const wxImage* img, int* buffer)
{
    kernels::RgbToGrayInt(img->GetData(), buffer, PixelCount(img->GetWidth(), img->GetHeight()));
}

wxImage* grayBuffer2wxImage(const int* buffer, int width, int height)
{
    RgbArray rgb = AllocRgb(width, height);
    kernels::LowBytesToRgb(buffer, rgb.get(), PixelCount(width, height));
    return AdoptRgb(std::move(rgb), width, height);
}

wxImage* colorBuffer2wxImage(const int* buffer, int width, int height)
{
    RgbArray rgb = AllocRgb(width, height);
    kernels::AnglesToRgb(buffer, rgb.get(), PixelCount(width, height));
    return AdoptRgb(std::move(rgb), width, height);
}

void wxImage2colorBuffer(const wxImage* img, int* buffer)
{
    kernels::RgbToInvertedScaled(img->GetData(), buffer,
                                 PixelCount(img->GetWidth(), img->GetHeight()));
}

wxImage* LowPass(wxImage* pImage)
{
    return Filtered(pImage, kernels::Filter3x3::LowPass);
}

wxImage* Enhance(wxImage* pImage)
{
    return Filtered(pImage, kernels::Filter3x3::Enhance);
}

wxImage* SobelEdge(wxImage* pImage)
{
    return Filtered(pImage, kernels::Filter3x3::Sobel);
}

wxImage* Binary(wxImage* pImage, int S1val)
{
    const int width = pImage->GetWidth();
    const int height = pImage->GetHeight();
    RgbArray rgb = AllocRgb(width, height);
    // With S1val 100, an interior gray of 99 becomes 0 and 100 becomes 255.
    kernels::ThresholdRgb(pImage->GetData(), rgb.get(), width, height, S1val);
    return AdoptRgb(std::move(rgb), width, height);
}

wxImage* nonLinear(wxImage* pImage, int type)
{
    switch (type) {
    case kMedianFilter: return Filtered(pImage, kernels::Filter3x3::Median);
    case kMinimumFilter: return Filtered(pImage, kernels::Filter3x3::Minimum);
    case kMaximumFilter: return Filtered(pImage, kernels::Filter3x3::Maximum);
    default: return copy(pImage);
    }
}

wxImage* copy(wxImage* masterImage)
{
    const int width = masterImage->GetWidth();
    const int height = masterImage->GetHeight();
    RgbArray rgb = AllocRgb(width, height);
    kernels::GrayRgb(masterImage->GetData(), rgb.get(), PixelCount(width, height));
    return AdoptRgb(std::move(rgb), width, height);
}

wxImage* add(wxImage* pImage, wxImage* qImage)
{
    const int width = pImage->GetWidth();
    const int height = pImage->GetHeight();
    RgbArray rgb = AllocRgb(width, height);
    // Equal sizes need no scratch planes: the kernel goes from RGB to RGB in one pass.
    if (qImage->GetWidth() == width && qImage->GetHeight() == height) {
        kernels::AddRgb(pImage->GetData(), qImage->GetData(), rgb.get(), PixelCount(width, height));
        return AdoptRgb(std::move(rgb), width, height);
    }
    // No caller adds pictures of different sizes; only their overlap reads
    // qImage, the rest adds 0.
    const int qWidth = qImage->GetWidth();
    // q has the shape of pImage and starts as zeros, while qGray keeps the shape of qImage. p must
    // be declared first, as q takes its size.
    std::vector<u8> p(PixelCount(width, height)), q(p.size(), 0),
        qGray(PixelCount(qWidth, qImage->GetHeight()));
    kernels::RgbToGray(pImage->GetData(), p.data(), p.size());
    kernels::RgbToGray(qImage->GetData(), qGray.data(), qGray.size());
    const int overlapW = std::min(width, qWidth);
    const int overlapH = std::min(height, qImage->GetHeight());
    // Rows are copied singly because the row lengths differ. For a 4 x 2 pImage and a 3 x 5
    // qImage, row 1 copies qGray[3..5] to q[4..6], and q[7] stays 0.
    for (int y = 0; y < overlapH; ++y)
        std::copy_n(qGray.begin() + PixelCount(qWidth, y), overlapW,
                    q.begin() + PixelCount(width, y));
    // Summing into p is fine, since each output depends only on the inputs at its own index.
    kernels::AddSaturate(p.data(), q.data(), p.data(), p.size());
    kernels::GrayToRgb(p.data(), rgb.get(), p.size());
    return AdoptRgb(std::move(rgb), width, height);
}
