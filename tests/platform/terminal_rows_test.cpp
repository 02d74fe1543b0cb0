// Which 24 of the 25 console rows a terminal of 24 rows shows.
#include <gtest/gtest.h>

#include "platform/terminal/console.h"
#include "platform/terminal/terminal_view.h"

TEST(TerminalRows, A24RowTerminalDropsTheRowThatMattersLeast) {
    struct Case {
        const char* row1;   // text on console row 1 ("" for none)
        const char* row25;  // text on console row 25
        int cursorRow;
        int firstShown;
        const char* what;
    } cases[] = {
        {"", "-=[ prompt ]=-", 25, 2, "the title: an empty row 1, the prompt on 25"},
        {"-=[editor title]=-", "Press [ENTER] ...", 3, 2, "text on both: row 25 holds the keys"},
        {"", "", 12, 2, "both empty (the exit screen)"},
        {"Path not found", "", 3, 1, "a report from the top over an empty row 25"},
        {"\xB0\xB0\xB0", "", 12, 1, "glyphs other than letters count as text"},
        {"Disk full", "", 25, 2, "the cursor on row 25 is always shown"},
        {"", "-=[status]=-", 1, 1, "the cursor on row 1 is always shown"},
    };
    for (const Case& c : cases) {
        Console con;
        con.clearScreen();
        con.putCells(1, 1, c.row1, 0x1E);
        con.putCells(25, 1, c.row25, 0x1E);
        con.gotoRowCol(c.cursorRow, 1);
        EXPECT_EQ(firstShownRow(con, 24), c.firstShown) << c.what;
        EXPECT_EQ(firstShownRow(con, 25), 1) << c.what << ": 25 rows show them all";
        EXPECT_EQ(firstShownRow(con, 60), 1) << c.what;
    }
    // Blank glyphs show nothing, whatever their colour: a row of blanks and
    // NULs in the highlight colour is an empty row.
    Console con;
    con.clearScreen();
    con.putCells(1, 1, "Hit any key", 0x07);
    con.putCells(25, 1, std::string_view("  \0\xFF  ", 6), 0x4F);
    con.gotoRowCol(5, 1);
    EXPECT_EQ(firstShownRow(con, 24), 1);
}
