#include "shell/main_menu.h"
#include "platform/dos_error.h"

// Placeholder: replaced by the shell implementation.
void drawMainMenu(ProgramState&) {}
void drawMainMenuPrompt(ProgramState&) {}
void runMainMenu(ProgramState&) { throw ProgramEnd{0}; }
void dispatchChoice(ProgramState&) { throw ProgramEnd{0}; }
