#pragma once
// The program's own explanation, shown a screen at a time.
#include <string>
#include <vector>

struct ProgramState;

void showHelp(ProgramState& s);
