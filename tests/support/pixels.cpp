// Reading back what a window drew, and comparing it with an image.
#include <sstream>

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "tests/support/gui_test.h"

namespace gui_test {

// Image coordinates are client coordinates: pixel (0, 0) of the result is the top-left of the
// client area, wherever that starts in the window's DC.
wxImage GrabClient(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner scope ends both DCs before the conversion: the bitmap must no longer be
        // selected into the memory DC when its pixels are read.
        wxClientDC client(window);
        wxMemoryDC memory(bitmap);
        // wxMSW's context of a frame starts under its toolbar.
        const wxPoint origin = window->GetClientAreaOrigin();
        memory.Blit(0, 0, size.x, size.y, &client, origin.x, origin.y);
    }
    return bitmap.ConvertToImage();
}

namespace {
std::string Rgb(unsigned char r, unsigned char g, unsigned char b)
{
    std::ostringstream out;
    // The casts make the stream print numbers; an unsigned char would come out as a character.
    out << "(" << int(r) << "," << int(g) << "," << int(b) << ")";
    return out.str();
}
}  // namespace

// Compares exactly, with no tolerance, row by row, and describes the first mismatch; an empty
// string means none was found. With origin (5, 33), want's pixel (0, 0) is held against got's (5,
// 33). Pixels falling outside got are skipped, so an origin that puts the whole picture outside
// also gives an empty string.
std::string FindDifference(const wxImage& got, const wxImage& want, const wxPoint& origin,
                           const wxColour& background)
{
    const bool masked = want.HasMask();
    for (int y = 0; y < want.GetHeight(); ++y) {
        for (int x = 0; x < want.GetWidth(); ++x) {
            const int gx = origin.x + x;
            const int gy = origin.y + y;
            std::ostringstream where;
            where << "image pixel (" << x << ", " << y << ") at window (" << gx << ", " << gy
                  << ")";
            if (gx < 0 || gy < 0 || gx >= got.GetWidth() || gy >= got.GetHeight())
                continue;  // drawn outside the client area: nothing to see
            unsigned char r = want.GetRed(x, y), g = want.GetGreen(x, y), b = want.GetBlue(x, y);
            // A pixel in the mask colour is transparent, so the window's background is expected
            // there. With an invalid background colour such pixels go unchecked.
            if (masked && r == want.GetMaskRed() && g == want.GetMaskGreen() &&
                b == want.GetMaskBlue()) {
                if (!background.IsOk())
                    continue;
                r = background.Red();
                g = background.Green();
                b = background.Blue();
            }
            if (got.GetRed(gx, gy) != r || got.GetGreen(gx, gy) != g || got.GetBlue(gx, gy) != b)
                return where.str() + ": got " +
                       Rgb(got.GetRed(gx, gy), got.GetGreen(gx, gy), got.GetBlue(gx, gy)) +
                       ", wanted " + Rgb(r, g, b);
        }
    }
    return std::string();
}

// Grabs the window afresh at each poll. Returns an empty string once the picture matches,
// otherwise the difference seen by the last grab.
std::string WaitUntilDrawn(wxWindow* window, const wxImage& want, const wxPoint& origin,
                           const wxColour& background, int timeoutMs)
{
    std::string difference = "nothing grabbed";
    WaitFor(
        [&] {
            difference = FindDifference(GrabClient(window), want, origin, background);
            return difference.empty();
        },
        timeoutMs);
    return difference;
}

// Outside the client area the result is wxNullColour, so check IsOk() before reading its
// components.
wxColour PixelAt(wxWindow* window, int x, int y)
{
    const wxImage grab = GrabClient(window);
    if (x < 0 || y < 0 || x >= grab.GetWidth() || y >= grab.GetHeight())
        return wxNullColour;
    return wxColour(grab.GetRed(x, y), grab.GetGreen(x, y), grab.GetBlue(x, y));
}

}  // namespace gui_test
