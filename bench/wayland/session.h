// One picture size in one fresh workbench: the program's own start-up makes
// its real MyFrame under the Wayland compositor, and the benchmark times what
// the user does with it, writing one line per measured value.
#pragma once

#include <ostream>
#include <string>

#include <wx/gdicmn.h>

namespace wayland_bench {

struct SessionOptions {
    wxSize picture;
    int repetitions = 5;
    std::string pictures;  // folder of the test pictures (made when missing)
    std::string program;   // argv[0], for the toolkit
};

// Lines "sample SIZE ACTION REP METRIC VALUE" and "meta SIZE KEY VALUE",
// tab-separated. Returns the process's exit status.
int RunSession(const SessionOptions& options, std::ostream& out);

}  // namespace wayland_bench
