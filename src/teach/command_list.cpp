#include "teach/command_list.h"

#include "shell/program_state.h"
#include "shell/screen_kit.h"
#include "teach/edit_dialogue.h"
#include "teach/help_pages.h"
#include "teach/table_line.h"
#include "workfiles/command_table.h"

namespace {

constexpr int firstLine = 3;
constexpr int lastLine = 22;
constexpr int rowsPerPage = lastLine - firstLine + 1;
constexpr int lastOffset = commandRowsInTable - rowsPerPage;

std::string fitted(const std::string& text, int width) {
    std::string out = text.substr(0, static_cast<std::size_t>(width));
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

}  // namespace

FieldSpan fieldSpan(RowField field) {
    switch (field) {
    case RowField::type: return {7, 4};
    case RowField::commandPart1: return {12, 16};
    case RowField::fileName: return {29, 8};
    case RowField::extension: return {38, 3};
    case RowField::commandPart2: return {42, 16};
    case RowField::extraCommand: return {59, 16};
    }
    return {7, 4};
}

std::string shownField(const CommandRow& row, RowField field) {
    const int width = fieldSpan(field).width;
    switch (field) {
    case RowField::type: return fitted(typeName(row.typeCode), width);
    case RowField::commandPart1: return fitted(row.commandPart1, width);
    case RowField::fileName: return fitted(row.fileName, width);
    case RowField::extension: return fitted(row.extension, width);
    case RowField::commandPart2: return fitted(row.commandPart2, width);
    case RowField::extraCommand: return fitted(row.extraCommand, width);
    }
    return "";
}

std::string commandTableLine(const CommandRow& row) {
    // Bars at columns 6, 11, 28, 41, 58 and 75, a dot at 37 between name and extension.
    return "|" + shownField(row, RowField::type) + "|" + shownField(row, RowField::commandPart1) + "|" +
           shownField(row, RowField::fileName) + "." + shownField(row, RowField::extension) + "|" +
           shownField(row, RowField::commandPart2) + "|" + shownField(row, RowField::extraCommand) + "|";
}

namespace {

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

void drawPointer(ProgramState& s, int oldLine, int newLine) {
    Console& con = s.console();
    con.setColour(14, 1);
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
        const std::string k = s.keyboard().readKey();
        int wanted = line;
        if (k == std::string(1, key::escape)) {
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
        } else if (k == "?") {
            if (showHelpPage(s, listHelpPage()) == HelpExit::leftEditor) return;
            continue;
        } else if (k == std::string(1, key::enter)) {
            if (editCommandRow(s, offset + line - 2) == EditRowResult::left) return;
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
            offset += rowsPerPage;
            line = firstLine;
            drawPage(s, offset);
            drawPointer(s, 0, line);
        } else {
            s.io->beep();
        }
    }
}
