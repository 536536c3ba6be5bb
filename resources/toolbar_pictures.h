// The two toolbar pictures of both programs, as XPM data compiled into the
// program: 16 x 15 pixels each, one character per pixel. Turn them into
// bitmaps with wxBitmap(lp_xpm); no image handler is needed.
#pragma once

// Low-pass tool: the letters L and P, two axes and a falling response curve.
extern const char* const lp_xpm[];
// Undo tool: the word "undo" in two lines.
extern const char* const undo_xpm[];
