#pragma once
// The pieces of the edit dialogue: row 3 of its screen and the text
// questions with their storing rules.
#include <optional>
#include <string>

#include "teach/table_line.h"

struct ProgramState;
struct CommandRow;

enum class StepResult { answered, left };
enum class TextQuestion { fileName, extension, commandPart1, commandPart2, extraCommand };

// Row 3: the row in the table-line format in 11 on 1; the field of the
// current question, when there is one, again over its own place in 15 on 4.
void drawEditedRow(ProgramState& s, const CommandRow& row, std::optional<RowField> highlighted);
// Puts text centred on a row with printCentered, in the given colours.
void centredLine(ProgramState& s, int row, const std::string& text, int foreground, int background);

// Asks one text question on rows 4-23 and stores the answer in the row;
// "?" shows the question's help page and asks again.
StepResult askTextQuestion(ProgramState& s, CommandRow& row, TextQuestion question);

// The storing rules: what a field holds after an answer. An empty answer
// keeps the field; an answer of blanks alone empties the file name and the
// command texts, while for the extension it means "no extension" (three
// blanks). The extension is normalised to 3 characters even when kept.
std::string storedFileName(const std::string& answer, const std::string& current);
std::string storedExtension(const std::string& answer, const std::string& current);
std::string storedCommandText(const std::string& answer, const std::string& current);
