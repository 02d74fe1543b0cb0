#include "teach/edit_dialogue.h"

#include <optional>
#include <vector>

#include "core/program_state.h"
#include "core/screen_kit.h"
#include "core/text_helpers.h"
#include "teach/edit_questions.h"
#include "teach/editor_help_texts.h"
#include "teach/help_pages.h"
#include "teach/table_line.h"
#include "workfiles/command_table.h"

namespace {

constexpr int eraseKind = 5;

void drawTypeQuestion(ProgramState& s, int kind) {
    static const char* const options[] = {
        " 0) Make it a MENU Command ", " 1) Make it a MOVE Command ", " 2) Make it a SWAP Command ",
        " 3) Make it a USE1 Command ", " 4) Make it a USE2 Command ", " 5) Erase It From The List ",
    };
    Console& con = s.console();
    centredLine(s, 9, "-=[COMMAND TYPE SELECTION]=-", 14, 1);
    centredLine(s, 11, " Use [0-5] or \x18 & \x19 [enter] To Select ", 15, 4);
    // printChoiceLine draws the highlighted kind's line in 15 on 4 and the
    // line after it in 14 on 1 again.
    con.gotoRowCol(13, 1);
    con.setColour(14, 1);
    {
        const ScopedHighlight lit(s, 14 + kind);
        for (const char* option : options) printChoiceLine(s, option);
    }
    con.setColour(10, 1);
    drawFrame(s, 13, 25, 20, 55);
    centredLine(s, 22, " [?] For Help, [ESC] To Quit ", 15, 4);
}

// The chosen kind 0-5, or nothing when the user left the editor.
std::optional<int> askType(ProgramState& s, const CommandRow& row) {
    long start = numericValue(row.typeCode);
    int kind = (start >= 0 && start <= eraseKind) ? static_cast<int>(start) : 0;
    drawEditedRow(s, row, RowField::type);
    drawTypeQuestion(s, kind);
    for (;;) {
        const Key k = s.keyboard().readKey();
        if (k == key::down) {
            kind = (kind + 1) % 6;
            drawTypeQuestion(s, kind);
        } else if (k == key::up) {
            kind = (kind + 5) % 6;
            drawTypeQuestion(s, kind);
        } else if (k.isCharacter() && k.code() >= '0' && k.code() <= '5') {
            return k.code() - '0';
        } else if (k.is(key::enter)) {
            return kind;
        } else if (k.is(key::escape)) {
            return std::nullopt;
        } else if (k.is('?')) {
            if (showHelpPage(s, typeHelpPage()) == HelpExit::leftEditor) return std::nullopt;
        } else {
            s.io->beep();
        }
    }
}

// Which text questions a kind asks. The file name and the extension are
// asked by every kind that uses them; the second command part is used by
// every kind (after the command, the folder name or the file name) but
// asked only by USE1 and USE2.
struct KindPlan {
    bool asksFileName;
    bool asksExtension;
    bool asksCommandPart2;
};

KindPlan planOf(int kind) {
    switch (kind) {
    case 0: return {false, false, false};  // MENU
    case 1: return {true, false, false};   // MOVE
    case 2: return {true, true, false};    // SWAP
    default: return {true, true, true};    // USE1, USE2
    }
}

// A chosen kind keeps the fields it uses, asked or not (Enter through every
// question changes nothing), and empties the ones it has no use for: a USE1
// row made a MENU must not keep its extension, which would sort it before
// the other MENU rows, nor a MOVE one, which it never matches.
void emptyFieldsUnusedBy(CommandRow& row, const KindPlan& plan) {
    if (!plan.asksFileName) row.fileName.clear();
    if (!plan.asksExtension) row.extension.clear();
}

StepResult askTextQuestions(ProgramState& s, CommandRow& row, int kind) {
    const KindPlan plan = planOf(kind);
    emptyFieldsUnusedBy(row, plan);
    std::vector<TextQuestion> questions;
    if (plan.asksFileName) questions.push_back(TextQuestion::fileName);
    if (plan.asksExtension) questions.push_back(TextQuestion::extension);
    questions.push_back(TextQuestion::commandPart1);
    if (plan.asksCommandPart2) questions.push_back(TextQuestion::commandPart2);
    questions.push_back(TextQuestion::extraCommand);
    drawEditedRow(s, row, std::nullopt);
    for (TextQuestion question : questions) {
        if (askTextQuestion(s, row, question) == StepResult::left) return StepResult::left;
        drawEditedRow(s, row, std::nullopt);
    }
    return StepResult::answered;
}

bool confirmed(ProgramState& s, const CommandRow& row) {
    Console& con = s.console();
    // 1600 cells from column 6 of row 3 on: through column 5 of row 23.
    const std::uint8_t blank = attributeOf(14, 1);
    const int first = (3 - 1) * screenCols + (tableLineColumn - 1);
    for (int i = first; i < first + 1600; ++i) con.putCell(i / screenCols + 1, i % screenCols + 1, ' ', blank);
    drawEditedRow(s, row, std::nullopt);
    centredLine(s, 9, "-=[CONFIRM CHANGES]=-", 14, 1);
    centredLine(s, 11, "-=[Do you want to save the changes]=-", 14, 1);
    centredLine(s, 13, " [ESC] = NO,  [ENTER] = YES,  [?] for Help ", 15, 4);
    centredLine(s, 15, "If you want to save your command press [enter]", 11, 1);
    centredLine(s, 16, "If you want to forget these changes press [esc]", 11, 1);
    for (;;) {
        const Key k = s.keyboard().readKey();
        if (k.is(key::enter)) return true;
        if (k.is(key::escape)) return false;
        if (k.is('?')) {
            if (showHelpPage(s, saveHelpPage()) == HelpExit::leftEditor) return false;
        } else {
            s.io->beep();
        }
    }
}

void saveTable(ProgramState& s) {
    Console& con = s.console();
    const std::uint8_t blank = attributeOf(14, 1);
    for (int row : {1, 23, 24, 25})
        for (int c = 1; c <= screenCols; ++c) con.putCell(row, c, ' ', blank);
    centredLine(s, 24, "-=[Saving Changes, Please Wait]=-", 15, 1);
    saveCommandTable(s);
    // The table in memory is now what the file holds; count its commands as a load would.
    s.commandCount = 0;
    for (int r = 1; r <= commandRowsInTable; ++r)
        if (!s.commandTable[r].typeCode.empty()) ++s.commandCount;
}

}  // namespace

EditRowResult editCommandRow(ProgramState& s, int tableRow) {
    CommandRow& row = s.commandTable[tableRow];
    // Answers change the row as they are given; leaving puts it back, so the
    // table in memory never holds what the user did not confirm.
    const CommandRow original = row;
    auto leave = [&] {
        row = original;
        return EditRowResult::left;
    };

    Console& con = s.console();
    con.setColour(14, 1);
    con.clearScreen();
    con.gotoRowCol(2, 1);
    con.print(tableHeader);

    const std::optional<int> kind = askType(s, row);
    if (!kind) return leave();
    if (*kind == eraseKind) {
        row = CommandRow{};
    } else {
        row.typeCode = std::string(1, static_cast<char>('0' + *kind));
        if (askTextQuestions(s, row, *kind) == StepResult::left) return leave();
    }
    if (!confirmed(s, row)) return leave();
    saveTable(s);
    return EditRowResult::saved;
}
