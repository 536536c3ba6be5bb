// MyFrame's filter commands and threshold slider.
#include <wx/slider.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdint>

#include "imaging/image_processor.h"
#include "main_window/free_memory.h"
#include "main_window/messages.h"
#include "memory/memory_budget.h"
#include "workbench/command_ids.h"
#include "workbench/main_frame.h"
#include "workbench/slider_frame.h"

namespace {

// The rank filter commands hand their own identifier to nonLinear as its type.
static_assert(int{ID_MEDIAN} == kMedianFilter && int{ID_MINIMUM} == kMinimumFilter &&
              int{ID_MAXIMUM} == kMaximumFilter);

// The new picture of the filter command `id` for the picture on show.
wxImage* FilterCommandResult(int id, wxImage* shown, wxImage* master)
{
    switch (id) {
    case ID_LOWPASS: return LowPass(shown);
    case ID_ENHANCE: return Enhance(shown);
    case ID_SOBEL: return SobelEdge(shown);
    case ID_MEDIAN:
    case ID_MINIMUM:
    case ID_MAXIMUM: return nonLinear(shown, id);
    case ID_UNDO: return copy(master);
    case ID_ADD: return add(master, shown);
    default: return shown;
    }
}

// What FilterCommandResult(id, ...) allocates.
std::int64_t FilterCommandBytes(int id, const wxImage& shown, const wxImage& master)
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

    const int id = event.GetId();
    wxImage* Filtered = pImage;
    const auto filter = [&] {
        // Big photos take a moment; show that the program is working.
        wxBusyCursor busy;
        Filtered = FilterCommandResult(id, pImage, masterImage);
    };
    if (id == ID_BINARY)
        makeSlider(128, 0, 255);
    else if (!main_window::RunWithinMemory(this, FilterCommandBytes(id, *pImage, *masterImage),
                                           filter))
        return;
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
    wxImage* preview = nullptr;
    if (!main_window::RunWithinMemory(
            this, memory_budget::ThresholdPreviewBytes(pImage->GetWidth(), pImage->GetHeight()),
            [&] { preview = Binary(pImage, threshold); }))
        return;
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
