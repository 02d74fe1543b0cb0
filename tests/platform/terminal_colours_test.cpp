#include <gtest/gtest.h>

#include <set>

#include "platform/terminal_view.h"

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
