// Comparisons of the real workbench windows with DocumentModel, for the
// randomized run. Each returns "" when they agree, else what differs first.
#pragma once

#include <map>
#include <string>

#include "tests/workbench/document_model.h"

class MyFrame;
class MySliderFrame;
class YMFrame;
class wxSlider;
class wxWindow;

namespace random_use {

// The model's window numbers and the real windows they stand for.
struct Windows {
    std::map<int, MySliderFrame*> sliders;
    std::map<int, YMFrame*> results;
};

// The slider control of a slider window.
wxSlider* SliderIn(wxWindow* window);

// Pixels, size and mask.
std::string CompareImages(const wxImage& got, const wxImage& want);

// MyFrame's members, status texts and title; the top-level windows alive
// (exactly the main window and the model's slider and result windows); the
// slider positions and the result windows' titles and images.
std::string CompareFrame(MyFrame* frame, const FrameState& want, const Windows& windows);

// What the main window's client area shows on screen: the last repaint's
// picture where the display procedure puts it, the background elsewhere, the
// red edge paths on top; pixels under the polygon outline are not compared.
std::string CompareDrawn(wxWindow* frame, const FrameState& want);

}  // namespace random_use
