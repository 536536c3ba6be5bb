// MyFrame's filter commands and threshold slider.
#include <wx/slider.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "command_ids.h"
#include "free_memory.h"
#include "image_processor.h"
#include "main_frame.h"
#include "memory_budget.h"
#include "messages.h"
#include "slider_frame.h"

namespace {

// The rank filter commands hand their own identifier to nonLinear as its type.
static_assert(int{ID_MEDIAN} == kMedianFilter && int{ID_MINIMUM} == kMinimumFilter &&
              int{ID_MAXIMUM} == kMaximumFilter);

// What a filter command allocates for the picture on show.
std::int64_t CommandBytes(int id, const wxImage& shown, const wxImage& master)
{
    switch (id) {
    case ID_UNDO: return memory_budget::FilterBytes(master.GetWidth(), master.GetHeight());
    case ID_ADD:
        return memory_budget::AddBytes(master.GetWidth(), master.GetHeight(), shown.GetWidth(),
                                       shown.GetHeight());
    default: return memory_budget::FilterBytes(shown.GetWidth(), shown.GetHeight());
    }
}

}  // namespace

void MyFrame::OnFilter(wxCommandEvent& event)
{
    if (pImage == nullptr) {
        main_window::ShowNotLoaded(this);
        Refresh(true);
        return;
    }

    wxImage* Filtered = nullptr;
    if (event.GetId() == ID_BINARY) {
        makeSlider(128, 0, 255);
        Filtered = pImage;
    } else {
        if (!main_window::MemoryFor(CommandBytes(event.GetId(), *pImage, *masterImage))) {
            main_window::ShowNotEnoughMemory(this);
            return;
        }
        try {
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
        } catch (const std::bad_alloc&) {
            Filtered = nullptr;
        }
        if (Filtered == nullptr) {
            main_window::ShowNotEnoughMemory(this);
            return;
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
    // A refused preview leaves the last one and its threshold as they were.
    wxImage* preview = main_window::MakeWithinMemory(
        memory_budget::ThresholdPreviewBytes(pImage->GetWidth(), pImage->GetHeight()),
        [&] { return Binary(pImage, threshold); });
    if (preview == nullptr) {
        main_window::ShowNotEnoughMemory(this);
        return;
    }
    bBin = true;
    sliderValue = threshold;
    ReplacePreviewImage(preview);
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
