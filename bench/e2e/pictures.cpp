/*
 * Makes the test pictures, writes them to files and tells where and how far a screen grab shows
 * them. A picture depends on its size alone, so the expected colour of a pixel can be computed and
 * compared with the one on the screen. The noise in its corner is what Locate searches for; the
 * position it returns is the kind of origin that VisiblePart and ShownPart take. Picture and
 * screen coordinates share the type Point: a screen position is the origin plus the picture
 * position. A file that cannot be written ends in a runtime_error.
 */
#include "bench/e2e/pictures.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace e2e {
namespace {

// 0 -> 255 -> 0 over 512 pixels: no step anywhere.
std::uint8_t Triangle(int t)
{
    // The turning values come twice: phases 255 and 256 both give 255, and 511 and the next 0 both
    // give 0. t must not be negative, since % would then give a negative phase.
    const int phase = t % 512;
    return static_cast<std::uint8_t>(phase < 256 ? phase : 511 - phase);
}

}  // namespace

std::unique_ptr<wxImage> MakePicture(PictureSize size)
{
    // The memory is left uncleared because the loops below write every pixel.
    auto picture = std::make_unique<wxImage>(size.width, size.height, false);
    unsigned char* data = picture->GetData();
    // Fixed, so that each call with the same size gives the same noise, and not zero, because
    // shifts and xors never lead out of zero.
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            unsigned char* p = data + 3 * (static_cast<std::size_t>(y) * size.width + x);
            if (x < kNoiseBlock && y < kNoiseBlock) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                p[0] = static_cast<unsigned char>(state);
                p[1] = static_cast<unsigned char>(state >> 8);
                p[2] = static_cast<unsigned char>(state >> 16);
            } else if (x >= kEdgeColumn - 48 && x < kEdgeColumn + 48) {
                // Columns 952 to 999 are white and 1000 to 1047 black; a picture of 952 columns or
                // fewer has no edge at all.
                const unsigned char level = x < kEdgeColumn ? 255 : 0;
                p[0] = p[1] = p[2] = level;
            } else {
                p[0] = Triangle(x);
                p[1] = Triangle(2 * y + 64);
                p[2] = Triangle(x + y);
            }
        }
    }
    return picture;
}

void SaveImage(const wxImage& image, const std::string& path, wxBitmapType type)
{
    if (!image.SaveFile(path, type))
        throw std::runtime_error("cannot write " + path);
}

