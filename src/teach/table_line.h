#pragma once
// Where each field of a command row stands on a table line (the list screen
// and row 3 of the edit dialogue share the format).
#include <optional>
#include <string>

struct CommandRow;
struct ProgramState;

enum class RowField { type, commandPart1, fileName, extension, commandPart2, extraCommand };

struct FieldSpan {
    int column;  // screen column of the first character
    int width;
};

inline constexpr int tableLineColumn = 6;
inline constexpr int tableLineWidth = 70;

FieldSpan fieldSpan(RowField field);
// One 70-character table line (columns 6-75 of the list screen).
std::string commandTableLine(const CommandRow& row);
// The field as the table line shows it: typeName for the type, the text
// otherwise, cut or filled with spaces to its width.
std::string shownField(const CommandRow& row, RowField field);
// Row 3 of the edit dialogue: the row in the table-line format in 11 on 1;
// the field of the current question, when there is one, again over its own
// place in 15 on 4.
void drawEditedRow(ProgramState& s, const CommandRow& row, std::optional<RowField> highlighted);

// Row 2 of both screens.
inline const std::string tableHeader =
    "     |Type| Command Part 1 |Filename.Ext| Command Part 2 | Optional Extra |";
