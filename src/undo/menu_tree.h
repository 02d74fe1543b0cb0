#pragma once
// The folders of a tree as "tvx --undo" and "tvx --list" go through them:
// the start and every sub-folder below it that DOS sees, each once, none off
// the drives.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dosfs/dos_disk.h"
#include "platform/dosfs/dos_folder_tables.h"

// Calls visit for the start folder (a DOS path) and every folder below it,
// each before the folders it holds, with the entries DOS sees in it.
void forEachFolder(const DosDisk& disk, const std::string& dosStart,
                   const std::function<void(const std::string& dosFolder, const std::vector<DosEntry>& entries)>& visit);

// The entry with this DOS name, if the folder has one.
const DosEntry* entryNamed(const std::vector<DosEntry>& entries, std::string_view dosName);

// The drives as the program's set-up finds them from the working directory
// (the TVX_DRIVE_* variables, the user's DOSBox configuration, or drive C
// the start folder); empty, with the reason in whyNot, when unusable.
using DrivesFinder = std::function<std::optional<DosDrives>(std::string& whyNot)>;

// The disk of a command over one folder's tree ("--undo [FOLDER]"): the
// folder (the working directory when none is given) becomes the DOS current
// directory, on the drives findDrives gives from there. Empty, with the
// message written and status set, when the words or the folder will not do.
std::optional<DosDisk> diskAtFolder(const std::vector<std::string>& words, const char* option, int& status,
                                    const DrivesFinder& findDrives);
