/*
 * Drives the command list with a scripted string of keys and compares the screens, colours, beeps
 * and stored table with what is expected. useTable puts a table into a fresh TestMachine;
 * runEditor feeds the keys and returns one snapshot per wait for a key. So waits[n] is the screen
 * after n keys, and an extended key such as Down counts as one. Screen rows and columns count from
 * 1, and table row r stands on screen row (r - 1) % 20 + 3. Letters placed behind the closing
 * Escape let keysUsed show where the editor stopped reading.
 */
#include <gtest/gtest.h>

#include "core/screen_kit.h"
#include "teach/command_list.h"
#include "teach/editor_driver.h"
#include "teach/table_line.h"

namespace {

const std::string title = "-=[This Is Where You Teach TVX New Commands or Edit/Delete Old Ones]=-";
const std::string header = "     |Type| Command Part 1 |Filename.Ext| Command Part 2 | Optional Extra |";
// An empty type code is shown as Menu, the same as code "0", and the dot between name and
// extension is drawn even when both are empty.
const std::string blankLine =
    "|Menu|                |        .   |                |                |";

// The row of the pointer, or 0 when it is nowhere; fails on two pointers.
int pointerRow(const Snapshot& shot) {
    // The scan runs on after a hit so that a pointer left undrawn-over on the old row is noticed.
    // With two pointers the test fails but goes on, and the lower row is returned.
    int found = 0;
    for (int r = 1; r <= screenRows; ++r)
        if (shot.text(r, 1, 3) == ">->") {
            EXPECT_EQ(found, 0) << "a second pointer on row " << r;
            found = r;
        }
    return found;
}

}  // namespace

TEST(CommandTableLine, FieldsInHeaderOrderCutAndPadded) {
    struct Case {
        CommandRow row;
        std::string line;
    };
    // The initialisers follow the order in which CommandRow stores its fields: file name, part 1,
    // part 2, extra command, extension, type code. The line shows them in another order, with the
    // type first and the name and extension between the two parts.
    const Case cases[] = {
        {{}, blankLine},
        {{"", "Dir", "/p", "Z-key", "", "0"},
         "|Menu|Dir             |        .   |/p              |Z-key           |"},
        {{"", "CD", "", "", "<DI", "1"},
         "|Move|CD              |        .<DI|                |                |"},
        {{"AUTOEXEC", "Type", "| more", "", "BAT", "2"},
         "|Swap|Type            |AUTOEXEC.BAT|| more          |                |"},
        {{"", "", "", "", "C  ", "3"},
         "|Use1|                |        .C  |                |                |"},
        {{"LONGERNAME", "A first part that is long", "a second part too long", "an extra command to cut",
          "ABCD", "4"},
         "|Use2|A first part tha|LONGERNA.ABC|a second part to|an extra command|"},
    };
    for (const auto& c : cases) {
        const std::string line = commandTableLine(c.row);
        ASSERT_EQ(line.size(), 70u);
        EXPECT_EQ(line, c.line);
        // The line is drawn from screen column 6, so column - 6 is the index into the string: the
        // last bar, in column 75, is character 69.
        for (int column : {6, 11, 28, 41, 58, 75}) EXPECT_EQ(line[column - 6], '|') << column;
        EXPECT_EQ(line[37 - 6], '.');
    }
}

