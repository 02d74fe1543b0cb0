#pragma once
// Drives the teaching editor in-process over a scratch machine: keys come
// from a script, and the screen is kept each time the editor waits for a key.
#include <string>
#include <vector>

#include "support/test_machine.h"

struct Snapshot {
    ScreenImage screen{};
    int beeps = 0;
    int cursorRow = 0;
    int cursorCol = 0;
    int highlightRow = 0;

    std::string rowText(int row) const;
    std::string text(int row, int col, int length) const;
    std::uint8_t attr(int row, int col) const;
};

struct EditorRun {
    // waits[i]: the screen when key i was asked for; the last one is the
    // screen at the end of the run.
    std::vector<Snapshot> waits;
    bool leftEditor = false;      // runCommandEditor returned (the caller would restart)
    int keysUsed() const { return static_cast<int>(waits.size()) - 1; }
    const Snapshot& last() const { return waits.back(); }
};

// Runs runCommandEditor over the keys (a byte string; "\0" + scan code is an
// extended key). Running out of keys ends the run with leftEditor false.
EditorRun runEditor(TestMachine& m, const std::string& keys);

// The table of a fresh installation in file order: the twenty default
// commands sorted, then blank rows.
CommandTable defaultTable();
// Puts a table into the machine's state, with commandCount counted.
void useTable(TestMachine& m, const CommandTable& table);

// A row's text without the blanks around it.
std::string centredText(const Snapshot& shot, int row);
// Keys repeated.
std::string times(int count, const std::string& keys);
inline const std::string enter = "\r";
inline const std::string esc = "\x1b";
