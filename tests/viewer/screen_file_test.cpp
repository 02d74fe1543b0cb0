// A screen file typed onto a console as DOS does it, and the screen written
// back as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/layout.h"
#include "builder/menu_files.h"
#include "builder/style.h"
#include "support/drawn_menu.h"
#include "support/test_machine.h"
#include "viewer/screen_file.h"

namespace {

// One expected cell, with row and column counted from 1 and attr as the DOS attribute byte:
// foreground in the low four bits, background in the next three, blink in the top bit.
struct ShownCell {
    int row, col;
    char ch;
    std::uint8_t attr;
};

// Only the listed cells are compared, so a case must name a blank cell explicitly to prove that
// nothing was drawn there. The cursor is where the next character would go.
struct DriverCase {
    const char* what;
    std::string bytes;
    std::vector<ShownCell> cells;
    int cursorRow, cursorCol;
};

std::string times(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }

}  // namespace

TEST(TypedScreenFile, TypesBytesAsDosWithAnAnsiDriver) {
    // ANSI numbers colours differently from the attribute byte: 31 is red, which is 4 in DOS, so
    // blinking red gives 0x80 + 4 = 0x84. Likewise bright 33 on 44 is 14 on 1, 0x1E. In the
    // full-row case, 80 characters already put the cursor on row 2, so CR LF moves it to row 3 and
    // row 2 stays blank.
    const std::vector<DriverCase> cases = {
        {"CR LF starts the next row", "AB\r\nC", {{1, 1, 'A', 7}, {1, 2, 'B', 7}, {2, 1, 'C', 7}}, 2, 2},
        {"LF alone keeps the column", "A\nB", {{1, 1, 'A', 7}, {2, 2, 'B', 7}}, 2, 3},
        {"column 80 wraps at once", times(80, 'x') + "y", {{1, 80, 'x', 7}, {2, 1, 'y', 7}}, 2, 2},
        {"so CR LF after a full row leaves a row empty", times(80, 'x') + "\r\ny",
         {{2, 1, ' ', 7}, {3, 1, 'y', 7}}, 3, 2},
        {"the last cell scrolls the screen", "\x1b[25;80HZ", {{24, 80, 'Z', 7}, {25, 80, ' ', 7}}, 25, 1},
        {"LF on the last row scrolls", "\x1b[25;1HA\nB", {{24, 1, 'A', 7}, {25, 2, 'B', 7}}, 25, 3},
        {"TAB goes to the next stop of 8", "A\tB", {{1, 2, ' ', 7}, {1, 9, 'B', 7}}, 1, 10},
        {"BS moves back", "AB\bC", {{1, 1, 'A', 7}, {1, 2, 'C', 7}}, 1, 3},
        {"Ctrl-Z ends the text", "A\x1a" "B", {{1, 1, 'A', 7}, {1, 2, ' ', 7}}, 1, 2},
        {"other control bytes are glyphs", "\x01\x18", {{1, 1, '\x01', 7}, {1, 2, '\x18', 7}}, 1, 3},
        {"cursor position", "\x1b[5;10HZ\x1b[HY", {{5, 10, 'Z', 7}, {1, 1, 'Y', 7}}, 1, 2},
        {"moves are kept on the screen", "\x1b[3;3H\x1b[9A\x1b[2CX\x1b[99B\x1b[99DY",
         {{1, 5, 'X', 7}, {25, 1, 'Y', 7}}, 25, 2},
        {"the writer's colour code: an empty reset, bright, colours", "\x1b[;1;33;44mQ", {{1, 1, 'Q', 0x1E}}, 1, 2},
        {"blink and a reset", "\x1b[5;31mQ\x1b[0mR\x1b[mS", {{1, 1, 'Q', 0x84}, {1, 2, 'R', 7}, {1, 3, 'S', 7}}, 1, 4},
        {"reverse", "\x1b[7mQ", {{1, 1, 'Q', 0x70}}, 1, 2},
        {"2J clears in the current colour", "AB\x1b[1;37;41m\x1b[2JX", {{1, 1, 'X', 0x4F}, {1, 2, ' ', 0x4F}, {25, 80, ' ', 0x4F}}, 1, 2},
        {"K erases to the row's end", "ABCD\x1b[1;2H\x1b[42m\x1b[K", {{1, 1, 'A', 7}, {1, 2, ' ', 0x27}, {1, 80, ' ', 0x27}}, 1, 2},
        {"save and restore the cursor", "\x1b[3;4H\x1b[sA\x1b[1;1H\x1b[uB", {{3, 4, 'B', 7}, {1, 1, ' ', 7}}, 3, 5},
        {"an unknown sequence is dropped whole", "\x1b[?7hX", {{1, 1, 'X', 7}, {1, 2, ' ', 7}}, 1, 2},
        {"a sequence cut short shows nothing", "A\x1b[31", {{1, 1, 'A', 7}, {1, 2, ' ', 7}}, 1, 2},
        {"ESC without [ is a glyph", "\x1b" "A", {{1, 1, '\x1b', 7}, {1, 2, 'A', 7}}, 1, 3},
    };
    // A fresh console for each case keeps colours, cursor and saved position from leaking into the
    // next one.
    for (const DriverCase& c : cases) {
        SCOPED_TRACE(c.what);
        Console console;
        console.setColour(14, 1);  // whatever was on the screen before: CLS comes first
        console.print("junk");
        // Cells expected as blank with attribute 7 would show leftover text or the 14 on 1 colour
        // if the screen were not cleared first.
        typeScreenFile(console, c.bytes);
        for (const ShownCell& cell : c.cells) {
            const std::string where = "row " + std::to_string(cell.row) + " col " + std::to_string(cell.col);
            // Plain char may be signed, so the cast makes the comparison one of byte values.
            EXPECT_EQ(console.cell(cell.row, cell.col).ch, static_cast<std::uint8_t>(cell.ch)) << where;
            EXPECT_EQ(console.cell(cell.row, cell.col).attr, cell.attr) << where;
        }
        EXPECT_EQ(console.cursorRow(), c.cursorRow);
        EXPECT_EQ(console.cursorCol(), c.cursorCol);
    }
    // Beeps are checked apart from the table because DriverCase has no field for them.
    Console console;
    typeScreenFile(console, "\x07\x07");
    EXPECT_EQ(console.beepCount(), 2) << "BEL rings";
}