TEST(CommandList, FirstPageLayoutAndColours) {
    TestMachine m;
    useTable(m, defaultTable());
    m.state.highlightRow = 16;  // left over from the main menu
    EditorRun run = runEditor(m, esc);
    ASSERT_TRUE(run.leftEditor);
    const Snapshot& shot = run.waits.front();
    EXPECT_EQ(shot.highlightRow, 0);

    EXPECT_EQ(shot.rowText(1), std::string(5, ' ') + title + std::string(5, ' '));
    EXPECT_EQ(shot.attr(1, 6), attributeOf(15, 1));
    EXPECT_EQ(shot.rowText(2), header + std::string(80 - header.size(), ' '));
    EXPECT_EQ(shot.attr(2, 1), attributeOf(14, 1));

    for (int line = 3; line <= 22; ++line) {
        const int tableRow = line - 2;
        EXPECT_EQ(shot.text(line, 6, 70), commandTableLine(m.state.commandTable[tableRow])) << line;
        // The backgrounds repeat every five table rows: rows 1 to 5 get 2 to 6, and row 6 gets 2
        // again. The remainder is taken of the table row, not the screen row, but a page of 20
        // keeps both in step.
        const int background = (tableRow - 1) % 5 + 2;
        EXPECT_EQ(shot.attr(line, 6), attributeOf(15, background)) << line;
        EXPECT_EQ(shot.attr(line, 75), attributeOf(15, background)) << line;
        // Columns 5 and 76 lie just outside the 70-column line, so the coloured band must not
        // spill over its bars.
        EXPECT_EQ(shot.attr(line, 5), attributeOf(15, 1)) << line;
        EXPECT_EQ(shot.attr(line, 76), attributeOf(15, 1)) << line;
    }
    EXPECT_EQ(shot.text(3, 6, 70), "|Menu|A:              |        .   |                |                |");
    // Screen row 22 is table row 20, the last default command; column 12 is where the first part
    // begins.
    EXPECT_EQ(shot.text(22, 12, 10), "Pkunzip -v");

    const std::pair<int, std::string> bottom[] = {
        {23, "[ESC] to Quit,  [?] for Help"},
        {24, "Use The Arrow Keys to Move The >-> Up And Down The Command Listing."},
        {25, "Press [ENTER] When The Arrow Is By The Line You Want To Change."},
    };
    for (const auto& [row, text] : bottom) {
        const int col = centerColumn(text);
        EXPECT_EQ(shot.text(row, col, static_cast<int>(text.size())), text) << row;
        EXPECT_EQ(shot.attr(row, col), attributeOf(14, 1)) << row;
    }

    EXPECT_EQ(pointerRow(shot), 3);
    EXPECT_EQ(shot.attr(3, 1), attributeOf(14, 1));
    EXPECT_EQ(shot.beeps, 0);
}

TEST(CommandList, DownStopsAtTheFirstBlankRowAndPagesBack) {
    TestMachine m;
    useTable(m, defaultTable());
    // 19 Downs reach row 20 (screen row 22); the 20th turns the page, the
    // 21st is refused on the blank row 21, Up turns back.
    EditorRun run = runEditor(m, times(20, key::down.bytes()) + key::down.bytes() + key::up.bytes() + esc);
    ASSERT_TRUE(run.leftEditor);

    // Moving on wipes the three pointer cells of the old row but leaves their colour as it was.
    const Snapshot& one = run.waits[1];
    EXPECT_EQ(pointerRow(one), 4);
    EXPECT_EQ(one.text(3, 1, 3), "   ");
    EXPECT_EQ(one.attr(3, 1), attributeOf(14, 1));

    const Snapshot& row20 = run.waits[19];
    EXPECT_EQ(pointerRow(row20), 22);

    const Snapshot& page2 = run.waits[20];
    EXPECT_EQ(pointerRow(page2), 3);
    EXPECT_EQ(page2.text(3, 6, 70), blankLine);
    EXPECT_EQ(page2.attr(3, 6), attributeOf(15, 2));  // table row 21: green again
    EXPECT_EQ(page2.attr(4, 6), attributeOf(15, 3));
    EXPECT_EQ(page2.rowText(1).substr(5, title.size()), title);
    EXPECT_EQ(page2.beeps, 0);

    // A refused key costs one beep and redraws nothing that differs, so the whole screen can be
    // compared.
    const Snapshot& refused = run.waits[21];
    EXPECT_EQ(refused.beeps, 1);
    EXPECT_EQ(refused.screen, page2.screen);

    const Snapshot& back = run.waits[22];
    EXPECT_EQ(pointerRow(back), 22);
    EXPECT_EQ(back.text(22, 12, 10), "Pkunzip -v");
    EXPECT_EQ(back.text(3, 12, 2), "A:");
    // The beep count runs on through the whole session: the 1 is still the refused Down, and
    // turning the page back added none.
    EXPECT_EQ(back.beeps, 1);
}

