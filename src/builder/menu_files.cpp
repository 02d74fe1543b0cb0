#include "builder/menu_files.h"
#include "shell/program_state.h"

// Placeholder: replaced by the menu builder implementation.
void writeMenuFiles(ProgramState&) {}
std::string screenFileText(ProgramState&, int) { return ""; }
std::string batchFileText(const ProgramState&) { return ""; }
void writeScreenFile(ProgramState&, const std::string&, int) {}
void writeBatchFile(ProgramState&, const std::string&) {}
