/*
 * Describes how a real main window and its companion windows differ from a model state, as text
 * that is empty when they agree. CompareFrame goes through the frame's members first and turns to
 * the top-level windows only if those match; CompareDrawn works separately, on a grab of the
 * client area. The helpers hand the first non-empty text straight up, so the order of the checks
 * decides which difference a failure names. The image and slider helpers are shared by several of
 * these steps.
 */
#include "tests/workbench/random_use_checks.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <wx/display.h>
#include <wx/slider.h>
#include <wx/statusbr.h>

#include "tests/support/gui_test.h"
#include "workbench/main_frame.h"
#include "workbench/result_frame.h"
#include "workbench/slider_frame.h"

namespace random_use {
namespace {

// The int casts matter: a stream prints an unsigned char as a character, so 65 would come out as
// "A" instead of a number.
std::string Rgb(const unsigned char* p)
{
    std::ostringstream out;
    out << "(" << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << ")";
    return out.str();
}

std::string Size(const wxSize& size)
{
    std::ostringstream out;
    out << size.x << "x" << size.y;
    return out.str();
}

// "" if the member holds the model's image (or both are none).
std::string CompareMember(const char* name, const wxImage* got, const wxImage& want)
{
    // An image that is not IsOk() is the model's way to say "none". The member must then be a null
    // pointer; an existing but invalid wxImage counts as a difference.
    if (!want.IsOk())
        return got == nullptr ? "" : std::string(name) + " should be none";
    if (got == nullptr)
        return std::string(name) + " is none, wanted a " + Size(want.GetSize()) + " image";
    const std::string difference = CompareImages(*got, want);
    return difference.empty() ? "" : std::string(name) + ": " + difference;
}

// Both values must have the same type T, which is why callers cast a size_t to int first. Doubles
// are compared exactly, and bools print as 0 or 1.
template <class T>
std::string Expect(const char* name, const T& got, const T& want)
{
    if (got == want)
        return "";
    std::ostringstream out;
    out << name << " is " << got << ", wanted " << want;
    return out.str();
}

std::string CompareMembers(MyFrame* f, const FrameState& want)
{
    std::string d;
    // Each step assigns to d and the || chain stops at the first non-empty text, so d then holds
    // exactly the difference to report.
    if (!(d = CompareMember("pImage", f->pImage, want.shown)).empty() ||
        !(d = CompareMember("masterImage", f->masterImage, want.master)).empty() ||
        !(d = CompareMember("bImage", f->bImage, want.preview)).empty() ||
        !(d = CompareMember("pImage2", f->pImage2, want.strength)).empty() ||
        !(d = CompareMember("pImage3", f->pImage3, want.angle)).empty())
        return d;
    // This compares addresses, not pixels: after a load both members point to one object. A null
    // pImage needs no check, because the comparison above has already shown that the model wants
    // none.
    if (f->pImage != nullptr && (f->pImage == f->masterImage) != want.shownIsMaster)
        return want.shownIsMaster ? "pImage should be masterImage itself, as after a load"
                                  : "pImage should be an image of its own, not masterImage";
    std::ostringstream points;
    // Bounded by both lengths, so neither array is overrun when the counts differ. With areaindex
    // 4 and 3 wanted points, only points 0 to 2 are compared here and the areaindex entry below
    // reports the count.
    for (int i = 0; i < f->areaindex && i < static_cast<int>(want.points.size()); ++i)
        if (f->areaborder[i] != want.points[i]) {
            points << "areaborder[" << i << "] is (" << f->areaborder[i].x << ","
                   << f->areaborder[i].y << "), wanted (" << want.points[i].x << ","
                   << want.points[i].y << ")";
            break;
        }
    const std::string pointText = points.str();
    // Every entry is evaluated before the first is looked at, so all of them must be valid to
    // compute, even when an earlier one differs. The areaindex entry stands before pointText so
    // that a wrong count is named ahead of a wrong point.
    const std::string checks[] = {
        Expect("title", f->GetTitle().utf8_string(), want.title),
        Expect("status field 0", f->GetStatusBar()->GetStatusText(0).utf8_string(), want.status0),
        Expect("status field 1", f->GetStatusBar()->GetStatusText(1).utf8_string(), want.status1),
        Expect("bBin", f->bBin, want.bBin),
        Expect("sliderValue", f->sliderValue, want.sliderValue),
        Expect("bAreaCalculation", f->bAreaCalculation, want.bAreaCalculation),
        Expect("areaindex", f->areaindex, static_cast<int>(want.points.size())),
        pointText,
        Expect("pointNumber", f->pointNumber, want.pointNumber),
        Expect("dist", f->dist, want.dist),
        Expect("bleftDown", f->bleftDown, want.bleftDown),
        Expect("bRed", f->bRed, want.bRed),
        Expect("bGreen", f->bGreen, want.bGreen),
        Expect("bCyan", f->bCyan, want.bCyan),
        Expect("bEF", f->bEF, want.bEF),
        Expect("bET", f->bET, want.bET),
        Expect("pEdgeStrength set", f->pEdgeStrength != nullptr, want.strength.IsOk()),
        Expect("pAngle set", f->pAngle != nullptr, want.angle.IsOk()),
    };
    for (const std::string& check : checks)
        if (!check.empty())
            return check;
    return "";
}

// The pointers in windows are used before the set of living windows is checked, so the entries for
// the model's sliders and results must point to existing windows.
std::string CompareWindows(MyFrame* f, const FrameState& want, const Windows& windows)
{
    std::set<wxWindow*> expected{f};
    for (const SliderWindow& slider : want.sliders) {
        const auto it = windows.sliders.find(slider.id);
        if (it == windows.sliders.end())
            return "slider window " + std::to_string(slider.id) + " was never found";
        expected.insert(it->second);
        wxSlider* control = SliderIn(it->second);
        if (control == nullptr)
            return "slider window " + std::to_string(slider.id) + " has no slider";
        // Tested before calling Expect because returning its empty result would end the function
        // and skip the remaining windows.
        if (control->GetValue() != slider.value)
            return Expect("a slider's position", control->GetValue(), slider.value);
    }
    for (const ResultWindow& result : want.results) {
        const auto it = windows.results.find(result.id);
        if (it == windows.results.end())
            return "result window " + std::to_string(result.id) + " was never found";
        expected.insert(it->second);
        YMFrame* window = it->second;
        std::string d =
            Expect("a result window's title", window->GetTitle().utf8_string(), result.title);
        if (d.empty())
            d = CompareMember(result.title.c_str(), window->YMpImage, result.image);
        if (!d.empty())
            return d;
    }
    std::set<wxWindow*> alive;
    for (wxWindow* window : wxTopLevelWindows)
        alive.insert(window);
    // Comparing the sets of addresses catches both a surplus and a missing window. The text lists
    // only living ones, so a missing window shows in the counts, such as "2 top-level windows
    // alive, wanted 3".
    if (alive != expected) {
        std::ostringstream out;
        out << alive.size() << " top-level windows alive, wanted " << expected.size() << ":";
        // A window handed to Destroy() stays in wxTopLevelWindows until its pending deletion runs,
        // so the text marks such windows to tell them from ones nobody closed.
        for (wxWindow* window : alive)
            out << " \"" << window->GetLabel().utf8_string() << "\""
                << (expected.count(window) ? "" : " (not expected)")
                << (window->IsBeingDeleted() ? " (being deleted)" : "");
        return out.str();
    }

    // The frame's references to the newest slider window stay valid.
    MySliderFrame* newest = nullptr;
    // A negative newestSlider means that no slider window is open. at() throws for an unknown
    // number, so the newest one has to be in the map.
    if (want.newestSlider >= 0)
        newest = windows.sliders.at(want.newestSlider);
    if (f->sliderFrame != newest)
        return f->sliderFrame == nullptr ? "sliderFrame is none, wanted the newest slider window"
                                         : "sliderFrame is not the newest open slider window";
    // Without a slider window the frame's slider pointer must be null too.
    wxSlider* newestSlider = newest ? SliderIn(newest) : nullptr;
    if (f->slider != newestSlider)
        return "slider is not the slider of the newest open slider window";
    return "";
}

// Pixels within reach of the outline's lines (the pen and its smoothing).
std::vector<bool> UnderOutline(const std::vector<Segment>& outline, int w, int h)
{
    // Row by row, index y * w + x. The cast makes the product a size_t instead of an int.
    std::vector<bool> mask(static_cast<size_t>(w) * h, false);
    for (const Segment& s : outline) {
        const double ax = s.from.x, ay = s.from.y, bx = s.to.x, by = s.to.y;
        const double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
        // The box around the segment is widened by 2 pixels, enough for the 1.5 pixel reach tested
        // below, and clipped to the area so that the mask index stays in range.
        const int x0 = std::max(0, std::min(s.from.x, s.to.x) - 2);
        const int x1 = std::min(w - 1, std::max(s.from.x, s.to.x) + 2);
        const int y0 = std::max(0, std::min(s.from.y, s.to.y) - 2);
        const int y1 = std::min(h - 1, std::max(s.from.y, s.to.y) + 2);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // t is the pixel's projection on the segment, 0 at from and 1 at to; clamping it
                // makes pixels beyond an end measure to that end. A segment of zero length uses t
                // = 0, which avoids dividing by zero and measures to the single point.
                double t = length2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / length2 : 0.0;
                t = std::max(0.0, std::min(1.0, t));
                const double ex = ax + t * dx - x, ey = ay + t * dy - y;
                // 2.25 is 1.5 squared. Along a horizontal line at y = 10, rows 9 to 11 are masked
                // (squared distance 1 at most), while row 12 with 4 is not.
                if (ex * ex + ey * ey <= 2.25)
                    mask[static_cast<size_t>(y) * w + x] = true;
            }
    }
    return mask;
}

}  // namespace

