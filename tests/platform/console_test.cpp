#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/terminal/console.h"

namespace {

std::string rowText(const Console& con, int row) {
    std::string text;
    for (int c = 1; c <= screenCols; ++c) text += static_cast<char>(con.cell(row, c).ch);
    return text;
}

std::string padded(const std::string& text) { return text + std::string(screenCols - text.size(), ' '); }

}  // namespace

// Printing in column 80 leaves the cursor at "column 81" on the same row;
// only the next character wraps, so a full row followed by a position change
// never scrolls.
TEST(Console, TheWrapAfterColumn80WaitsForTheNextCharacter) {
    Console con;
    con.setColour(14, 1);
    con.gotoRowCol(25, 79);
    con.print("ab");
    EXPECT_EQ(con.cursorRow(), 25);
    EXPECT_EQ(con.cursorCol(), 81);
    EXPECT_EQ(con.cell(25, 80), (Cell{'b', 0x1E}));
    EXPECT_EQ(rowText(con, 24), std::string(80, ' ')) << "nothing scrolled yet";

    con.gotoRowCol(3, 80);
    con.print("xy");  // x in column 80, y wraps to row 4
    EXPECT_EQ(con.cell(3, 80).ch, 'x');
    EXPECT_EQ(con.cell(4, 1).ch, 'y');
    EXPECT_EQ(con.cursorRow(), 4);
    EXPECT_EQ(con.cursorCol(), 2);
}

// A line end on the window's last row scrolls the window's rows only; the
// new bottom row takes the current colour. Outside the window, the bottom of
// the screen stops the cursor without scrolling.
TEST(Console, ALineEndScrollsTheWindowAndNothingElse) {
    Console con;
    for (int r = 1; r <= screenRows; ++r) con.putCell(r, 1, static_cast<std::uint8_t>('A' + r - 1), 7);
    con.setWindow(1, 24);
    EXPECT_EQ(con.cursorRow(), 1);
    con.setColour(15, 4);
    con.gotoRowCol(24, 5);
    con.lineEnd();
    EXPECT_EQ(con.cursorRow(), 24);
    EXPECT_EQ(con.cursorCol(), 1);
    EXPECT_EQ(con.cell(1, 1).ch, 'B');
    EXPECT_EQ(con.cell(23, 1).ch, 'X');
    EXPECT_EQ(con.cell(24, 1), (Cell{' ', 0x4F}));
    EXPECT_EQ(con.cell(24, 80), (Cell{' ', 0x4F}));
    EXPECT_EQ(con.cell(25, 1).ch, 'Y') << "the row below the window stays";

    con.setWindow(1, 10);
    con.gotoRowCol(25, 1);
    con.lineEnd();
    EXPECT_EQ(con.cursorRow(), 25);
    EXPECT_EQ(con.cell(1, 1).ch, 'B') << "a line end below the window scrolls nothing";
}

// What was drawn reads back cell for cell; a direct cell write moves no
// cursor, and a kept screen comes back whole.
TEST(Console, CellsReadBackAndAKeptScreenComesBack) {
    Console con;
    con.setColour(10, 1);
    con.clearScreen();
    EXPECT_EQ(con.cell(12, 40), (Cell{' ', 0x1A}));
    con.gotoRowCol(2, 3);
    con.print("Hi\xDB");
    EXPECT_EQ(rowText(con, 2), padded("  Hi\xDB"));
    EXPECT_EQ(con.cell(2, 5), (Cell{0xDB, 0x1A}));

    const ScreenImage kept = con.saveScreen();
    con.putCell(2, 3, 'X', attributeOf(31, 4));
    EXPECT_EQ(con.cursorRow(), 2);
    EXPECT_EQ(con.cursorCol(), 6);
    EXPECT_EQ(con.cell(2, 3), (Cell{'X', 0xCF})) << "a foreground of 16-31 blinks";
    con.putCell(26, 1, 'Z', 7);  // off the screen: ignored
    EXPECT_EQ(con.cell(26, 1), Cell{});
    // A run of cells is cut at both edges of its row and moves no cursor.
    con.putCells(3, 78, "abcde", 0x1E);
    con.putCells(4, -1, "xyz", 0x1E);
    con.putCells(26, 1, "lost", 0x1E);
    EXPECT_EQ(rowText(con, 3).substr(77), "abc");
    EXPECT_EQ(rowText(con, 4).substr(0, 2), "z ");
    EXPECT_EQ(con.cell(3, 78), (Cell{'a', 0x1E}));
    EXPECT_EQ(con.cursorCol(), 6);
    con.restoreScreen(kept);
    EXPECT_EQ(con.image(), kept);
    EXPECT_EQ(con.cell(2, 3).ch, 'H');
}

