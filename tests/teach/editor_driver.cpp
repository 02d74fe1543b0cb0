/*
 * Plays a scripted run of keys through the command editor and collects screen snapshots for tests
 * to examine. Snapshot readers take rows and columns counted from 1 and turn them into offsets in
 * one flat cell array. The table helpers build the expected default rows and put a table into the
 * machine's state before a run.
 */
#include "teach/editor_driver.h"

#include "support/scripted_keys.h"
#include "teach/command_list.h"
#include "workfiles/command_table.h"

std::string Snapshot::rowText(int row) const { return text(row, 1, screenCols); }

std::string Snapshot::text(int row, int col, int length) const {
    std::string out;
    // Screen row 2, column 1 is cell (2 - 1) * 80 + 1 - 1 = 80. No bounds are checked, and a
    // length running past column 80 continues on the next row.
    for (int c = col; c < col + length; ++c) out += static_cast<char>(screen[(row - 1) * screenCols + c - 1].ch);
    return out;
}

std::uint8_t Snapshot::attr(int row, int col) const { return screen[(row - 1) * screenCols + col - 1].attr; }

EditorRun runEditor(TestMachine& m, const std::string& keys) {
    EditorRun run;
    scriptKeys(m, keys).onWait = [&] {
        const Console& con = m.io.console;
        // The values follow Snapshot's field order; the last four are all ints, so a swapped pair
        // would still compile.
        run.waits.push_back({con.saveScreen(), con.beepCount(), con.cursorRow(), con.cursorCol(), m.state.highlightRow});
    };
    try {
        runCommandEditor(m.state);
        run.leftEditor = true;
        const Console& con = m.io.console;
        // A normal return leaves no unanswered key request, so this extra snapshot keeps
        // keysUsed() right: one key that leaves the editor gives two entries, minus one.
        run.waits.push_back({con.saveScreen(), con.beepCount(), con.cursorRow(), con.cursorCol(), m.state.highlightRow});
    } catch (const KeyInputEnded&) {
    }
    // The wait callback holds a reference to the local run, so the key source is detached before
    // returning.
    m.setKeySource(nullptr);
    return run;
}

CommandTable defaultTable() {
    // {fileName, commandPart1, commandPart2, extraCommand, extension, typeCode}
    const CommandRow rows[] = {
        {"", "A:", "", "", "", "0"},
        {"", "B:", "", "", "", "0"},
        {"", "C:", "", "", "", "0"},
        {"", "Del Z-Z.Ans", "", "", "", "0"},
        {"", "Dir", "/p", "Z-key", "", "0"},
        {"", "CD", "", "", "<DI", "1"},
        {"", "Basic", "", "", "BAS", "3"},
        {"", "", "", "", "BAT", "3"},
        {"", "", "", "", "COM", "3"},
        {"", "", "", "", "EXE", "3"},
        {"", "Type", "", "Z-key", "ANS", "4"},
        {"", "Pkxarc -v", "", "Z-key", "ARC", "4"},
        {"", "Type", "| more", "Z-key", "DOC", "4"},
        {"", "Ice l", "", "Z-key", "ICE", "4"},
        {"", "Type", "| More", "Z-key", "LOG", "4"},
        {"", "Lharc l", "", "Z-key", "LZH", "4"},
        {"", "Type", "| more", "Z-key", "ME", "4"},
        {"", "Type", "| more", "Z-key", "PAD", "4"},
        {"", "Type", "| more", "Z-key", "TXT", "4"},
        {"", "Pkunzip -v", "", "Z-key", "ZIP", "4"},
    };
    CommandTable table{};
    // Rows count from 1; entry 0 stays empty, as do the rows after the twentieth.
    int n = 1;
    for (const auto& row : rows) table[n++] = row;
    return table;
}

void useTable(TestMachine& m, const CommandTable& table) {
    m.state.commandTable = table;
    m.state.commandCount = 0;
    // A row counts as a command when its typeCode is filled, wherever it stands; blank rows in
    // between are skipped, not taken as the end.
    for (int r = 1; r <= commandRowsInTable; ++r)
        if (!table[r].typeCode.empty()) ++m.state.commandCount;
    m.state.commandTableLoaded = true;
}

std::string centredText(const Snapshot& shot, int row) {
    std::string text = shot.rowText(row);
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    // With "  AB " first is 2 and the last non-blank is 3, so 3 - 2 + 1 = 2 characters are kept.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string times(int count, const std::string& keys) {
    std::string out;
    for (int i = 0; i < count; ++i) out += keys;
    return out;
}
