#pragma once
// Appends "IF EXIST Z-Z.BAT Z-Z" to every batch file of the menu's directory
// that does not mention the menu yet.
#include <string>

struct ProgramState;

void hookBatchFiles(ProgramState& s);
void hookBatchFile(ProgramState& s, const std::string& listingLine);
