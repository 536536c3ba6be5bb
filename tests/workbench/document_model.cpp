/*
 * Replays user actions on one FrameState, s_, and works out the pictures with the image library
 * and the window-free tool rules. Actions change s_ at once; those that affect the drawn picture
 * or outline set repaintRequested, and Repaint settles what is then on screen. Repaint is more
 * than drawing: it uses up the pending preview, wipes edge paths and closes the polygon, so the
 * number and place of repaints between actions change the outcome. The MessageFor functions only
 * read s_ and have to be asked before the action alters it.
 */
#include "tests/workbench/document_model.h"

#include <algorithm>
#include <memory>

#include <wx/string.h>

#include "imaging/image_processor.h"
#include "workbench/command_ids.h"
#include "workbench/tools/edge_maps.h"
#include "workbench/tools/edge_walk.h"
#include "workbench/tools/polygon.h"

namespace random_use {
namespace {

// Takes over an image the library made.
wxImage Own(wxImage* made)
{
    // The returned wxImage shares the reference-counted pixels, so they outlive the deleted
    // object. The pointer must be non-null and allocated with new.
    std::unique_ptr<wxImage> owned(made);
    return *owned;
}

std::vector<int> GrayBuffer(const wxImage& image)
{
    // The width is widened before multiplying, so the product is not computed in int.
    std::vector<int> gray(static_cast<size_t>(image.GetWidth()) * image.GetHeight());
    wxImage2grayBuffer(&image, gray.data());
    return gray;
}

std::string Format(const char* format, int a, int b = 0, int c = 0)
{
    return wxString::Format(format, a, b, c).utf8_string();
}

}  // namespace

const char* MessageText(Message message)
{
    switch (message) {
    case Message::NotLoaded: return "Image is not loaded yet!";
    case Message::FailedToOpen: return "File Failed to Open!";
    case Message::None: break;
    }
    return "";
}

wxSize ClientSizeFor(const wxImage& image)
{
    // w * 1.25 and h * 1.25 + 10, cut toward zero.
    const int w = image.GetWidth(), h = image.GetHeight();
    // For sizes that are not negative, integer division matches the cut exactly: 41 x 33 gives 41
    // + 10 = 51 by 33 + 8 + 10 = 51.
    return wxSize(w + w / 4, h + h / 4 + 10);
}

// A 41 x 33 image starts at (48 / 8, 40 / 8 + 25) = (6, 30). LeftClick subtracts this point to get
// from window to picture coordinates and adds it to get back.
wxPoint OriginFor(const wxImage& image)
{
    // An eighth of each side, rounded up; 25 pixels lower.
    return wxPoint((image.GetWidth() + 7) / 8, (image.GetHeight() + 7) / 8 + 25);
}

Message DocumentModel::MessageForCommand(int id) const
{
    const bool none = !s_.shown.IsOk();
    switch (id) {
    case ID_LOWPASS:
    case ID_ENHANCE:
    case ID_SOBEL:
    case ID_BINARY:
    case ID_MEDIAN:
    case ID_MINIMUM:
    case ID_MAXIMUM:
    case ID_UNDO:
    case ID_ADD:
    case ID_TO_GRAY: return none ? Message::NotLoaded : Message::None;
    // bET is read as it stands before the toggle. With no picture, the first command gives
    // NotLoaded yet leaves the tracer on, so the second one switches it off without a message.
    case ID_EDGE_TRACER:
        // Only switching the tracer on needs a picture.
        return none && !s_.bET ? Message::NotLoaded : Message::None;
    default: return Message::None;
    }
}

Message DocumentModel::MessageForRightClick() const
{
    return s_.bAreaCalculation && !s_.shown.IsOk() ? Message::NotLoaded : Message::None;
}

Message DocumentModel::MessageForLeftClick() const
{
    return s_.bEF && !s_.shown.IsOk() ? Message::NotLoaded : Message::None;
}

void DocumentModel::Command(int id)
{
    switch (id) {
    case ID_BINARY: Binary(); break;
    case ID_TO_GRAY: ToGray(); break;
    case ID_AREA_CALCULATION: ToggleArea(); break;
    // Colour flags add up: choosing one does not clear the others. They last until Repaint closes
    // a polygon, and choosing one asks for no repaint.
    case ID_RED: s_.bRed = true; break;
    case ID_GREEN: s_.bGreen = true; break;
    case ID_CYAN: s_.bCyan = true; break;
    case ID_EDGE_FOLLOWER: ToggleEdgeFollower(); break;
    case ID_EDGE_TRACER: ToggleEdgeTracer(); break;
    default: Filter(id); break;
    }
}

void DocumentModel::Show(const wxImage& image)
{
    // ID_UNDO comes through here too, so shownIsMaster holds only from a LoadGood to the next Show
    // or LoadBad.
    s_.shown = image;
    s_.shownIsMaster = false;
}

void DocumentModel::Filter(int id)
{
    // Every filter command repaints, also after refusing.
    s_.repaintRequested = true;
    // This also refuses ID_UNDO after LoadBad, although master still holds the loaded image.
    if (!s_.shown.IsOk())
        return;
    wxImage in = s_.shown;
    wxImage master = s_.master;
    switch (id) {
    case ID_LOWPASS: Show(Own(LowPass(&in))); break;
    case ID_ENHANCE: Show(Own(Enhance(&in))); break;
    case ID_SOBEL: Show(Own(SobelEdge(&in))); break;
    case ID_MEDIAN:
    case ID_MINIMUM:
    case ID_MAXIMUM:
        // As MyFrame::OnFilter, the command's identifier selects the rank filter.
        static_assert(int{ID_MEDIAN} == kMedianFilter && int{ID_MINIMUM} == kMinimumFilter &&
                      int{ID_MAXIMUM} == kMaximumFilter);
        Show(Own(nonLinear(&in, id)));
        break;
    case ID_UNDO: Show(Own(copy(&master))); break;
    case ID_ADD: Show(Own(add(&master, &in))); break;
    default: break;
    }
}

void DocumentModel::Binary()
{
    s_.repaintRequested = true;
    if (!s_.shown.IsOk())
        return;
    // Only the slider window opens here; the threshold is not applied until MoveSlider. Sliders
    // and results draw on the same counter, so no number is used twice.
    s_.sliders.push_back({nextWindowId_, 128});
    s_.newestSlider = nextWindowId_++;
    s_.sliderValue = 128;
}

void DocumentModel::ToGray()
{
    if (!s_.shown.IsOk())
        return;  // the message only; no repaint
    const std::vector<int> gray = GrayBuffer(s_.shown);
    Show(Own(grayBuffer2wxImage(gray.data(), s_.shown.GetWidth(), s_.shown.GetHeight())));
    s_.repaintRequested = true;
}

void DocumentModel::LoadGood(const std::string& path, const wxImage& image)
{
    // Open sliders, polygon points, tool modes and a pending preview all outlast a load.
    s_.master = image;
    s_.shown = image;
    s_.shownIsMaster = true;
    s_.title = path;
    s_.repaintRequested = true;
}

void DocumentModel::LoadBad()
{
    // The picture on show is dropped before the read; the loaded image and
    // the title stay; a repaint takes the dropped picture off the screen.
    s_.shown = wxImage();
    s_.shownIsMaster = false;
    s_.repaintRequested = true;
}

void DocumentModel::MoveSlider(int sliderId, int value)
{
    // The position is recorded even with no picture on show, since the slider itself still moves.
    for (SliderWindow& slider : s_.sliders)
        if (slider.id == sliderId)
            slider.value = value;
    if (!s_.shown.IsOk())
        return;  // nothing to threshold
    wxImage in = s_.shown;
    s_.bBin = true;
    s_.sliderValue = value;
    // The leading :: is needed because plain Binary would name the member function. The threshold
    // is taken from shown, not from the last preview, so moving to 90 and then 200 leaves just the
    // result for 200.
    s_.preview = Own(::Binary(&in, value));
    s_.repaintRequested = true;
}

void DocumentModel::CloseSlider(int sliderId)
{
    s_.sliders.erase(std::remove_if(s_.sliders.begin(), s_.sliders.end(),
                                    [&](const SliderWindow& w) { return w.id == sliderId; }),
                     s_.sliders.end());
    // No older slider takes over: with 1 and 2 open, closing 2 gives -1 while 1 stays open.
    // Closing 1 leaves newestSlider at 2.
    if (s_.newestSlider == sliderId)
        s_.newestSlider = -1;
}

void DocumentModel::CloseResult(int resultId)
{
    s_.results.erase(std::remove_if(s_.results.begin(), s_.results.end(),
                                    [&](const ResultWindow& w) { return w.id == resultId; }),
                     s_.results.end());
}

void DocumentModel::ToggleArea()
{
    // Points already set are kept when the mode is left, so the outline goes on when it is entered
    // again.
    s_.bAreaCalculation = !s_.bAreaCalculation;
    s_.status1 = s_.bAreaCalculation ? "In Area" : "Out of Area";
    s_.repaintRequested = true;
}

void DocumentModel::RightClick(wxPoint at)
{
    // The position is reported for every right click, even with the mode off or the polygon full.
    s_.status0 = Format("(%d,%d)", at.x, at.y);
    if (!s_.bAreaCalculation || !s_.shown.IsOk())
        return;
    if (static_cast<int>(s_.points.size()) >= polygon::kPointCapacity)
        return;
    s_.points.push_back(at);
    // The first point has no distance to measure, so dist keeps its earlier value: a first click
    // at (10,30) in a new model reports "(10,30,9999)".
    if (s_.points.size() > 1)
        s_.dist = polygon::DistanceToFirst(at, s_.points.front());
    s_.status1 = Format("(%d,%d,%d)", at.x, at.y, static_cast<int>(s_.dist));
    s_.repaintRequested = true;
}

void DocumentModel::ToggleEdgeFollower()
{
    s_.bEF = !s_.bEF;
    s_.status1 = s_.bEF ? "In Edge Follower" : "Out of Edge Follower";
    s_.repaintRequested = true;
}

void DocumentModel::LeftClick(wxPoint at)
{
    if (!s_.bEF || !s_.shown.IsOk())
        return;
    const int w = s_.shown.GetWidth(), h = s_.shown.GetHeight();
    const wxPoint origin = OriginFor(s_.shown);
    const wxPoint start = at - origin;
    // Clicks outside the picture are ignored. With a 41 x 33 picture, a click at (25, 45) becomes
    // pixel (19, 15) and is accepted.
    if (start.x < 0 || start.y < 0 || start.x >= w || start.y >= h)
        return;
    const std::vector<int> gray = GrayBuffer(s_.shown);
    // Paths of several clicks pile up. No repaint is requested, because Repaint would clear them.
    for (const edge_walk::Pixel& p : edge_walk::WalkEdge(gray.data(), w, h, start.x, start.y))
        s_.path.push_back(origin + wxPoint(p.x, p.y));
}

void DocumentModel::ToggleEdgeTracer()
{
    // The toggle comes before the picture check, so a refused command still changes the mode;
    // status1 then keeps its old text.
    s_.bET = !s_.bET;
    if (!s_.bET) {
        s_.status1 = "Out of ET";
        s_.repaintRequested = true;
        return;
    }
    if (!s_.shown.IsOk())
        return;  // stays switched on
    s_.status1 = "In ET";
    const int w = s_.shown.GetWidth(), h = s_.shown.GetHeight();
    const std::vector<int> gray = GrayBuffer(s_.shown);
    std::vector<int> strength(gray.size()), angle(gray.size());
    edge_maps::ComputeEdgeMaps(gray.data(), w, h, strength.data(), angle.data());
    s_.strength = Own(grayBuffer2wxImage(strength.data(), w, h));
    s_.angle = Own(colorBuffer2wxImage(angle.data(), w, h));
    // Each switching on with a picture adds two windows, and switching off closes none. Earlier
    // entries keep their own images when strength and angle are replaced.
    s_.results.push_back({nextWindowId_++, "edge strength", s_.strength});
    s_.results.push_back({nextWindowId_++, "edge angle", s_.angle});
    s_.repaintRequested = true;
}

void DocumentModel::Repaint()
{
    s_.repaintRequested = false;
    const int count = static_cast<int>(s_.points.size());
    const polygon::CloseCheck check =
        polygon::CheckClose(s_.bleftDown, s_.dist, count, s_.pointNumber);
    // This must be stored before the phase is worked out below, which depends on it.
    s_.pointNumber = check.pointNumber;
    if (check.reportDistance)
        s_.status0 = Format("The distance is %d", check.reportedDistance);

    s_.path.clear();
    s_.outline.clear();
    if (!s_.shown.IsOk()) {
        s_.drawn = wxImage();  // the preview waits for a picture
    } else if (s_.bBin) {
        s_.drawn = s_.preview;
        // A preview is drawn once; the next repaint goes back to shown unless the slider has moved
        // again.
        s_.bBin = false;
    } else {
        s_.drawn = s_.shown;
    }
    // Without a picture the client area keeps its last size.
    if (s_.drawn.IsOk())
        s_.client = ClientSizeFor(s_.drawn);

    const polygon::PolygonPhase phase = polygon::PolygonPhaseOf(count, s_.pointNumber);
    if (phase == polygon::PolygonPhase::Nothing)
        return;
    // Three points give two lines here; the line back to the first point is added only on closing.
    for (int i = 0; i + 1 < count; ++i)
        s_.outline.push_back({s_.points[i], s_.points[i + 1]});
    if (phase != polygon::PolygonPhase::Close)
        return;
    s_.outline.push_back({s_.points.back(), s_.points.front()});
    // The area and the reset must be worked out before the points and bleftDown are overwritten.
    // The outline holds copies, so the closed polygon stays on screen until the next repaint.
    s_.status1 = Format("The area is %d", polygon::PolygonArea(s_.points.data(), count));
    const polygon::ResetState reset = polygon::ResetAfterClose(s_.bleftDown);
    s_.points.clear();
    s_.bleftDown = reset.bleftDown;
    s_.bRed = reset.bRed;
    s_.bGreen = reset.bGreen;
    s_.bCyan = reset.bCyan;
    s_.pointNumber = reset.pointNumber;
    s_.dist = reset.dist;
}

// The pointer leads into the vector, so opening or closing a slider can invalidate it. Null means
// no open slider has that number.
const SliderWindow* DocumentModel::Slider(int id) const
{
    for (const SliderWindow& slider : s_.sliders)
        if (slider.id == id)
            return &slider;
    return nullptr;
}

const ResultWindow* DocumentModel::Result(int id) const
{
    for (const ResultWindow& result : s_.results)
        if (result.id == id)
            return &result;
    return nullptr;
}

}  // namespace random_use
