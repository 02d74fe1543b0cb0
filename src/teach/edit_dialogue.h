#pragma once
// The dialogue that teaches, changes or erases one command row.
#include <optional>

#include "teach/table_line.h"

struct ProgramState;
struct CommandRow;

enum class EditRowResult { saved, left };

EditRowResult editCommandRow(ProgramState& s, int tableRow);
// Row 3: the row in the table-line format in 11 on 1; the field of the
// current question, when there is one, again over its own place in 15 on 4.
void drawEditedRow(ProgramState& s, const CommandRow& row, std::optional<RowField> highlighted);
