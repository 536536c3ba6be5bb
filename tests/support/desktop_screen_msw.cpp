// The screen and real input on Windows (under Wine, the X server's screen
// as Wine draws it): screen reads through a screen context, input through
// SendInput, as a user's mouse and keyboard would give it.
#include "tests/support/desktop_screen.h"
#include "tests/support/desktop_screen_platform.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/scrolbar.h>
#include <wx/toplevel.h>

#include "tests/support/gui_test.h"

#include <windows.h>

namespace gui_test {

wxPoint ClientOnRoot(wxWindow* window, int scale)
{
    return window->ClientToScreen(wxPoint(0, 0)) * scale;
}

wxImage GrabScreen(const wxRect& area)
{
    wxBitmap shot(area.GetSize(), 24);
    wxMemoryDC memory(shot);
    wxScreenDC screen;
    if (!memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y))
        return wxImage();
    memory.SelectObject(wxNullBitmap);
    return shot.ConvertToImage();
}

wxRect RootRect()
{
    return wxRect(wxPoint(0, 0), wxGetDisplaySize());
}

wxSize LaidOutClientSize(wxWindow* window)
{
    return window->GetClientSize();
}

wxRect FramedRectOnRoot(wxTopLevelWindow* window)
{
    return window->GetScreenRect();
}

bool FocusWindow(wxTopLevelWindow* window)
{
    window->Raise();
    ::SetForegroundWindow(static_cast<HWND>(window->GetHWND()));
    return WaitFor([&] { return window->IsActive(); });
}

namespace {

void Send(INPUT input)
{
    ::SendInput(1, &input, sizeof input);
}

INPUT Mouse(DWORD flags, LONG data = 0)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = static_cast<DWORD>(data);
    return input;
}

void ShiftKey(bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_SHIFT;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    Send(input);
}

}  // namespace

void MovePointer(const wxPoint& onRoot)
{
    // Absolute positions are in 1/65536 of the primary screen, which Windows
    // scales back rounding down: the first such position within the pixel.
    const wxSize screen = wxGetDisplaySize();
    INPUT move = Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE);
    move.mi.dx = static_cast<LONG>((onRoot.x * 65536LL + screen.x - 1) / screen.x);
    move.mi.dy = static_cast<LONG>((onRoot.y * 65536LL + screen.y - 1) / screen.y);
    Send(move);
}

void Button(int button, bool down)
{
    static const DWORD kFlags[][2] = {{MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN},
                                      {MOUSEEVENTF_MIDDLEUP, MOUSEEVENTF_MIDDLEDOWN},
                                      {MOUSEEVENTF_RIGHTUP, MOUSEEVENTF_RIGHTDOWN}};
    if (button >= 1 && button <= 3)
        Send(Mouse(kFlags[button - 1][down ? 1 : 0]));
}

// SendInput hands its input over before it returns.
void FlushInput() {}

void PointerTo(wxWindow* window, const wxPoint& client)
{
    MovePointer(DevicePoint(window, client));
}

void XClickAt(wxWindow* window, const wxPoint& client, int button)
{
    MovePointer(DevicePoint(window, client));
    Button(button, true);
    Button(button, false);
}

void WheelNotch(wxWindow* window, const wxPoint& client, int button, bool shift)
{
    MovePointer(DevicePoint(window, client));
    if (shift)
        ShiftKey(true);
    // X's wheel buttons: 4 up, 5 down, 6 left, 7 right.
    switch (button) {
    case 4: Send(Mouse(MOUSEEVENTF_WHEEL, WHEEL_DELTA)); break;
    case 5: Send(Mouse(MOUSEEVENTF_WHEEL, -WHEEL_DELTA)); break;
    case 6: Send(Mouse(MOUSEEVENTF_HWHEEL, -WHEEL_DELTA)); break;
    case 7: Send(Mouse(MOUSEEVENTF_HWHEEL, WHEEL_DELTA)); break;
    default: break;
    }
    if (shift)
        ShiftKey(false);
}

// A Windows scroll bar tracks a held button in a loop of its own inside the
// press's dispatch, which only the release ends: a drag of one is sent
// whole and judged once it is over.
bool DragWith(wxWindow* window, int button, const wxPoint& from, const wxPoint& to, int steps,
              const std::function<bool(int)>& handled)
{
    const wxPoint start = DevicePoint(window, from);
    if (dynamic_cast<wxScrollBar*>(wxFindWindowAtPoint(start)) == nullptr)
        return DragInSteps(window, button, from, to, steps, handled);
    const wxPoint end = DevicePoint(window, to);
    MovePointer(start);
    Button(button, true);
    for (int i = 1; i <= steps; ++i)
        MovePointer(start + (end - start) * i / steps);
    Button(button, false);
    return WaitFor([&] { return handled(steps + 1); });
}

// Wine draws the windows' frames itself and composes nothing.
bool WindowManagerRuns()
{
    return false;
}

std::string WindowManagerName()
{
    return "";
}

bool ScreenIsComposited()
{
    return false;
}

}  // namespace gui_test
