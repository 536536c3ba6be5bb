// What the Wayland compositor shows. A client cannot read another surface's
// pixels, nor learn where its window is; weston (with --debug) lets its
// screenshooter client save the whole output, and a picture is found on it by
// its pixels.
#pragma once

#include <string>

#include <wx/gdicmn.h>
#include <wx/image.h>

namespace wayland_test {

// The compositor's output now, through weston-screenshooter; on failure an
// invalid image and the reason in error.
wxImage GrabScreen(std::string& error);

// Where want's pixels are all on screen, exactly; wxDefaultPosition if nowhere.
wxPoint Find(const wxImage& screen, const wxImage& want);

}  // namespace wayland_test
