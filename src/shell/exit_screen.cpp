#include "shell/exit_screen.h"
#include "platform/dos_error.h"

// Placeholder: replaced by the shell implementation.
void showExitScreen(ProgramState&) { throw ProgramEnd{0}; }
