#pragma once
// "tvx --list [FOLDER]": every menu of a tree, with its selections as its
// Z-Z.BAT runs them and whether the menu is older than its folder's
// contents.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs/dos_disk.h"
#include "platform/dosfs/dos_folder_tables.h"
#include "undo/menu_tree.h"

struct ListedSelection {
    int code = 0;             // the key's character code, 33 for "!"
    std::string command;      // what the selection runs, its lines joined by " / "
};

// The selections of a menu batch file: the blocks after "goto %err%", each
// under its label (the key's code), without the echo line that shows the
// command and the lines that go back to the menu.
std::vector<ListedSelection> selectionsOf(std::string_view batchBytes);

// Why the menu of a folder is older than what the folder holds now, or ""
// when it is not: entries came or went since it was made (its undo record
// says what they were then), or, for a menu without a record, a file is
// newer than its Z-Z.BAT.
std::string whyOutOfDate(const DosDisk& disk, const std::string& dosFolder, const std::vector<DosEntry>& entries);

// The listing of one folder's menu: a heading line, then a line for each
// selection; "" when the folder has no Z-Z.BAT.
std::string menuListing(const DosDisk& disk, const std::string& dosFolder, const std::vector<DosEntry>& entries,
                        bool& outOfDate);

// Runs the command on the words after "--list"; the exit status: 0 listed,
// 2 a wrong command line or folder.
int runListCommand(const std::vector<std::string>& words, const DrivesFinder& findDrives);
