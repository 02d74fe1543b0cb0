#pragma once
// The built-in list: the 20 commands a new TVX.CNF starts with, and the
// blank row that ends it.
#include <array>
#include <vector>

#include "core/command_row.h"

const std::vector<CommandRow>& builtInCommands();

// The built-in list for a machine whose drives are those marked true. On a
// machine without a drive C (a tree mounted as D:, as emulators allow) the
// row "C:" becomes one row for each of its fixed drives, so a menu offers
// "D:" rather than a drive that is not there; with a drive C it is the
// built-in list as it stands.
std::vector<CommandRow> builtInCommandsForDrives(const std::array<bool, 26>& mapped);