TEST(CommandList, RefusedKeysBeepAndMoveNothing) {
    TestMachine m;
    useTable(m, defaultTable());
    // Up belongs here because the pointer is still on table row 1, where there is nothing above
    // it. The same key is accepted further down the list.
    const std::string refused[] = {key::up.bytes(), key::extended(key::scanPgDn).bytes(), key::extended(key::scanPgUp).bytes(),
                                   key::extended(key::scanHome).bytes(), "a", " "};
    std::string keys;
    for (const auto& k : refused) keys += k;
    EditorRun run = runEditor(m, keys + esc);
    ASSERT_TRUE(run.leftEditor);
    const int n = static_cast<int>(std::size(refused));
    // Six refused keys give six beeps, one apiece, so a key that was silently dropped would show
    // up as a lower count.
    EXPECT_EQ(run.waits[n].beeps, n);
    EXPECT_EQ(run.waits[n].screen, run.waits[0].screen);
}

TEST(CommandList, EmptyTableKeepsThePointerOnRowOne) {
    TestMachine m;
    useTable(m, CommandTable{});
    EditorRun run = runEditor(m, key::down.bytes() + esc);
    ASSERT_TRUE(run.leftEditor);
    // Row 1 is itself the first blank row here, and Down does not go past a blank row.
    EXPECT_EQ(pointerRow(run.waits[1]), 3);
    EXPECT_EQ(run.waits[1].beeps, 1);
}

TEST(CommandList, FullTablePagesToTheLastRowOnly) {
    TestMachine m;
    CommandTable table{};
    // Rows are filled from index 1; element 0 of the table is not a list row.
    for (int r = 1; r <= commandRowsInTable; ++r) table[r] = {"", "Cmd" + std::to_string(r), "", "", "", "0"};
    useTable(m, table);
    EditorRun run = runEditor(m, times(239, key::down.bytes()) + key::down.bytes() + esc);
    ASSERT_TRUE(run.leftEditor);
    // 239 Downs from row 1 reach row 240. That is eleven full pages and 19 lines more, so the page
    // starts at row 11 * 20 + 1 = 221 and the pointer stands on screen row 3 + 19 = 22.
    const Snapshot& lastPage = run.waits[239];
    EXPECT_EQ(pointerRow(lastPage), 22);
    EXPECT_EQ(lastPage.text(3, 12, 6), "Cmd221");
    EXPECT_EQ(lastPage.text(22, 12, 6), "Cmd240");
    EXPECT_EQ(lastPage.beeps, 0);
    EXPECT_EQ(run.waits[240].beeps, 1);
    EXPECT_EQ(run.waits[240].screen, lastPage.screen);
}

TEST(CommandList, HelpPageRestoresTheScreenOrLeaves) {
    TestMachine m;
    useTable(m, defaultTable());
    EditorRun run = runEditor(m, times(3, key::down.bytes()) + "?" + enter + "?" + "x" + "?" + esc + "unread");
    ASSERT_TRUE(run.leftEditor);
    // Three Downs move the pointer off its starting row first, so a list that was merely opened
    // afresh would not match this snapshot.
    const Snapshot& before = run.waits[3];
    const Snapshot& help = run.waits[4];
    const std::string helpTitle = "Teaching TVX new commands";
    EXPECT_EQ(help.text(2, centerColumn(helpTitle), 25), helpTitle);
    // The title has 25 characters; reading 26 columns also proves that the dashes stop where it
    // ends.
    EXPECT_EQ(help.text(3, centerColumn(helpTitle), 26), std::string(25, '-') + " ");
    EXPECT_EQ(help.attr(2, 1), attributeOf(14, 1));
    const std::string status = "-=[Press [ESC] to Quit, Press [ENTER] to return to the teaching screen]=-";
    // Columns count from 1 and string positions from 0, hence the - 1.
    EXPECT_EQ(help.rowText(25).substr(centerColumn(status) - 1, status.size()), status);
    // The third text line begins with the two arrows.
    const std::string third = help.rowText(6);
    const std::size_t start = third.find_first_not_of(' ');
    EXPECT_EQ(third.substr(start, 7), "\x18 and \x19");
    EXPECT_EQ(pointerRow(help), 0);

    // Enter, or any other key but Escape, brings the list back cell for cell.
    EXPECT_EQ(run.waits[5].screen, before.screen);
    EXPECT_EQ(run.waits[7].screen, before.screen);
    EXPECT_EQ(run.waits[7].beeps, 0);
    // Escape on the help page leaves the editor at once.
    EXPECT_EQ(run.keysUsed(), 9);
}

