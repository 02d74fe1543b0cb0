#pragma once
// The dialogue that teaches, changes or erases one command row.

struct ProgramState;
struct CommandRow;

enum class EditRowResult { saved, left };

EditRowResult editCommandRow(ProgramState& s, int tableRow);
