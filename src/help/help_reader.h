#pragma once
// The program's own explanation, shown a screen at a time.
#include <string>
#include <vector>

struct ProgramState;

const std::vector<std::string>& helpText();
void showHelp(ProgramState& s);
