#include "shell/batch_hook.h"

// Placeholder: replaced by the menu builder implementation.
void hookBatchFiles(ProgramState&) {}
void hookBatchFile(ProgramState&, const std::string&) {}
