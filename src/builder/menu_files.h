#pragma once
// Z-Z.ANS read back from the drawn screen, and Z-Z.BAT.
#include <string>

struct ProgramState;

void writeMenuFiles(ProgramState& s);
// The bytes of the screen file for screen rows 1..lastRow.
std::string screenFileText(ProgramState& s, int lastRow);
// The bytes of the batch file for the current selection list.
std::string batchFileText(const ProgramState& s);
