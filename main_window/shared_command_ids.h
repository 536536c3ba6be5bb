// Command identifiers that both programs carry. Open, Exit and About use the
// toolkit's standard identifiers wxID_OPEN, wxID_EXIT and wxID_ABOUT.
#pragma once

enum SharedCommandId {
    ID_FILTERS_MENU = 100,  // the "Fil&ters\tAlt-T" submenu entry; no handler
    ID_LOWPASS = 101,       // Lowpass Filter: menu item, Alt-L, toolbar tool 1
    ID_UNDO = 108,          // undo: toolbar tool 2 only
    ID_TO_GRAY = 200,       // gray conversion: no menu item or tool sends it
};
