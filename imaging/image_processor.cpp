#include "image_processor.h"

#include <wx/image.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "kernels.h"

namespace {

using kernels::u8;

std::size_t pixelCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// A new image that takes ownership of a malloc'd RGB array, released with free.
wxImage* adoptRgb(u8* rgb, int width, int height) {
    return new wxImage(width, height, rgb, false);
}

u8* allocRgb(int width, int height) {
    return static_cast<u8*>(std::malloc(3 * pixelCount(width, height)));
}

std::vector<u8> grayPlane(const wxImage* img) {
    std::vector<u8> gray(pixelCount(img->GetWidth(), img->GetHeight()));
    kernels::rgbToGray(img->GetData(), gray.data(), gray.size());
    return gray;
}

wxImage* grayPlaneToImage(const std::vector<u8>& gray, int width, int height) {
    u8* rgb = allocRgb(width, height);
    kernels::grayToRgb(gray.data(), rgb, gray.size());
    return adoptRgb(rgb, width, height);
}

wxImage* applyFilter3x3(const wxImage* img, kernels::Filter3x3 filter) {
    const int width = img->GetWidth();
    const int height = img->GetHeight();
    const std::vector<u8> gray = grayPlane(img);
    std::vector<u8> out(gray.size());
    kernels::filter3x3(filter, gray.data(), out.data(), width, height);
    return grayPlaneToImage(out, width, height);
}

}  // namespace

void wxImage2grayBuffer(const wxImage* img, int* buffer) {
    kernels::rgbToGrayInt(img->GetData(), buffer, pixelCount(img->GetWidth(), img->GetHeight()));
}

wxImage* grayBuffer2wxImage(const int* buffer, int width, int height) {
    u8* rgb = allocRgb(width, height);
    kernels::lowBytesToRgb(buffer, rgb, pixelCount(width, height));
    return adoptRgb(rgb, width, height);
}

wxImage* colorBuffer2wxImage(const int* buffer, int width, int height) {
    u8* rgb = allocRgb(width, height);
    kernels::anglesToRgb(buffer, rgb, pixelCount(width, height));
    return adoptRgb(rgb, width, height);
}

void wxImage2colorBuffer(const wxImage* img, int* buffer) {
    kernels::rgbToInvertedScaled(img->GetData(), buffer, pixelCount(img->GetWidth(), img->GetHeight()));
}

wxImage* LowPass(wxImage* pImage) { return applyFilter3x3(pImage, kernels::Filter3x3::LowPass); }

wxImage* Enhance(wxImage* pImage) { return applyFilter3x3(pImage, kernels::Filter3x3::Enhance); }

wxImage* SobelEdge(wxImage* pImage) { return applyFilter3x3(pImage, kernels::Filter3x3::Sobel); }

wxImage* Binary(wxImage* pImage, int S1val) {
    const int width = pImage->GetWidth();
    const int height = pImage->GetHeight();
    const std::vector<u8> gray = grayPlane(pImage);
    std::vector<u8> out(gray.size());
    kernels::threshold(gray.data(), out.data(), width, height, S1val);
    return grayPlaneToImage(out, width, height);
}

wxImage* nonLinear(wxImage* pImage, int type) {
    switch (type) {
    case kMedianFilter: return applyFilter3x3(pImage, kernels::Filter3x3::Median);
    case kMinimumFilter: return applyFilter3x3(pImage, kernels::Filter3x3::Minimum);
    case kMaximumFilter: return applyFilter3x3(pImage, kernels::Filter3x3::Maximum);
    default: return copy(pImage);
    }
}

wxImage* copy(wxImage* masterImage) {
    return grayPlaneToImage(grayPlane(masterImage), masterImage->GetWidth(), masterImage->GetHeight());
}

wxImage* add(wxImage* pImage, wxImage* qImage) {
    const int width = pImage->GetWidth();
    const int height = pImage->GetHeight();
    const std::vector<u8> p = grayPlane(pImage);
    std::vector<u8> q;
    if (qImage->GetWidth() == width && qImage->GetHeight() == height) {
        q = grayPlane(qImage);
    } else {
        // Only the overlap of the two images reads qImage; the rest adds 0.
        q.assign(p.size(), 0);
        const std::vector<u8> qGray = grayPlane(qImage);
        const int qWidth = qImage->GetWidth();
        const int overlapW = std::min(width, qWidth);
        const int overlapH = std::min(height, qImage->GetHeight());
        for (int y = 0; y < overlapH; ++y)
            for (int x = 0; x < overlapW; ++x)
                q[pixelCount(width, y) + x] = qGray[pixelCount(qWidth, y) + x];
    }
    std::vector<u8> out(p.size());
    kernels::addSaturate(p.data(), q.data(), out.data(), out.size());
    return grayPlaneToImage(out, width, height);
}