namespace {

// libpng reports errors by longjmp, so nothing here has a destructor or changes after setjmp.
bool WriteRows(png_structp png, png_infop info, std::FILE* file, PictureSize size,
               const png_byte* row)
{
    // Must come before the libpng calls below: an error in one of them returns here a second time
    // with a non-zero value, and the caller then frees the structs and closes the file.
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size.width),
                 static_cast<png_uint_32>(size.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Identical rows compress to almost nothing even at the fastest level.
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < size.height; ++y)
        png_write_row(png, row);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

void WriteFlatPng(const std::string& path, PictureSize size, Rgb colour)
{
    std::vector<png_byte> row(3 * static_cast<std::size_t>(size.width));
    for (std::size_t i = 0; i < row.size(); i += 3) {
        row[i] = colour.r;
        row[i + 1] = colour.g;
        row[i + 2] = colour.b;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = info != nullptr && WriteRows(png, info, file, size, row.data());
    // Reached after success and failure alike; it accepts structs that were never created.
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that the file is closed even when writing failed, and so that an
    // error in flushing the last bytes counts as a failure too.
    written = std::fclose(file) == 0 && written;
    if (!written)
        throw std::runtime_error("cannot write " + path);
}

Rgb ColourAt(const wxImage& image, Point p)
{
    // p must lie inside the image, as nothing checks it. The cast keeps the offset from
    // overflowing int in very large pictures.
    const unsigned char* c =
        image.GetData() + 3 * (static_cast<std::size_t>(p.y) * image.GetWidth() + p.x);
    return {c[0], c[1], c[2]};
}

std::optional<Point> Locate(const Shot& shot, const wxImage& picture)
{
    const Rect& area = shot.area;
    const Rect mark = kLandmark;
    const Rgb first = ColourAt(picture, {mark.x, mark.y});
    // The bounds keep the whole landmark inside the area, though the picture's corner may lie
    // outside: a landmark found at (3, 3) gives the origin (-5, -5).
    for (int y = area.y; y + mark.height <= area.y + area.height; ++y) {
        for (int x = area.x; x + mark.width <= area.x + area.width; ++x) {
            if (shot.At(x, y) != first)
                continue;
            bool same = true;
            for (int j = 0; j < mark.height && same; ++j)
                for (int i = 0; i < mark.width && same; ++i)
                    same = shot.At(x + i, y + j) == ColourAt(picture, {mark.x + i, mark.y + j});
            if (same)
                return Point{x - mark.x, y - mark.y};
        }
    }
    return std::nullopt;
}

Point PickPixel(Rect visible, const std::function<bool(Point)>& accept)
{
    constexpr int kMargin = 8;
    constexpr int kStep = 5;
    const int cx = visible.x + visible.width / 2, cy = visible.y + visible.height / 2;
    std::vector<Point> candidates;
    // A visible part under 17 pixels wide or high yields no candidates, and the function throws.
    for (int y = visible.y + kMargin; y < visible.y + visible.height - kMargin; y += kStep)
        for (int x = visible.x + kMargin; x < visible.x + visible.width - kMargin; x += kStep)
            candidates.push_back({x, y});
    auto distance = [&](Point p) { return std::abs(p.x - cx) + std::abs(p.y - cy); };
    // Stable, so that points equally far from the middle keep their order from the top left and
    // the choice is the same in each run.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](Point a, Point b) { return distance(a) < distance(b); });
    for (Point p : candidates)
        if (accept(p))
            return p;
    throw std::runtime_error("no pixel on screen tells the states of this action apart");
}

Rect VisiblePart(Point origin, PictureSize size, int screenWidth, int screenHeight)
{
    // With origin (-1000, -500), a 4000x3000 picture and a 1920x1080 screen, left is 1000, top
    // 500, right 2920 and bottom 1580: the part is 1920x1080 at (1000, 500).
    const int left = std::max(0, -origin.x), top = std::max(0, -origin.y);
    const int right = std::min(size.width, screenWidth - origin.x);
    const int bottom = std::min(size.height, screenHeight - origin.y);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

Rect ShownPart(const Shot& shot, const wxImage& picture, Point origin)
{
    const Rect part = VisiblePart(origin, {picture.GetWidth(), picture.GetHeight()},
                                  shot.area.x + shot.area.width, shot.area.y + shot.area.height);
    auto shows = [&](Point q) {
        return shot.At(origin.x + q.x, origin.y + q.y) == ColourAt(picture, q);
    };
    // Several points a line, so that a chance match of one pixel with a scrollbar's colour does not
    // extend the part.
    constexpr int kPoints = 8;
    auto spread = [&](int from, int length, int i) {
        // Spreads the points from the first pixel to the last: a length of 64 from 0 gives 0, 9,
        // 18 and so on to 63.
        return from + i * (length - 1) / (kPoints - 1);
    };
    // Rows are tested on their left end only, since how far the picture reaches to the right is
    // not known yet.
    const int leftColumns = std::min(part.width, kNoiseBlock);
    auto rowShown = [&](int y) {
        for (int i = 0; i < kPoints; ++i)
            if (!shows({spread(part.x, leftColumns, i), y}))
                return false;
        return true;
    };
    int height = 0;
    // The height has to be found first, as columnShown spreads its points over it. The scan stops
    // at the first row that differs; a zero length would put the last point outside the part,
    // hence the guards here and in the width loop.
    while (leftColumns > 0 && height < part.height && rowShown(part.y + height))
        ++height;
    auto columnShown = [&](int x) {
        for (int i = 0; i < kPoints; ++i)
            if (!shows({x, spread(part.y, height, i)}))
                return false;
        return true;
    };
    int width = 0;
    while (height > 0 && width < part.width && columnShown(part.x + width))
        ++width;
    return {part.x, part.y, width, height};
}

void SaveScreen(Screen& screen, const std::string& path)
{
    const Shot shot = screen.Grab({0, 0, screen.Width(), screen.Height()});
    wxImage image(shot.area.width, shot.area.height, false);
    unsigned char* data = image.GetData();
    for (const Rgb& c : shot.pixels) {
        *data++ = c.r;
        *data++ = c.g;
        *data++ = c.b;
    }
    SaveImage(image, path, wxBITMAP_TYPE_PNG);
}

double MedianCallMs(int runs, const std::function<void()>& fn)
{
    fn();
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        fn();
        ms.push_back(MsBetween(start, Clock::now()));
    }
    std::sort(ms.begin(), ms.end());
    // runs must be at least 1. For an even number this is the upper of the two middle times: of 4,
    // the third smallest.
    return ms[ms.size() / 2];
}

}  // namespace e2e
