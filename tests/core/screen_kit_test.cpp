/*
 * Checks the text-screen drawing and line-input helpers against an in-memory console. Apart from
 * the column arithmetic, the tests place the cursor and colour, call a helper with the machine's
 * state, then read back cells, attributes or the cursor. Rows and columns count from 1 on a screen
 * of 25 by 80. The cursor and colour carry over from one call to the next, so a test sets them
 * again wherever the starting point matters.
 */
#include <gtest/gtest.h>

#include "core/screen_kit.h"
#include "support/frame_check.h"
#include "support/test_machine.h"

TEST(ScreenKit, CenterColumnRoundsHalvesToEven) {
    // The values fit 41 - length / 2 with halves going to the even column: 57 gives 12.5 and so
    // 12, 59 gives 11.5 and also 12.
    const std::pair<std::size_t, int> cases[] = {{56, 13}, {57, 12}, {59, 12}, {67, 8}, {79, 2}, {80, 1}};
    for (auto [length, column] : cases) EXPECT_EQ(centerColumn(length), column) << "length " << length;
}

TEST(ScreenKit, DrawFrameCornersEdgesAndTooSmall) {
    TestMachine m;
    m.io.console.setColour(10, 1);
    drawFrame(m.state, 15, 6, 23, 76);
    EXPECT_TRUE(hasDoubleFrame(m.io.console, 15, 6, 23, 76, attributeOf(10, 1)));
    for (int r = 16; r <= 22; ++r) EXPECT_EQ(m.io.console.cell(r, 7).ch, ' ');
    ScreenImage before = m.io.console.saveScreen();
    // Rows 5 and 6 leave no row between top and bottom, so nothing at all may be drawn.
    drawFrame(m.state, 5, 5, 6, 40);
    EXPECT_EQ(m.io.console.saveScreen(), before);
}

// A frame larger than the screen shows what falls on it: its lines cut at the
// edges, no corner or side off the screen wrapped onto it.
TEST(ScreenKit, AFrameOffTheScreenIsCutAtItsEdges) {
    TestMachine m;
    m.io.console.setColour(10, 1);
    // Both corners and sides lie off the screen, so row 24 is all horizontal line and row 25 only
    // blank interior.
    drawFrame(m.state, 24, -5, 27, 85);
    for (int c = 1; c <= screenCols; ++c) {
        EXPECT_EQ(m.io.console.cell(24, c), (Cell{205, attributeOf(10, 1)})) << "column " << c;
        EXPECT_EQ(m.io.console.cell(25, c).ch, ' ') << "column " << c;
    }
    drawFrame(m.state, 2, 78, 5, 83);
    EXPECT_EQ(m.io.console.cell(2, 78).ch, 201);
    EXPECT_EQ(m.io.console.cell(2, 80).ch, 205);
    EXPECT_EQ(m.io.console.cell(5, 78).ch, 200);
    EXPECT_EQ(m.io.console.cell(5, 79).ch, 205);
    // The top line runs on to column 83; unclipped, its column 81 would land here.
    EXPECT_EQ(m.io.console.cell(3, 1).ch, ' ') << "nothing wraps to the next row";
}

TEST(ScreenKit, ChoiceLinesCarryTheHighlightOtherLinesKeepTheirColour) {
    TestMachine m;
    m.state.highlightRow = 5;
    // The helper moves down a row before it prints, so starting on row 4 puts the text on row 5,
    // the highlight row.
    m.io.console.gotoRowCol(4, 1);
    m.io.console.setColour(2, 0);
    printChoiceLine(m.state, "one");
    EXPECT_EQ(m.attrAt(5, 40), attributeOf(15, 4));
    // Set to another colour first, so that 14 on 1 below can only come from the call itself.
    m.io.console.setColour(2, 0);
    printChoiceLine(m.state, "two");
    EXPECT_EQ(m.attrAt(6, 40), attributeOf(14, 1));
    printChoiceLine(m.state, "three");
    EXPECT_EQ(m.attrAt(7, 40), attributeOf(14, 1));

    // A line that is no choice, on the highlight row or the row after it,
    // keeps the colour it was given.
    m.io.console.gotoRowCol(4, 1);
    m.io.console.setColour(31, 4);
    printCentered(m.state, "quit");
    EXPECT_EQ(m.attrAt(5, 40), attributeOf(31, 4));
    m.io.console.setColour(2, 0);
    printCentered(m.state, "after");
    EXPECT_EQ(m.attrAt(6, 40), attributeOf(2, 0));
}

TEST(ScreenKit, PrintCenteredOnLastRowScrolls) {
    TestMachine m;
    m.io.console.gotoRowCol(1, 1);
    m.io.console.print("top");
    // Moving down from row 25 scrolls the screen, which pushes "top" off row 1 and leaves the new
    // text on row 25.
    m.io.console.gotoRowCol(25, 1);
    printCentered(m.state, "last");
    EXPECT_EQ(m.rowText(25).substr(centerColumn(4) - 1, 4), "last");
    EXPECT_NE(m.rowText(1).substr(0, 3), "top");
}

TEST(ScreenKit, ShowStatusKeepsCursorAndCentres) {
    TestMachine m;
    m.io.console.gotoRowCol(7, 9);
    // A full 80 columns reaches the last cell of the screen, where a plain print could scroll.
    showStatus(m.state, std::string(80, 'x'));
    EXPECT_EQ(m.rowText(25), std::string(80, 'x'));
    EXPECT_EQ(m.io.console.cursorRow(), 7);
    EXPECT_EQ(m.io.console.cursorCol(), 9);
    EXPECT_EQ(m.io.console.currentAttr(), attributeOf(14, 1));
}

TEST(ScreenKit, EditLineLimitsBackspacesAndHelp) {
    TestMachine m;
    m.io.console.gotoRowCol(10, 16);
    // The 63rd character is refused with the one beep; Enter still accepts the 62 before it.
    m.typeKeys(std::string(63, 'a') + "\r");
    EditResult r = editLine(m.state);
    EXPECT_EQ(r.outcome, EditOutcome::accepted);
    EXPECT_EQ(r.text, std::string(62, 'a'));
    EXPECT_EQ(m.io.console.beepCount(), 1);

    m.io.console.gotoRowCol(10, 16);
    // Left arrow deletes just as backspace does: "abc" becomes "ab", then "a".
    m.typeKeys("abc\b" + key::left.bytes() + "\r");
    EXPECT_EQ(editLine(m.state).text, "a");

    m.io.console.gotoRowCol(10, 16);
    m.typeKeys("\r");
    r = editLine(m.state);
    EXPECT_EQ(r.outcome, EditOutcome::accepted);
    EXPECT_EQ(r.text, "");

    m.io.console.gotoRowCol(10, 16);
    // No Enter follows: the question mark ends the edit by itself, as Escape does below.
    m.typeKeys("ab?");
    EXPECT_EQ(editLine(m.state).outcome, EditOutcome::helpRequested);
    m.io.console.gotoRowCol(10, 16);
    m.typeKeys("ab\x1b");
    EXPECT_EQ(editLine(m.state).outcome, EditOutcome::cancelled);
}
