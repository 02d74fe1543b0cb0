#pragma once
// Z-Z.ANS read back from the drawn screen, and Z-Z.BAT: of the page
// s.menu.pageNumber (Z-Z2.ANS and Z-Z2.BAT for the second, menu_pages.h).
#include <string>

struct ProgramState;

void writeMenuFiles(ProgramState& s);
// The bytes of the screen file for screen rows 1..lastRow.
std::string screenFileText(ProgramState& s, int lastRow);
// The bytes of the batch file for the current selection list.
std::string batchFileText(const ProgramState& s);