namespace {

}  // namespace

// What the menu's batch file shows is the menu as drawn: the rows up to the
// cursor's, the light-shade background as blanks, the colours of a colour
// file (blink is not written), white on black for a black-and-white one.
TEST(TypedScreenFile, AWrittenMenuShowsAsItWasDrawn) {
    // The cases cross different selection counts and style letters with both values of choice: 1
    // expects the drawn colours, 2 expects attribute 7 throughout.
    const DrawnMenuCase cases[] = {{90, 1, 'A'}, {19, 1, 'J'}, {0, 1, 'E'}, {90, 2, 'A'}, {12, 2, 'C'}};
    for (const DrawnMenuCase& c : cases) {
        SCOPED_TRACE("selections " + std::to_string(c.selections) + " choice " + std::to_string(c.choice));
        TestMachine m;
        drawTestMenu(m, c);
        const Console& drawn = m.io.console;
        // The cursor's row after drawing decides how many rows are written to the file and where
        // the comparison switches to expecting blanks.
        const int lastRow = drawn.cursorRow();
        Console shown;
        typeScreenFile(shown, screenFileText(m.state, lastRow));
        for (int r = 1; r <= screenRows; ++r)
            for (int col = 1; col <= screenCols; ++col) {
                // Rows below the menu must look like a cleared screen, so this default stands for
                // them.
                Cell want{' ', 7};
                if (r <= lastRow) {
                    want = drawn.cell(r, col);
                    if (want.ch == 176) want.ch = ' ';
                    // The mask drops only the blink bit: 0x9E becomes 0x1E, with both colours
                    // intact.
                    want.attr = c.choice == 1 ? want.attr & 0x7F : 7;
                }
                // Stops at the first wrong cell, since one shifted row could otherwise report a
                // large part of the 2000 cells.
                ASSERT_EQ(shown.cell(r, col), want) << "row " << r << " col " << col;
            }
        EXPECT_EQ(shown.cursorRow(), lastRow);
        // The column must match too, so typing the file may not end with an extra line end or
        // stray characters.
        EXPECT_EQ(shown.cursorCol(), drawn.cursorCol());
    }
}

TEST(TypedScreenFile, WritesTheScreenAsUtf8Text) {
    Console console;
    // The first three bytes are code page 437 box-drawing characters and \x01 is its smiley, so
    // the text checks the conversion to UTF-8 as well as the trimming. The smiley lands on row 3,
    // after one empty row.
    typeScreenFile(console, "\xc9\xcd\xbb  \r\n\r\n\x1b[1;33;44m\x01 \x1b[0m");
    EXPECT_EQ(screenAsUtf8(console, false), "╔═╗\n\n☺\n") << "trailing blanks and empty rows at the end dropped";

    const std::string coloured = screenAsUtf8(console, true);
    // Coloured output keeps the full row width: two cells in the bright colour plus 78 blanks make
    // 80. Bright yellow, typed as 1;33, comes back as the single code 93.
    const std::string row3 = "\x1b[0;93;44m☺ \x1b[0;37;40m" + std::string(78, ' ') + "\x1b[0m\n";
    // Without this check a shorter text would wrap the unsigned subtraction below, and substr
    // would throw instead of failing the test plainly.
    ASSERT_GE(coloured.size(), row3.size());
    EXPECT_EQ(coloured.substr(coloured.size() - row3.size()), row3);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(coloured.rfind("\x1b[0;37;40m╔═╗", 0), 0u);

    Console blinking;
    typeScreenFile(blinking, "\x1b[5;30;47mX");
    // Blink comes back as code 5 after the two colours, though it was typed before them.
    EXPECT_NE(screenAsUtf8(blinking, true).find("\x1b[0;30;47;5mX"), std::string::npos);
    EXPECT_EQ(screenAsUtf8(Console{}, false), "") << "a blank screen is no text";
}