// print, printRepeated and printCells are printChar byte by byte in one call:
// the same cells, the same deferred wrap, the same scroll of the window (its
// new row blank in the colour current at the call) and the same cursor, from
// starts that wrap mid-piece and on the window's last row.
TEST(Console, APieceInOneCallLandsAsItsCharactersOneByOne) {
    struct Start {
        int row, col;
        std::size_t length;
    };
    const Start starts[] = {{1, 1, 1920}, {3, 75, 12}, {24, 80, 3}, {25, 70, 200}, {10, 1, 0}, {25, 81, 1}};
    for (const Start& at : starts) {
        std::string bytes;
        std::vector<Cell> cells;
        for (std::size_t i = 0; i < at.length; ++i) {
            bytes += static_cast<char>('A' + i % 26);
            cells.push_back(Cell{static_cast<std::uint8_t>(bytes.back()), static_cast<std::uint8_t>(i % 7 + 1)});
        }
        auto prepared = [&] {
            Console con;
            con.setWindow(2, 25);
            for (int r = 2; r <= screenRows; ++r) con.putCells(r, 1, std::to_string(r), 0x4F);
            con.setColour(14, 1);
            con.gotoRowCol(at.row, std::min(at.col, screenCols));
            if (at.col > screenCols) con.print("x");  // the cursor in "column 81"
            return con;
        };
        const std::string where = std::to_string(at.row) + "," + std::to_string(at.col) + "+" +
                                  std::to_string(at.length);

        Console byChar = prepared();
        for (const char c : bytes) byChar.printChar(static_cast<std::uint8_t>(c));
        Console printed = prepared();
        printed.print(bytes);
        EXPECT_EQ(printed.image(), byChar.image()) << where;
        EXPECT_EQ(printed.cursorRow(), byChar.cursorRow()) << where;
        EXPECT_EQ(printed.cursorCol(), byChar.cursorCol()) << where;

        Console sameByChar = prepared();
        for (std::size_t i = 0; i < at.length; ++i) sameByChar.printChar(176);
        Console repeated = prepared();
        repeated.printRepeated(176, at.length);
        EXPECT_EQ(repeated.image(), sameByChar.image()) << where;
        EXPECT_EQ(repeated.cursorRow(), sameByChar.cursorRow()) << where;
        EXPECT_EQ(repeated.cursorCol(), sameByChar.cursorCol()) << where;

        Console colouredByChar = prepared();
        for (const Cell& cell : cells) {
            // A row scrolled in is blank in the colour current at the call.
            if (colouredByChar.cursorCol() > screenCols) {
                colouredByChar.setColour(14, 1);
                colouredByChar.lineEnd();
            }
            colouredByChar.setColour(cell.attr & 15, cell.attr >> 4);
            colouredByChar.printChar(cell.ch);
        }
        Console inCells = prepared();
        inCells.printCells(cells);
        EXPECT_EQ(inCells.image(), colouredByChar.image()) << where;
        EXPECT_EQ(inCells.cursorRow(), colouredByChar.cursorRow()) << where;
        EXPECT_EQ(inCells.cursorCol(), colouredByChar.cursorCol()) << where;
        EXPECT_EQ(inCells.currentAttr(), attributeOf(14, 1)) << where << ": the current colour stays";
    }
}
