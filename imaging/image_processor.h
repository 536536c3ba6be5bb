// The image library: every piece of pixel arithmetic of both programs.
//
// Images in and out are the toolkit's 24-bit RGB wxImage. Every function that
// returns an image returns a new one that the caller owns; its pixel array was
// allocated with malloc and handed to the image, which releases it with free.
// Inputs are never changed. An allocation that fails throws std::bad_alloc,
// with everything allocated on the way freed.
#pragma once

class wxImage;

// A gray buffer is width * height ints, row-major (pixel (x, y) at x + width * y).
// Values made from an image lie in 0..255; turning a buffer back into an image
// keeps the low 8 bits of each value. An angle buffer has the same shape and
// holds small signed angles, shown in false colour.

// Fills buffer (width * height ints) with (R + G + B) / 3 of every pixel.
void wxImage2grayBuffer(const wxImage* img, int* buffer);
// New gray image from the low 8 bits of every value (256 -> 0, -1 -> 255).
wxImage* grayBuffer2wxImage(const int* buffer, int width, int height);
// New false-colour image: positive angles magenta, negative green, zero black.
wxImage* colorBuffer2wxImage(const int* buffer, int width, int height);
// Fills buffer with 255 - (sum of each channel scaled by 255 / 3.1415) / 3.
void wxImage2colorBuffer(const wxImage* img, int* buffer);

// 3 x 3 neighbourhood filters. Border pixels keep their gray value.
wxImage* LowPass(wxImage* pImage);
wxImage* Enhance(wxImage* pImage);
wxImage* SobelEdge(wxImage* pImage);
wxImage* Binary(wxImage* pImage, int S1val);

// Selectors of nonLinear: the identifiers of the rank filter commands.
enum RankFilterType { kMedianFilter = 105, kMinimumFilter = 106, kMaximumFilter = 107 };
// Any other type returns the gray image unchanged.
wxImage* nonLinear(wxImage* pImage, int type);

// Gray copy of the whole image, border included.
wxImage* copy(wxImage* masterImage);
// Saturating sum of the two gray images, with pImage's size; pixels qImage
// lacks count as 0.
wxImage* add(wxImage* pImage, wxImage* qImage);
