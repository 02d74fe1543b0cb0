#pragma once
// "tvx --undo [FOLDER]": the folder and every folder below it taken back to
// what they held before tvx, from the undo record (Z-Z.UND) of each.
#include <string>
#include <vector>

#include "platform/dosfs/dos_disk.h"
#include "undo/menu_tree.h"

// Takes one folder back and says what was done there, in one line ("" when
// the folder has neither a record nor a menu). A file changed since tvx
// last wrote it is left as it is, and its earlier bytes stay in the record;
// problems is counted up for each file that could not be given back.
std::string undoFolder(DosDisk& disk, const std::string& dosFolder, int& problems);

// Runs the command on the words after "--undo"; the exit status: 0 done,
// 1 some file could not be given back, 2 a wrong command line or folder.
int runUndoCommand(const std::vector<std::string>& words, const DrivesFinder& findDrives);
