// The workbench's application object.
#pragma once

#include <wx/app.h>

class MyApp : public wxApp {
public:
    // Creates and shows the main window, then registers all image handlers.
    bool OnInit() override;
};
