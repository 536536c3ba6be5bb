/*
 * Compares what the screen really shows with an expected picture, pixel by pixel, and drives mouse
 * drags on the same screen. Client positions are multiplied by the window's content scale and
 * offset by ClientOnRoot, so grabbing and pointer moves share the root window's device pixels. The
 * view check shifts the origin by the scroll position and hands over to the plain check; the
 * waiting forms repeat either one until it is exact or time runs out.
 */
#include "tests/support/desktop_screen.h"

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include <wx/display.h>
#include <wx/toplevel.h>

#include "main_window/scrolled_view.h"
#include "tests/support/desktop_screen_platform.h"
#include "tests/support/gui_test.h"

namespace gui_test {

std::ostream& operator<<(std::ostream& out, const ScreenCheck& check)
{
    return out << check.wrong << " of " << check.checked << " picture pixels on screen wrong"
               << (check.first.empty() ? "" : ", first " + check.first);
}

ScreenCheck CheckPictureOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin,
                                 const wxRect& judged)
{
    ScreenCheck check;
    const int scale = static_cast<int>(window->GetContentScaleFactor());

    // The picture on the screen, cut to the part judged and the screen.
    const wxPoint client = ClientOnRoot(window, scale);
    wxRect part = judged;
    part.Intersect(wxRect(window->GetClientSize()));
    // From here on area is in device pixels; the cuts keep it inside the client area, the picture
    // and the root window, so the loops below never index outside the picture.
    wxRect area(client + part.GetTopLeft() * scale, part.GetSize() * scale);
    area.Intersect(wxRect(client + origin * scale, picture.GetSize() * scale));
    area.Intersect(RootRect());
    if (area.IsEmpty())
        return check;
    const wxImage shot = GrabScreen(area);
    if (!shot.IsOk()) {
        check.first = "the screen could not be read";
        // Counts one error although nothing was compared, so an unreadable screen does not look
        // like zero wrong pixels.
        check.wrong = 1;
        return check;
    }
    const unsigned char* rgb = picture.GetData();
    const unsigned char* got = shot.GetData();
    // Only picture pixels whose whole block was read count as shown.
    const wxPoint from = area.GetTopLeft() - client + wxPoint(scale - 1, scale - 1);
    // The start rounds up and the end down: at scale 2, an area covering device offsets 3 to 8
    // gives 4 / 2 = 2 and 9 / 2 - 1 = 3, so client pixels 2 and 3 are shown.
    const wxPoint to = area.GetBottomRight() - client + wxPoint(1, 1);
    check.shown = wxRect(wxPoint(from.x / scale, from.y / scale) - origin,
                         wxPoint(to.x / scale - 1, to.y / scale - 1) - origin);
    for (int y = 0; y < area.height; ++y) {
        // Divide before taking off the origin, which is negative once scrolled: at scale 2 and
        // origin -10, device offset 7 is client row 3 and picture row 13.
        const int py = (area.y + y - client.y) / scale - origin.y;
        for (int x = 0; x < area.width; ++x, got += 3) {
            const int px = (area.x + x - client.x) / scale - origin.x;
            const unsigned char* want = rgb + 3 * (static_cast<long>(py) * picture.GetWidth() + px);
            const int r = got[0], g = got[1], b = got[2];
            // Counts device pixels: at scale 2 one picture pixel can count four times.
            ++check.checked;
            if (r == want[0] && g == want[1] && b == want[2])
                continue;
            if (check.wrong++ == 0)
                check.first = "at picture (" + std::to_string(px) + ", " + std::to_string(py) +
                              "): got (" + std::to_string(r) + "," + std::to_string(g) + "," +
                              std::to_string(b) + "), wanted (" + std::to_string(want[0]) + "," +
                              std::to_string(want[1]) + "," + std::to_string(want[2]) + ")";
        }
    }
    return check;
}

ScreenCheck CheckPictureOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin)
{
    return CheckPictureOnScreen(window, picture, origin, wxRect(window->GetClientSize()));
}

ScreenCheck CheckViewOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin)
{
    const main_window::ScrolledView* view = main_window::ScrolledView::Of(window);
    if (view == nullptr) {
        ScreenCheck check;
        check.wrong = 1;
        check.first = "the window has no scrolled view";
        return check;
    }
    // With the view scrolled to 30, an origin of 0 becomes -30, so picture column 30 is expected
    // at client column 0.
    return CheckPictureOnScreen(window, picture, origin - view->ViewStart(),
                                wxRect(view->ViewRect().GetSize()));
}

namespace {
// Repeats check until it is exact or the time is up; the last check.
ScreenCheck WaitUntilExact(const std::function<ScreenCheck()>& check, int timeoutMs)
{
    // Lives outside the lambda so that, on a timeout, the caller still gets the last mismatch to
    // print.
    ScreenCheck last;
    WaitFor(
        [&] {
            last = check();
            return last.Exact();
        },
        timeoutMs);
    return last;
}
}  // namespace

ScreenCheck WaitUntilOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin,
                              int timeoutMs)
{
    return WaitUntilExact([&] { return CheckPictureOnScreen(window, picture, origin); }, timeoutMs);
}

ScreenCheck WaitUntilViewOnScreen(wxWindow* window, const wxImage& picture, const wxPoint& origin,
                                  int timeoutMs)
{
    return WaitUntilExact([&] { return CheckViewOnScreen(window, picture, origin); }, timeoutMs);
}

wxRect ClientRectOnRoot(wxWindow* window)
{
    const int scale = static_cast<int>(window->GetContentScaleFactor());
    return wxRect(ClientOnRoot(window, scale), window->GetClientSize() * scale);
}

wxRect WorkAreaOnRoot(wxWindow* window)
{
    const int scale = static_cast<int>(window->GetContentScaleFactor());
    const int index = wxDisplay::GetFromWindow(window);
    // A window that lies on no display falls back to display 0.
    const wxRect work =
        wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    return wxRect(work.GetTopLeft() * scale, work.GetSize() * scale);
}

// The middle of client pixel `client` on the root window.
wxPoint DevicePoint(wxWindow* window, const wxPoint& client)
{
    const int scale = static_cast<int>(window->GetContentScaleFactor());
    return ClientOnRoot(window, scale) + client * scale + wxPoint(scale / 2, scale / 2);
}

// Calls handled with 0 after the press, i after move i and steps + 1 after the release, waiting
// each time before sending more input. With steps at 0 the pointer never leaves the start.
bool DragInSteps(wxWindow* window, int button, const wxPoint& from, const wxPoint& to, int steps,
                 const std::function<bool(int)>& handled)
{
    const wxPoint start = DevicePoint(window, from);
    const wxPoint end = DevicePoint(window, to);
    MovePointer(start);
    Button(button, true);
    FlushInput();
    bool all = WaitFor([&] { return handled(0); });
    for (int i = 1; i <= steps && all; ++i) {
        // Multiplying before dividing keeps short drags moving and makes the last step land
        // exactly on end; 3 pixels in 6 steps would otherwise give 0 each time.
        MovePointer(start + (end - start) * i / steps);
        FlushInput();
        all = WaitFor([&] { return handled(i); });
    }
    // Reached even when a step was not handled, so the button is not left pressed.
    Button(button, false);
    FlushInput();
    // The wait stands before all so that the release is waited for even after a failed step.
    return WaitFor([&] { return handled(steps + 1); }) && all;
}

std::string DesktopUnderTest()
{
    const char* desktop = std::getenv("DESKTOP_UNDER_TEST");
    return desktop != nullptr && *desktop != '\0' ? desktop : "bare";
}

}  // namespace gui_test
