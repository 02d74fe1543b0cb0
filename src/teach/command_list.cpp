/*
 * Lets the user walk the command table page by page and open a row for editing. The position is a
 * page offset plus a screen line, and the table row is offset + line - 2, so both must stay in
 * step with what is drawn. A move within a page redraws only the pointer, while a page change
 * redraws the screen. Enter hands the row to the edit dialogue, and a save comes back to the first
 * page.
 */
#include "teach/command_list.h"

#include "core/program_state.h"
#include "core/screen_kit.h"
#include "teach/edit_dialogue.h"
#include "teach/editor_help_texts.h"
#include "teach/help_pages.h"
#include "teach/table_line.h"

namespace {

constexpr int firstLine = 3;
constexpr int lastLine = 22;
constexpr int rowsPerPage = lastLine - firstLine + 1;
// With 20 rows to a page this is 220, the offset of the page showing rows 221-240.
constexpr int lastOffset = commandRowsInTable - rowsPerPage;

void drawPage(ProgramState& s, int offset) {
    Console& con = s.console();
    con.setColour(15, 1);
    con.clearScreen();
    const std::string title = "-=[This Is Where You Teach TVX New Commands or Edit/Delete Old Ones]=-";
    con.gotoRowCol(1, centerColumn(title));
    con.print(title);
    con.setColour(14, 1);
    con.gotoRowCol(2, 1);
    con.print(tableHeader);
    for (int line = firstLine; line <= lastLine; ++line) {
        const int tableRow = offset + line - 2;
        // The colour belongs to the table row: green, cyan, red, magenta, brown.
        con.setColour(15, (tableRow - 1) % 5 + 2);
        con.gotoRowCol(line, tableLineColumn);
        con.print(commandTableLine(s.commandTable[tableRow]));
    }
    con.setColour(14, 1);
    con.gotoRowCol(lastLine, 1);
    printCentered(s, "[ESC] to Quit,  [?] for Help");
    printCentered(s, "Use The Arrow Keys to Move The >-> Up And Down The Command Listing.");
    printCentered(s, "Press [ENTER] When The Arrow Is By The Line You Want To Change.");
}

// The table row where a new command is taught: the first blank row, which
// Down reaches and never passes; the last row of a full table.
int firstBlankRow(const ProgramState& s) {
    for (int r = 1; r <= commandRowsInTable; ++r)
        if (s.commandTable[r].typeCode.empty()) return r;
    return commandRowsInTable;
}

void drawPointer(ProgramState& s, int oldLine, int newLine) {
    Console& con = s.console();
    con.setColour(14, 1);
    // Zero stands for a freshly drawn page, which has no old pointer to erase.
    if (oldLine != 0) {
        con.gotoRowCol(oldLine, 1);
        con.print("   ");
    }
    con.gotoRowCol(newLine, 1);
    con.print(">->");
}

}  // namespace

void runCommandEditor(ProgramState& s) {
    s.highlightRow = 0;
    s.console().setWindow(1, screenRows);
    int offset = 0;
    int line = firstLine;
    drawPage(s, offset);
    drawPointer(s, 0, line);
    for (;;) {
        const Key k = s.keyboard().readKey();
        int wanted = line;
        if (k.is(key::escape)) {
            return;
        } else if (k == key::down) {
            // The pointer stops on the first blank row: that is where a new command is taught.
            if (s.commandTable[offset + line - 2].typeCode.empty()) {
                s.io->beep();
                continue;
            }
            wanted = line + 1;
        } else if (k == key::up) {
            wanted = line - 1;
        } else if (k == key::extended(key::scanEnd)) {
            // Straight to the first blank row, a page or many Downs away.
            const int target = firstBlankRow(s);
            const int targetOffset = (target - 1) / rowsPerPage * rowsPerPage;
            const int targetLine = firstLine + (target - 1) % rowsPerPage;
            if (targetOffset != offset) {
                offset = targetOffset;
                drawPage(s, offset);
                drawPointer(s, 0, targetLine);
            } else {
                drawPointer(s, line, targetLine);
            }
            line = targetLine;
            // The move is complete, so the paging step below, which works from wanted, must be
            // skipped.
            continue;
        } else if (k.is('?')) {
            if (showHelpPage(s, listHelpPage()) == HelpExit::leftEditor) return;
            continue;
        } else if (k.is(key::enter)) {
            if (editCommandRow(s, offset + line - 2) == EditRowResult::left) return;
            // The dialogue cleared the screen, so the page and the pointer both have to be drawn
            // again.
            offset = 0;
            line = firstLine;
            drawPage(s, offset);
            drawPointer(s, 0, line);
            continue;
        } else {
            s.io->beep();
            continue;
        }

        if (wanted >= firstLine && wanted <= lastLine) {
            drawPointer(s, line, wanted);
            line = wanted;
        } else if (wanted < firstLine && offset > 0) {
            offset -= rowsPerPage;
            line = lastLine;
            drawPage(s, offset);
            drawPointer(s, 0, line);
        } else if (wanted > lastLine && offset < lastOffset) {
            // Offsets move in whole pages of 20, so they meet the last offset exactly and the page
            // never runs past row 240.
            offset += rowsPerPage;
            line = firstLine;
            drawPage(s, offset);
            drawPointer(s, 0, line);
        } else {
            // Reached by Up on row 1 and by Down on a filled row 240; the position stays as it
            // was.
            s.io->beep();
        }
    }
}
