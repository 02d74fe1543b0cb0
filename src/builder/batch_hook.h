#pragma once
// Appends "IF EXIST Z-Z.BAT Z-Z" to every batch file of the menu's directory
// that does not mention the menu yet.
#include <string>
#include <vector>

struct ProgramState;

void hookBatchFiles(ProgramState& s);
// The same over the lines of TVX.TMP already read.
void hookBatchFiles(ProgramState& s, const std::vector<std::string>& listingLines);
void hookBatchFile(ProgramState& s, const std::string& listingLine);
