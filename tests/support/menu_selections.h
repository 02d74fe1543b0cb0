#pragma once
// The selections of a written Z-Z.BAT that an emulator test presses, each
// with the host entry that its label names, and the small file helpers
// those tests share.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dosfs/dos_folder_tables.h"

std::string readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);
std::vector<std::string> crlfLines(const std::string& text);

struct Selection {
    char key = 0;
    std::string command;   // as its echo line shows it
    std::string expected;  // the evidence line of the folder or file its label names
};

// The CD and program selections of a Z-Z.BAT, with the host entry of the
// folder listing that each one names ("dir:NAME" or "file:NAME"; a CD to a
// name no folder has expects "no folder named NAME"). CD .. and MENU
// selections (A:, Dir /p, ...) are left out.
std::vector<Selection> selectionsToCheck(const std::string& batch, const std::vector<DosEntry>& entries);

// The selections beside what the emulator logged for each, one line each
// ("X " before a wrong one): "" when every one ran what its label names. The
// log must hold one line per selection.
std::string selectionsRunOtherwise(const std::vector<Selection>& selections, const std::vector<std::string>& logged,
                                   const std::string& emulator);
