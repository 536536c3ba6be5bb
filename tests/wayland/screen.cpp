/*
 * Takes a picture of the compositor's output by running an external program in a temporary folder,
 * and searches such a picture for a smaller one by comparing raw RGB rows. GrabScreen writes error
 * only on failure, so callers should pass in an empty string.
 */
#include "tests/wayland/screen.h"

#include <cstring>

#include <wx/dir.h>
#include <wx/utils.h>

#include "tests/support/gui_test.h"

namespace wayland_test {

wxImage GrabScreen(std::string& error)
{
    gui_test::TempDir folder;
    wxExecuteEnv env;
    // The child gets exactly this map as its environment, so it starts from a full copy; otherwise
    // the variables that lead to the compositor would be lost.
    wxGetEnvMap(&env.env);
    // It saves a dated file in the pictures folder, or else where it runs.
    env.env["XDG_PICTURES_DIR"] = folder.Path("");
    env.cwd = folder.Path("");
    const char* const argv[] = {"weston-screenshooter", nullptr};
    // No event loop while it runs: nothing of ours may change the screen then.
    const long status = wxExecute(argv, wxEXEC_BLOCK, nullptr, &env);
    if (status != 0) {
        error = "weston-screenshooter exited with status " + std::to_string(status);
        return wxImage();
    }
    wxString name;
    wxDir dir(folder.Path(""));
    if (!dir.IsOpened() || !dir.GetFirst(&name, "*.png", wxDIR_FILES)) {
        error = "weston-screenshooter saved no picture";
        return wxImage();
    }
    wxImage screen = gui_test::ReadImage(folder.Path(name));
    if (!screen.IsOk())
        error = "cannot read the screenshot " + gui_test::Utf8(name);
    return screen;
}

// Scans top to bottom, left to right, and returns the first match. Alpha is ignored, and a want
// larger than the screen is never found.
wxPoint Find(const wxImage& screen, const wxImage& want)
{
    const int sw = screen.GetWidth(), sh = screen.GetHeight();
    const int w = want.GetWidth(), h = want.GetHeight();
    const unsigned char* pixels = screen.GetData();
    const unsigned char* wanted = want.GetData();
    const std::size_t row = 3 * static_cast<std::size_t>(w);
    for (int y = 0; y + h <= sh; ++y)
        for (int x = 0; x + w <= sw; ++x) {
            int same = 0;
            while (same < h &&
                   std::memcmp(pixels + 3 * (static_cast<std::size_t>(y + same) * sw + x),
                               wanted + same * row, row) == 0)
                ++same;
            if (same == h)
                return wxPoint(x, y);
        }
    return wxDefaultPosition;
}

}  // namespace wayland_test
