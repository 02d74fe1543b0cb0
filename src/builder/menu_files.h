#pragma once
// Z-Z.ANS read back from the drawn screen, and Z-Z.BAT: of the page
// s.menu.pageNumber (Z-Z2.ANS and Z-Z2.BAT for the second, menu_pages.h).
#include <string>
#include <vector>

#include "platform/dosfs/dos_disk.h"

struct ProgramState;

// The page's two files, written as one set with the folder's undo record.
void writeMenuFiles(ProgramState& s);
// The page's two files, the status line saying each as it is made.
std::vector<DosDisk::FileBytes> menuFileBytes(ProgramState& s);
// Files of the folder's menu written as one set, the folder's undo record
// brought up to date with them (and written first).
void writeMenuFileSet(ProgramState& s, std::vector<DosDisk::FileBytes> files);
// The bytes of the screen file for screen rows 1..lastRow.
std::string screenFileText(ProgramState& s, int lastRow);
// The bytes of the batch file for the current selection list.
std::string batchFileText(const ProgramState& s);
