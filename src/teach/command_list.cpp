#include "teach/command_list.h"

// Placeholder: replaced by the teaching editor implementation.
void runCommandEditor(ProgramState&) {}
std::string commandTableLine(const CommandRow&) { return ""; }
