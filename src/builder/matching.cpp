#include "builder/matching.h"

// Placeholder: replaced by the menu builder implementation.
void matchCommands(ProgramState&) {}
FindResult findEntry(const ProgramState&, const CommandRow&, MatchPass) { return {}; }
void addSelection(ProgramState&, CommandType, int, const std::string&) {}
