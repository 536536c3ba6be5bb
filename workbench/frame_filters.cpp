// MyFrame's filter commands and threshold slider.
#include <wx/slider.h>
#include <wx/utils.h>

#include <algorithm>

#include "command_ids.h"
#include "image_processor.h"
#include "main_frame.h"
#include "messages.h"
#include "slider_frame.h"

void MyFrame::OnFilter(wxCommandEvent& event)
{
    if (pImage == nullptr) {
        viewer::ShowNotLoaded(this);
        Refresh(true);
        return;
    }

    wxImage* Filtered = nullptr;
    if (event.GetId() == ID_BINARY) {
        makeSlider(128, 0, 255);
        Filtered = pImage;
    } else {
        // Big photos take a moment; show that the program is working.
        wxBusyCursor busy;
        switch (event.GetId()) {
        case ID_LOWPASS: Filtered = LowPass(pImage); break;
        case ID_ENHANCE: Filtered = Enhance(pImage); break;
        case ID_SOBEL: Filtered = SobelEdge(pImage); break;
        case ID_MEDIAN:
        case ID_MINIMUM:
        case ID_MAXIMUM: Filtered = nonLinear(pImage, event.GetId()); break;
        case ID_UNDO: Filtered = copy(masterImage); break;
        case ID_ADD: Filtered = add(masterImage, pImage); break;
        default: Filtered = pImage; break;
        }
    }
    if (Filtered != pImage)
        ReplaceShownImage(Filtered);
    Refresh(true);
}

void MyFrame::makeSlider(int deflt, int low, int high)
{
    sliderFrame =
        new MySliderFrame("Slider", wxPoint(10, 10), wxSize(200, 200), wxDEFAULT_FRAME_STYLE);
    sliderFrame->MySliderSetParent(this);
    openSliderFrames_.push_back(sliderFrame);
    slider = new wxSlider(sliderFrame, ID_SLIDER, deflt, low, high, wxDefaultPosition,
                          wxSize(160, -1), wxSL_AUTOTICKS | wxSL_LABELS);
    sliderValue = slider->GetValue();
    sliderFrame->Show(true);
}

void MyFrame::sliderHandler(int threshold)
{
    // A slider window can outlive the document (a failed load empties it).
    if (pImage == nullptr)
        return;
    bBin = true;
    sliderValue = threshold;
    ReplacePreviewImage(Binary(pImage, sliderValue));
    Refresh(true);
}

void MyFrame::ForgetSliderFrame(MySliderFrame* frame)
{
    openSliderFrames_.erase(std::remove(openSliderFrames_.begin(), openSliderFrames_.end(), frame),
                            openSliderFrames_.end());
    if (sliderFrame == frame) {
        sliderFrame = nullptr;
        slider = nullptr;
    }
}
