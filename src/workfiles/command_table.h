#pragma once
// The table of taught commands and its file TVX.CNF in HomeDir.
#include <string>
#include <vector>

#include "core/command_row.h"

struct ProgramState;

void loadCommandTable(ProgramState& s);
void saveCommandTable(ProgramState& s);
// The four-letter name shown for a type code ("Menu", "Move", ...).
std::string typeName(const std::string& typeCode);
// The bytes of rows first..last as TVX.CNF holds them.
std::string commandTableFileText(const CommandTable& table, int first, int last);