wxSlider* SliderIn(wxWindow* window)
{
    // Looks at direct children only and takes the first slider among them.
    for (wxWindow* child : window->GetChildren())
        if (auto* slider = dynamic_cast<wxSlider*>(child))
            return slider;
    return nullptr;
}

std::string CompareImages(const wxImage& got, const wxImage& want)
{
    // Size goes first because the pixel walk below moves through both buffers with one count.
    if (got.GetSize() != want.GetSize())
        return "size " + Size(got.GetSize()) + ", wanted " + Size(want.GetSize());
    if (got.HasMask() != want.HasMask())
        return want.HasMask() ? "the mask is missing" : "it has a mask, wanted none";
    if (want.HasMask() &&
        (got.GetMaskRed() != want.GetMaskRed() || got.GetMaskGreen() != want.GetMaskGreen() ||
         got.GetMaskBlue() != want.GetMaskBlue()))
        return "the mask colour differs";
    const unsigned char* g = got.GetData();
    const unsigned char* w = want.GetData();
    const int pixels = want.GetWidth() * want.GetHeight();
    for (int i = 0; i < pixels; ++i, g += 3, w += 3)
        if (g[0] != w[0] || g[1] != w[1] || g[2] != w[2]) {
            std::ostringstream out;
            // Turns the running index back into coordinates: in an image 101 wide, i = 205 is
            // pixel (3, 2), as 2 * 101 + 3 = 205.
            out << "pixel (" << i % want.GetWidth() << ", " << i / want.GetWidth() << ") is "
                << Rgb(g) << ", wanted " << Rgb(w);
            return out.str();
        }
    return "";
}

