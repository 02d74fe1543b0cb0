#include "autocreate/auto_pass.h"
#include "platform/dos_error.h"

// Placeholder: replaced by the auto-creation implementation.
void detectPass(ProgramState&) {}
void showPassProgress(ProgramState&) {}
void endOfPassStep(ProgramState&) { throw ProgramEnd{0}; }
std::string percentText(int) { return ""; }
