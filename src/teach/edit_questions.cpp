/*
 * Asks one text question of the edit dialogue and writes the answer straight into the edited row.
 * askTextQuestion looks up the wording and the matching row field, draws the screen, then loops on
 * editLine until the user accepts or leaves. An accepted answer goes through one of the stored...
 * rules, which also get the old value and decide between keeping, emptying and replacing it. The
 * field changes only on acceptance, so leaving from the question or from its help page returns
 * with the row as it was.
 */
#include "teach/edit_questions.h"

#include "core/program_state.h"
#include "core/screen_kit.h"
#include "core/text_helpers.h"
#include "teach/editor_help_texts.h"
#include "teach/help_pages.h"

namespace {

// Filled by position, and six neighbouring members share one type, so two texts swapped in textOf
// still compile and just show up on the wrong rows.
struct QuestionText {
    RowField field;
    const char* title;
    const char* instruction;
    const char* explanation1;
    const char* explanation2;
    const char* oldLabel;
    const char* newLabel;
    const HelpPage& (*help)();
};

const QuestionText& textOf(TextQuestion question) {
    static const QuestionText fileName{
        RowField::fileName,
        "-=[FILENAME MATCH SELECTION]=-",
        "-=[Type the FILENAME [NO .EXT] to trigger command]=-",
        "If you want The command used only when a specific FILENAME is",
        "found in a directory then type the FILENAME to match and [enter]",
        "Old FILENAME :",
        "NEW FILENAME :",
        fileNameHelpPage};
    static const QuestionText extension{
        RowField::extension,
        "-=[FILE-EXT MATCH SELECTION]=-",
        "-=[Type the EXT [not FILENAME] to trigger command]=-",
        "If you want The command used only when part or all of a FILENAME.EXT is found",
        "in a directory then type the EXT to match and [enter]",
        "Old FILE-EXT :",
        "NEW FILE-EXT :",
        extensionHelpPage};
    static const QuestionText commandPart1{
        RowField::commandPart1,
        "-=[COMMAND-1 SELECTION]=-",
        "-=[Type the First COMMAND/PROGRAM to execute]=-",
        "Type the Command/Program name you want TVX to always type at the DOS prompt.",
        "In some cases no COMMAND1 is needed [refer to HELP] for details.",
        "Old COMMAND-1 :",
        "NEW COMMAND-1 :",
        commandPart1HelpPage};
    static const QuestionText commandPart2{
        RowField::commandPart2,
        "-=[COMMAND-2 SELECTION]=-",
        "-=[Type any Switches you might need]=-",
        "Some Commands/Programs require switches to control how the Command/Program",
        "is run, add them here if they are required in this case.",
        "Old COMMAND-2 :",
        "NEW COMMAND-2 :",
        commandPart2HelpPage};
    static const QuestionText extraCommand{
        RowField::extraCommand,
        "-=[OPTIONAL EXTRA COMMAND]=-",
        "-=[Type an additional Command/Program line]=-",
        "Type an optional second COMMAND/PROGRAM name if you want something else",
        "to always happen just before the menu is re-displayed.",
        "Old EXTRA COMMAND :",
        "NEW EXTRA COMMAND :",
        extraCommandHelpPage};
    switch (question) {
    case TextQuestion::fileName: return fileName;
    case TextQuestion::extension: return extension;
    case TextQuestion::commandPart1: return commandPart1;
    case TextQuestion::commandPart2: return commandPart2;
    case TextQuestion::extraCommand: return extraCommand;
    }
    // Reached only by a value outside the enumerators. A question added to TextQuestion needs a
    // case here and in fieldOf, or it would ask for and overwrite the file name.
    return fileName;
}

std::string& fieldOf(CommandRow& row, TextQuestion question) {
    switch (question) {
    case TextQuestion::fileName: return row.fileName;
    case TextQuestion::extension: return row.extension;
    case TextQuestion::commandPart1: return row.commandPart1;
    case TextQuestion::commandPart2: return row.commandPart2;
    case TextQuestion::extraCommand: return row.extraCommand;
    }
    return row.fileName;
}

// Texts are printed at their own length, so without this wipe the ends of longer ones from the
// step before would stay visible.
void clearQuestionRows(ProgramState& s) {
    const std::uint8_t blank = attributeOf(14, 1);
    for (int r = 4; r <= 23; ++r)
        for (int c = 1; c <= screenCols; ++c) s.console().putCell(r, c, ' ', blank);
}

}  // namespace

