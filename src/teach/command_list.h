#pragma once
// The teaching editor's list screen over the command table.
#include <string>

struct ProgramState;
struct CommandRow;

// Returns when the user leaves the editor; the caller restarts the program.
void runCommandEditor(ProgramState& s);
