#pragma once
// Applies the command table to the listing: the extension pass and the
// file-name pass turn command rows into menu selections.
#include <string>
#include <string_view>

#include "core/program_state.h"

enum class MatchPass { extension, fileName };

struct FindResult {
    bool found = false;
    int index = 0;
};

void matchCommands(ProgramState& s);
FindResult findEntry(const ProgramState& s, const CommandRow& row, MatchPass pass);
// Keeps the match in s.menu.matches and, while the menu has room, appends
// its selection.
void addSelection(ProgramState& s, CommandType kind, int row, std::string_view line);
// The selection that a kept match makes.
MenuItem selectionOf(const ProgramState& s, const MatchedSelection& match);
// The same made in an item of a table, into the room its strings have.
void formSelection(const ProgramState& s, const MatchedSelection& match, MenuItem& item);
