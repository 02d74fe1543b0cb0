#include <gtest/gtest.h>

#include <set>

#include "platform/terminal/terminal_view.h"

TEST(TerminalColours, NearestXterm256OfTheCgaColours) {
    // Cube levels 0,95,135,175,215,255 and the grey ramp 8,18,...,238: CGA's
    // 170 is nearest 175 and its 85 nearest 95; the two greys take the ramp.
    const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    std::set<int> distinct;
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(nearestXterm256(cgaColour(c)), expected[c]) << "colour " << c;
        distinct.insert(expected[c]);
    }
    EXPECT_EQ(distinct.size(), 16u);  // the exact mode redefines each slot once
}

TEST(TerminalColours, CgaOrderToAnsiOrder) {
    const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // black blue green cyan red magenta brown white
    for (int c = 0; c < 16; ++c) EXPECT_EQ(ansiOfCga(c), ansi[c & 7]) << "colour " << c;
    EXPECT_EQ(cgaColour(6).g, 85);  // brown, not dark yellow
}

TEST(TerminalColours, WithoutColoursEveryHighlightAndBlinkShows) {
    struct Case {
        const char* what;
        int foreground, background;
        MonochromeLook look;
    };
    const Case cases[] = {
        {"ordinary text, 14 on 1", 14, 1, {}},
        {"the main menu's frame, 10 on 1", 10, 1, {}},
        {"the error report, 7 on 0", 7, 0, {}},
        {"the highlight, 15 on 4", 15, 4, {true, false, false, false}},
        {"a blinking pass line, 28 on 1", 28, 1, {false, true, true, false}},
        {"the quit line, 31 on 4", 31, 4, {true, true, true, false}},
        {"a style's box, 15 on 6", 15, 6, {true, false, false, false}},
        {"the hidden version line, 1 on 1", 1, 1, {false, false, false, true}},
        {"bright blue on blue is seen", 9, 1, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(monochromeLook(attributeOf(c.foreground, c.background)), c.look) << c.what;
    // No two of the screens' own ways of drawing a choice look alike: the
    // highlight against ordinary text, blinking against steady.
    EXPECT_NE(monochromeLook(attributeOf(15, 4)), monochromeLook(attributeOf(14, 1)));
    EXPECT_NE(monochromeLook(attributeOf(28, 1)), monochromeLook(attributeOf(12, 1)));
}
