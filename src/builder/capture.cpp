#include "builder/capture.h"
#include "shell/program_state.h"

// Placeholder: replaced by the menu builder implementation.
void captureDirectory(ProgramState&) {}
std::string parentDirName(const ProgramState&, const std::string& label) { return label; }