TEST(CommandList, EscapeInTheDialogueLeavesTheEditor) {
    TestMachine m;
    useTable(m, defaultTable());
    EditorRun run = runEditor(m, enter + esc + "unread");
    EXPECT_TRUE(run.leftEditor);
    // Enter and Escape are the two keys used: Escape leaves the whole editor from the type
    // question and does not go back to the list.
    EXPECT_EQ(run.keysUsed(), 2);
    EXPECT_EQ(m.state.commandTable, defaultTable());
}

TEST(CommandList, EndGoesStraightToTheFirstBlankRow) {
    struct Case {
        int commands;  // rows 1 .. commands taught, the rest blank
        int pointerRow;
        std::string firstShown;  // command part 1 on screen row 3
        const char* what;
    } cases[] = {
        {5, 8, "Cmd1", "on the first page: the pointer moves, the page stays"},
        {20, 3, "", "table row 21: the next page, its first line"},
        {57, 20, "Cmd41", "table row 58, three pages on"},
        {0, 3, "", "an empty table: row 1 is the blank row"},
        {commandRowsInTable, 22, "Cmd221", "a full table: its last row"},
    };
    for (const Case& c : cases) {
        TestMachine m;
        CommandTable table{};
        for (int r = 1; r <= c.commands; ++r) table[r] = {"", "Cmd" + std::to_string(r), "", "", "", "0"};
        useTable(m, table);
        // The first Down makes End start from row 2 where there is a command to step past. On the
        // empty table that Down is refused and beeps, which is why the beeps of the last Down are
        // counted as a difference.
        EditorRun run = runEditor(m, key::down.bytes() + key::extended(key::scanEnd).bytes() + key::down.bytes() + esc);
        ASSERT_TRUE(run.leftEditor) << c.what;
        // Worked for 57 commands: the first blank row is 58, on the page that starts at row 41,
        // and 58 - 41 = 17 lines down is screen row 20.
        const Snapshot& atEnd = run.waits[2];
        EXPECT_EQ(pointerRow(atEnd), c.pointerRow) << c.what;
        EXPECT_EQ(trimmed(atEnd.text(3, 12, 16)), c.firstShown) << c.what;
        // Down from there is refused, as it is on the blank row.
        EXPECT_EQ(run.waits[3].beeps - atEnd.beeps, 1) << c.what;
        EXPECT_EQ(pointerRow(run.waits[3]), c.pointerRow) << c.what;
    }
    // Enter there teaches the new command on that row.
    TestMachine m;
    useTable(m, defaultTable());
    // The default table ends at row 20, so End reaches row 21. The last wait is the type question,
    // which shows the row being taught on screen row 3, still blank.
    EditorRun run = runEditor(m, key::extended(key::scanEnd).bytes() + enter + esc);
    EXPECT_EQ(run.last().text(3, 12, 16), std::string(16, ' '));
    EXPECT_EQ(trimmed(run.last().rowText(9)), "-=[COMMAND TYPE SELECTION]=-");
}