namespace {

// Also true for an empty string, so the rules test for empty first; in the other order [ENTER]
// alone would erase the field instead of keeping it.
bool onlyBlanks(const std::string& answer) { return answer.find_first_not_of(' ') == std::string::npos; }

}  // namespace

std::string storedFileName(const std::string& answer, const std::string& current) {
    if (answer.empty()) return current;
    // Blanks alone empty the name: the command then matches on its extension.
    if (onlyBlanks(answer)) return {};
    // Only a new answer is upper-cased and cut: longfilename becomes LONGFILE, while a kept name
    // goes back exactly as it was.
    return upperAscii(answer).substr(0, 8);
}

std::string storedCommandText(const std::string& answer, const std::string& current) {
    if (answer.empty()) return current;
    if (onlyBlanks(answer)) return {};
    return answer;
}

std::string storedExtension(const std::string& answer, const std::string& current) {
    const std::string& given = answer.empty() ? current : answer;
    // Padding before the cut brings every length to 3: c gives C and two blanks, html gives HTM, a
    // lone blank gives three. Blanks therefore need no test of their own here.
    return (upperAscii(given) + "   ").substr(0, 3);
}

void centredLine(ProgramState& s, int row, const std::string& text, int foreground, int background) {
    Console& con = s.console();
    // printCentered moves to the next line before it writes, so the cursor goes one row above the
    // target: row 9 is reached from row 8.
    con.gotoRowCol(row - 1, 1);
    con.setColour(foreground, background);
    printCentered(s, text);
}

StepResult askTextQuestion(ProgramState& s, CommandRow& row, TextQuestion question) {
    const QuestionText& q = textOf(question);
    std::string& field = fieldOf(row, question);
    Console& con = s.console();

    clearQuestionRows(s);
    drawEditedRow(s, row, q.field);
    centredLine(s, 9, q.title, 14, 1);
    centredLine(s, 11, q.instruction, 14, 1);
    centredLine(s, 13, " [ESC] Quits,  [ENTER] No Change,  [?] for Help ", 15, 4);
    centredLine(s, 15, q.explanation1, 11, 1);
    centredLine(s, 16, q.explanation2, 11, 1);
    centredLine(s, 18, q.oldLabel + field, 15, 4);
    centredLine(s, 19, q.newLabel, 15, 4);
    // The cursor now stands just behind the NEW label, where typing starts, so that label must be
    // the last thing drawn before this.
    const int inputRow = con.cursorRow();
    const int inputCol = con.cursorCol();

    for (;;) {
        // Set again on every pass, because showHelpPage puts back the cursor and colour of the
        // moment help was asked for, not those of the start of the input.
        con.gotoRowCol(inputRow, inputCol);
        con.setColour(15, 1);
        const EditResult answer = editLine(s);
        switch (answer.outcome) {
        case EditOutcome::accepted:
            if (question == TextQuestion::fileName)
                field = storedFileName(answer.text, field);
            else if (question == TextQuestion::extension)
                field = storedExtension(answer.text, field);
            else
                field = storedCommandText(answer.text, field);
            return StepResult::answered;
        case EditOutcome::cancelled:
            return StepResult::left;
        case EditOutcome::helpRequested:
            if (showHelpPage(s, q.help()) == HelpExit::leftEditor) return StepResult::left;
            // Leaves only the switch; the loop then asks again with the field still unchanged.
            break;
        }
    }
}
