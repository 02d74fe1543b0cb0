#include "workfiles/command_table.h"

// Placeholder: replaced by the work files implementation.
const std::vector<CommandRow>& builtInCommands() { static std::vector<CommandRow> rows; return rows; }
void loadCommandTable(ProgramState&) {}
void saveCommandTable(ProgramState&) {}
std::string typeName(const std::string&) { return "Menu"; }
std::string commandTableFileText(const CommandTable&, int, int) { return ""; }
