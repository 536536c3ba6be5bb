// Every command identifier of the workbench, once. The ones the starter
// shares come from shared_command_ids.h; Open, Exit and About are the
// toolkit's wxID_OPEN, wxID_EXIT and wxID_ABOUT.
#pragma once

#include "main_window/shared_command_ids.h"

enum WorkbenchCommandId {
    ID_YM_QUIT = 1,  // YMFrame: File -> "E&xit\tAlt-X"
    // ID_FILTERS_MENU, ID_LOWPASS: shared_command_ids.h
    ID_ENHANCE = 102,  // "&Enhance Filter\tAlt-E"
    ID_SOBEL = 103,    // "&Sobel Edge Filter\tAlt-S"
    ID_BINARY = 104,   // "&Binary Filter\tAlt-B"
    ID_MEDIAN = 105,   // "Me&dian Filter"
    ID_MINIMUM = 106,  // "M&inimum Filter"
    ID_MAXIMUM = 107,  // "Ma&ximum Filter"
    // ID_UNDO: shared_command_ids.h
    ID_ADD = 109,  // "&Add 'em up\tAlt-A"
    // ID_TO_GRAY: shared_command_ids.h
    ID_AREA_CALCULATION = 300,  // "&Area Calculation\tAlt-A"
    ID_RED = 405,
    ID_GREEN = 406,
    ID_CYAN = 407,
    ID_EDGE_TRACER = 500,    // "&edgetracer&\tAlt-T" (check item)
    ID_SLIDER = 600,         // MySliderFrame's slider
    ID_EDGE_FOLLOWER = 800,  // "Edge Follower\tAlt-D"
};
