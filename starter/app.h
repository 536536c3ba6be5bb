// The starter's application object (spec Part 3.1, as Part 2.1).
#pragma once

#include <wx/app.h>

class MyApp : public wxApp {
public:
    // Creates and shows the main window, then registers all image handlers.
    bool OnInit() override;
};