std::string CompareFrame(MyFrame* frame, const FrameState& want, const Windows& windows)
{
    const std::string members = CompareMembers(frame, want);
    return members.empty() ? CompareWindows(frame, want, windows) : members;
}

std::string CompareDrawn(wxWindow* frame, const FrameState& want)
{
    // With no picture to draw, any client size is accepted.
    if (want.drawn.IsOk() && frame->GetClientSize() != ClientSizeFor(want.drawn))
        return "client size " + Size(frame->GetClientSize()) + ", wanted " +
               Size(ClientSizeFor(want.drawn));
    const wxImage got = gui_test::GrabClient(frame);
    // Only the part of the client area that lies on the screen holds pixels.
    const wxPoint corner = frame->ClientToScreen(wxPoint(0, 0));
    const wxSize screen = wxGetDisplaySize();
    // With the client corner at x = 700 on a screen 1000 wide, at most 300 columns are compared.
    const int w = std::min(got.GetWidth(), screen.x - corner.x);
    const int h = std::min(got.GetHeight(), screen.y - corner.y);
    const std::vector<bool> outline = UnderOutline(want.outline, w, h);
    std::set<std::pair<int, int>> red;
    for (const wxPoint& p : want.path)
        red.insert({p.x, p.y});

    const wxColour background = frame->GetBackgroundColour();
    const unsigned char bg[3] = {background.Red(), background.Green(), background.Blue()};
    const unsigned char redPixel[3] = {255, 0, 0};
    // Subtracting origin turns client coordinates into image coordinates; without a picture it
    // stays (0, 0) and is not used to read pixels.
    const wxPoint origin = want.drawn.IsOk() ? OriginFor(want.drawn) : wxPoint();
    const bool masked = want.drawn.IsOk() && want.drawn.HasMask();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (outline[static_cast<size_t>(y) * w + x])
                continue;
            const unsigned char* expected = bg;
            unsigned char pixel[3];
            const int ix = x - origin.x, iy = y - origin.y;
            // The path is asked first, so a red pixel wins over the picture below it.
            if (red.count({x, y})) {
                expected = redPixel;
            } else if (want.drawn.IsOk() && ix >= 0 && iy >= 0 && ix < want.drawn.GetWidth() &&
                       iy < want.drawn.GetHeight()) {
                pixel[0] = want.drawn.GetRed(ix, iy);
                pixel[1] = want.drawn.GetGreen(ix, iy);
                pixel[2] = want.drawn.GetBlue(ix, iy);
                // A pixel in the mask colour leaves expected at the background, since drawing with
                // the mask skips it.
                const bool transparent = masked && pixel[0] == want.drawn.GetMaskRed() &&
                                         pixel[1] == want.drawn.GetMaskGreen() &&
                                         pixel[2] == want.drawn.GetMaskBlue();
                if (!transparent)
                    expected = pixel;
            }
            // The row stride is the full width of the grab, not w, which can be smaller when the
            // window reaches past the screen.
            const unsigned char* shown =
                got.GetData() + 3 * (static_cast<size_t>(y) * got.GetWidth() + x);
            if (shown[0] != expected[0] || shown[1] != expected[1] || shown[2] != expected[2]) {
                std::ostringstream out;
                out << "the window shows " << Rgb(shown) << " at client (" << x << ", " << y
                    << "), wanted " << Rgb(expected)
                    << (want.drawn.IsOk() ? "" : " (no picture on show)");
                return out.str();
            }
        }
    return "";
}

}  // namespace random_use
