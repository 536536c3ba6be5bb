// The workbench's command identifiers keep the numbers the programs were
// designed with, and Open, Exit and About are the toolkit's standard ones. No
// display needed.
#include <gtest/gtest.h>
#include <wx/defs.h>

#include "workbench/command_ids.h"

namespace {

TEST(CommandIds, HaveTheirNumbersOrTheStandardOnes)
{
    const struct {
        const char* name;
        int id, number;
    } rows[] = {
        {"wxID_OPEN", wxID_OPEN, 5000},
        {"wxID_EXIT", wxID_EXIT, 5006},
        {"wxID_ABOUT", wxID_ABOUT, 5014},  // 5013 in toolkit 2.6; named identifier used
        {"ID_YM_QUIT", ID_YM_QUIT, 1},
        {"ID_FILTERS_MENU", ID_FILTERS_MENU, 100},
        {"ID_LOWPASS", ID_LOWPASS, 101},
        {"ID_ENHANCE", ID_ENHANCE, 102},
        {"ID_SOBEL", ID_SOBEL, 103},
        {"ID_BINARY", ID_BINARY, 104},
        {"ID_MEDIAN", ID_MEDIAN, 105},
        {"ID_MINIMUM", ID_MINIMUM, 106},
        {"ID_MAXIMUM", ID_MAXIMUM, 107},
        {"ID_UNDO", ID_UNDO, 108},
        {"ID_ADD", ID_ADD, 109},
        {"ID_TO_GRAY", ID_TO_GRAY, 200},
        {"ID_AREA_CALCULATION", ID_AREA_CALCULATION, 300},
        {"ID_RED", ID_RED, 405},
        {"ID_GREEN", ID_GREEN, 406},
        {"ID_CYAN", ID_CYAN, 407},
        {"ID_EDGE_TRACER", ID_EDGE_TRACER, 500},
        {"ID_SLIDER", ID_SLIDER, 600},
        {"ID_EDGE_FOLLOWER", ID_EDGE_FOLLOWER, 800},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.id, row.number) << row.name;
}

}  // namespace
