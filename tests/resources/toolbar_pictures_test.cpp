// The toolbar pictures as the toolbar calls for them: the XPM data's size,
// colours and the shapes drawn in them. No display needed.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/toolbar_pictures.h"

namespace {

// The XPM data as the toolbar calls for it: 16 x 15, one character per pixel,
// 38 / 11 colours with an unused "None".
struct Xpm {
    int w = 0, h = 0, colours = 0, cpp = 0;
    std::map<char, std::string> table;
    std::vector<std::string> rows;
    std::string At(int x, int y) const { return table.at(rows[y][x]); }
};

Xpm ParseXpm(const char* const* data)
{
    Xpm xpm;
    std::sscanf(data[0], "%d %d %d %d", &xpm.w, &xpm.h, &xpm.colours, &xpm.cpp);
    for (int i = 0; i < xpm.colours; ++i) {
        const std::string line = data[1 + i];
        xpm.table[line[0]] = line.substr(line.rfind(' ') + 1);
    }
    for (int y = 0; y < xpm.h; ++y)
        xpm.rows.push_back(data[1 + xpm.colours + y]);
    return xpm;
}

bool UsesColour(const Xpm& xpm, const std::string& colour)
{
    for (int y = 0; y < xpm.h; ++y)
        for (int x = 0; x < xpm.w; ++x)
            if (xpm.At(x, y) == colour)
                return true;
    return false;
}

TEST(ToolbarPictures, FollowTheirDescription)
{
    const Xpm lp = ParseXpm(lp_xpm);
    EXPECT_EQ(lp.w, 16);
    EXPECT_EQ(lp.h, 15);
    EXPECT_EQ(lp.colours, 38);
    EXPECT_EQ(lp.cpp, 1);
    EXPECT_EQ(lp.table.size(), 38u);
    EXPECT_FALSE(UsesColour(lp, "None"));
    EXPECT_EQ(lp.At(2, 3), "#9AB6E4");  // ground
    for (int y = 2; y <= 12; ++y)
        if (y != 6 && y != 7) {  // where the curve crosses it
            EXPECT_EQ(lp.At(5, y), "#4076D0") << "vertical axis, row " << y;
        }
    for (int x = 6; x <= 13; ++x)
        EXPECT_EQ(lp.At(x, 6), "#4076D0") << "horizontal axis, column " << x;
    for (int x = 0; x <= 5; ++x)
        EXPECT_EQ(lp.At(x, 6), "#ACE95B") << "level part of the curve, column " << x;
    for (int y = 7; y <= 14; ++y) {
        EXPECT_EQ(lp.At(y - 2, y), "#ACE95B") << "falling curve, row " << y;
        EXPECT_EQ(lp.At(y - 1, y), "#ACE95B") << "falling curve, row " << y;
    }
    EXPECT_EQ(lp.At(9, 0), "#4076D0");   // L
    EXPECT_EQ(lp.At(13, 4), "#4076D0");  // P

    const Xpm undo = ParseXpm(undo_xpm);
    EXPECT_EQ(undo.w, 16);
    EXPECT_EQ(undo.h, 15);
    EXPECT_EQ(undo.colours, 11);
    EXPECT_EQ(undo.table.size(), 11u);
    EXPECT_FALSE(UsesColour(undo, "None"));
    EXPECT_EQ(undo.At(7, 7), "#9AB6E4");
    EXPECT_EQ(undo.At(2, 2), "#4076D0");   // u
    EXPECT_EQ(undo.At(9, 2), "#4076D0");   // n
    EXPECT_EQ(undo.At(5, 8), "#4076D0");   // d
    EXPECT_EQ(undo.At(10, 9), "#4076D0");  // o
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_NE(undo.At(x, y), "#4076D0") << "letters start at row 2";
}

}  // namespace
