#pragma once
// The built-in list: the 20 commands a new TVX.CNF starts with, and the
// blank row that ends it.
#include <vector>

#include "core/command_row.h"

const std::vector<CommandRow>& builtInCommands();
