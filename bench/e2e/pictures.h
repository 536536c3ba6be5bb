// The pictures the benchmark opens in the program, the pictures each command must then show (made
// by the same library calls the program makes), and finding them on the screen.
#pragma once

#include <wx/image.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/e2e/x_screen.h"

namespace e2e {

struct PictureSize {
    int width;
    int height;
    std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// Smooth colour gradients (so that every filter changes a pixel by a known, small amount), a block
// of noise at the top-left corner (so that the picture can be found on the screen) and a long
// vertical edge from white to black at column kEdgeColumn, over the whole height, for the edge
// follower.
std::unique_ptr<wxImage> MakePicture(PictureSize size);
constexpr int kNoiseBlock = 64;
constexpr int kEdgeColumn = 1000;
// Part of the noise block that is matched against the screen; interior, so filtered pictures are
// rich there.
constexpr Rect kLandmark = {8, 8, 32, 32};

void SaveImage(const wxImage& image, const std::string& path, wxBitmapType type);
// A PNG of one colour, written row by row: no picture of that size is ever held.
void WriteFlatPng(const std::string& path, PictureSize size, Rgb colour);
Rgb ColourAt(const wxImage& image, Point p);

// Where the landmark of picture is shown inside area: the screen position of the picture's (0, 0).
std::optional<Point> Locate(const Shot& shot, const wxImage& picture);

// A pixel of `visible` (picture coordinates) where accept holds, away from its edges; searched from
// the middle outwards so that it lies clear of other windows' corners. Throws if there is none.
Point PickPixel(Rect visible, const std::function<bool(Point)>& accept);

// The screen rectangle of a picture shown with its (0, 0) at origin, cut to the screen, in picture
// coordinates.
Rect VisiblePart(Point origin, PictureSize size, int screenWidth, int screenHeight);

// The part of picture that shot (of the whole screen) shows with its (0, 0) at origin: the visible
// part, cut on the right and below where the screen stops showing the picture (a window that shows
// only part of it beside scrollbars and a status bar). Its left columns must show the picture.
Rect ShownPart(const Shot& shot, const wxImage& picture, Point origin);

// Writes the whole screen to a PNG file.
void SaveScreen(Screen& screen, const std::string& path);

// Median, over runs calls, of the wall time of fn in ms; one untimed call first.
double MedianCallMs(int runs, const std::function<void()>& fn);

}  // namespace e2e
