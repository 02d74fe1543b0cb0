/*
 * Walks the dialogue that Enter opens on a list row: the type question, the questions that kind
 * needs, then the confirmation. Keys are scripted as one string, and waits[n] is the screen after
 * n keys, so the indexes below are sums of the Downs, the Enter that opens the dialogue and the
 * answers given. Screen row 3 shows the row being edited, row 9 the title of the question. Saving
 * stores the row in its sorted place, so results are mostly looked up by content. Escape leaves
 * the whole editor and puts the row back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "core/screen_kit.h"
#include "teach/command_list.h"
#include "teach/edit_questions.h"
#include "teach/editor_driver.h"
#include "teach/editor_help_texts.h"
#include "teach/help_pages.h"

namespace {

// These titles stand centred on row 9 and are how the tests tell which question is on the screen.
const std::string typeTitle = "-=[COMMAND TYPE SELECTION]=-";
const std::string fileNameTitle = "-=[FILENAME MATCH SELECTION]=-";
const std::string extensionTitle = "-=[FILE-EXT MATCH SELECTION]=-";
const std::string part1Title = "-=[COMMAND-1 SELECTION]=-";
const std::string part2Title = "-=[COMMAND-2 SELECTION]=-";
const std::string extraTitle = "-=[OPTIONAL EXTRA COMMAND]=-";
const std::string confirmTitle = "-=[CONFIRM CHANGES]=-";

// Keys that move the list pointer onto a table row of the first two pages.
std::string pointTo(int tableRow) { return times(tableRow - 1, key::down.bytes()); }

// Counts matches over the whole table except element 0, which is not a list row. Saving can move a
// row to another place, so a fixed index would tie a test to the sort order.
int rowsEqualTo(const TestMachine& m, const CommandRow& wanted) {
    return static_cast<int>(std::count(m.state.commandTable.begin() + 1,
                                       m.state.commandTable.begin() + 1 + commandRowsInTable, wanted));
}

// The columns of row 3 drawn in 15 on 4: first and last, or nothing.
std::optional<std::pair<int, int>> highlightedSpan(const Snapshot& shot) {
    // Stays empty when no cell is highlighted, as on the confirmation screen, so callers can
    // compare it directly with nothing.
    std::optional<std::pair<int, int>> span;
    for (int c = 6; c <= 75; ++c) {
        if (shot.attr(3, c) == attributeOf(15, 4)) {
            if (!span) span = std::pair{c, c};
            span->second = c;
        } else {
            // While a row is edited, its line is drawn in 11 on 1 instead of the coloured band it
            // has in the list; any cell outside the highlight has to show that.
            EXPECT_EQ(shot.attr(3, c), attributeOf(11, 1)) << "row 3 column " << c;
        }
    }
    return span;
}

}  // namespace

TEST(EditDialogue, EachKindAsksItsQuestionsAndKeepsTheRest) {
    struct Case {
        int tableRow;
        std::string kindKey;
        std::vector<std::string> titles;  // the screens after the type question
        CommandRow stored;
    };
    // Enter at the extension question keeps the value but still brings it to three characters:
    // "ME" is stored as "ME " and an empty extension as three blanks. Kinds that do not ask for an
    // extension store it empty.
    const Case cases[] = {
        // The default Dir row keeps its "/p", which the MENU questions never ask.
        {5, "0", {part1Title, extraTitle, confirmTitle}, {"", "Dir", "/p", "Z-key", "", "0"}},
        // The MOVE row loses its "<DI" extension, which no MOVE uses.
        {6, "1", {fileNameTitle, part1Title, extraTitle, confirmTitle}, {"", "CD", "", "", "", "1"}},
        {6, "2", {fileNameTitle, extensionTitle, part1Title, extraTitle, confirmTitle},
         {"", "CD", "", "", "<DI", "2"}},
        {17, "3", {fileNameTitle, extensionTitle, part1Title, part2Title, extraTitle, confirmTitle},
         {"", "Type", "| more", "Z-key", "ME ", "3"}},
        {5, "4", {fileNameTitle, extensionTitle, part1Title, part2Title, extraTitle, confirmTitle},
         {"", "Dir", "/p", "Z-key", "   ", "4"}},
    };
    // Screen columns of each field between its bars, so the highlight covers the field but not the
    // bars. The confirmation has no entry because it highlights nothing.
    const std::pair<std::string, std::pair<int, int>> columns[] = {
        {fileNameTitle, {29, 36}}, {extensionTitle, {38, 40}}, {part1Title, {12, 27}},
        {part2Title, {42, 57}},    {extraTitle, {59, 74}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.tableRow) + " kind " + c.kindKey);
        TestMachine m;
        useTable(m, defaultTable());
        const int answers = static_cast<int>(c.titles.size());  // Enter at each, the last confirms
        EditorRun run = runEditor(m, pointTo(c.tableRow) + enter + c.kindKey + times(answers, enter) + esc);
        ASSERT_TRUE(run.leftEditor);
        // tableRow - 1 Downs plus the Enter that opens the dialogue make tableRow keys: row 5
        // shows its type question at wait 5.
        const int typeWait = c.tableRow;
        EXPECT_EQ(centredText(run.waits[typeWait], 9), typeTitle);
        EXPECT_EQ(highlightedSpan(run.waits[typeWait]), (std::pair{7, 10}));
        for (int i = 0; i < answers; ++i) {
            // One more than the type question's wait for the kind key, then one Enter per
            // question.
            const Snapshot& shot = run.waits[typeWait + 1 + i];
            EXPECT_EQ(centredText(shot, 9), c.titles[i]);
            // Left empty when the title is not in the list above, which makes the check demand an
            // unhighlighted row 3 at the confirmation.
            std::optional<std::pair<int, int>> wanted;
            for (const auto& [title, span] : columns)
                if (title == c.titles[i]) wanted = span;
            EXPECT_EQ(highlightedSpan(shot), wanted) << c.titles[i];
        }
        EXPECT_EQ(rowsEqualTo(m, c.stored), 1);
        // Changing a row replaces it: the count stays at the 20 commands of the default table.
        EXPECT_EQ(m.state.commandCount, 20);
        // Saved: the list again from the top.
        const Snapshot& list = run.waits[typeWait + 1 + answers];
        EXPECT_EQ(list.text(1, 1, 3), "   ");
        EXPECT_EQ(list.text(3, 1, 3), ">->");
    }
}

TEST(EditDialogue, EnterEverywhereOnABlankRowTeachesAnEmptyMenuRow) {
    TestMachine m;
    useTable(m, defaultTable());
    // 20 Downs reach the first blank row. The five Enters open the dialogue, accept MENU, skip
    // part 1 and the extra command, and save, which puts the confirmation at wait 24.
    EditorRun run = runEditor(m, pointTo(21) + enter + enter + enter + enter + enter + esc);
    ASSERT_TRUE(run.leftEditor);
    const Snapshot& type = run.waits[21];
    EXPECT_EQ(type.attr(14, centerColumn(27)), attributeOf(15, 4));  // MENU highlighted
    EXPECT_EQ(centredText(run.waits[24], 9), confirmTitle);
    // The type code "0" tells this taught row from the untouched blank ones, so exactly one row
    // matches and the command count goes up although its texts are empty.
    EXPECT_EQ(rowsEqualTo(m, {"", "", "", "", "", "0"}), 1);
    EXPECT_EQ(m.state.commandCount, 21);
}

TEST(EditDialogue, AChosenKindEmptiesTheFieldsItDoesNotUseAndKeepsTheOthers) {
    CommandTable table{};
    table[1] = {"README", "Type", "/x", "", "DOC", "2"};
    {
        SCOPED_TRACE("MENU: name and extension emptied at once, the second part kept");
        TestMachine m;
        useTable(m, table);
        // The three Enters after the kind answer part 1 and the extra command and confirm. The
        // check needs the stored table, not a left editor, so the script has no Escape.
        EditorRun run = runEditor(m, enter + "0" + enter + enter + enter);
        // Columns 28 to 41 take in bar, eight of name, dot, three of extension and bar, 14 in all,
        // so one comparison covers both fields.
        EXPECT_EQ(run.waits[1].text(3, 28, 14), "|README  .DOC|");  // the type question
        EXPECT_EQ(run.waits[2].text(3, 28, 14), "|        .   |");  // before the first part is asked
        EXPECT_EQ(run.waits[2].text(3, 42, 2), "/x");
        EXPECT_EQ(run.waits[3].text(3, 42, 2), "/x");
        EXPECT_EQ(rowsEqualTo(m, {"", "Type", "/x", "", "", "0"}), 1);
    }
    {
        SCOPED_TRACE("MOVE: the extension emptied, the name asked, the second part kept");
        TestMachine m;
        useTable(m, table);
        // The Enter after "1" keeps the name, and Escape is pressed at the first part, after the
        // extension has already vanished from the screen.
        EditorRun run = runEditor(m, enter + "1" + enter + esc);
        ASSERT_TRUE(run.leftEditor);
        EXPECT_EQ(run.waits[2].text(3, 28, 14), "|README  .   |");  // the file-name question
        EXPECT_EQ(run.waits[3].text(3, 28, 14), "|README  .   |");
        EXPECT_EQ(run.waits[3].text(3, 42, 2), "/x");
        // Escape leaves the editor and puts the row back, emptied fields too.
        EXPECT_EQ(m.state.commandTable, table);
    }
    {
        SCOPED_TRACE("SWAP, USE1 and USE2 use every field: none is emptied");
        for (const char* kind : {"2", "3", "4"}) {
            TestMachine m;
            useTable(m, table);
            // USE1 and USE2 ask five questions and the confirmation, which takes six Enters. SWAP
            // does not ask for part 2 and is saved by the fifth; its sixth merely opens the
            // dialogue on the row again and stores nothing.
            runEditor(m, enter + kind + times(6, enter));
            EXPECT_EQ(rowsEqualTo(m, {"README", "Type", "/x", "", "DOC", kind}), 1) << kind;
        }
    }
}

TEST(EditDialogue, AUse1RowMadeAMenuSortsAmongTheMenuRows) {
    // The built-in "Basic .BAS" USE1 row turned into a MENU: without its
    // extension it sorts by its first part among the other MENU rows, after
    // "A:" and "B:", instead of before them all (taking the menu key "!").
    TestMachine m;
    useTable(m, defaultTable());
    // Stops the test here if the default table is ever reordered, since the keys below reach the
    // Basic row by its position.
    ASSERT_EQ(m.state.commandTable[7], (CommandRow{"", "Basic", "", "", "BAS", "3"}));
    EditorRun run = runEditor(m, pointTo(7) + enter + "0" + enter + enter + enter + esc);
    ASSERT_TRUE(run.leftEditor);
    // "Basic" comes after "B:" because a colon sorts before a letter, and before "C:" by its first
    // letter.
    const char* menuOrder[] = {"A:", "B:", "Basic", "C:", "Del Z-Z.Ans", "Dir"};
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(m.state.commandTable[r].commandPart1, menuOrder[r - 1]) << "row " << r;
        EXPECT_EQ(m.state.commandTable[r].typeCode, "0") << "row " << r;
    }
    EXPECT_EQ(m.state.commandTable[3], (CommandRow{"", "Basic", "", "", "", "0"}));
}

TEST(EditDialogue, BlanksAloneEmptyAFieldAndEnterKeepsIt) {
    CommandTable table{};
    table[1] = {"README", "Type", "| more", "Z-key", "DOC", "4"};
    struct Case {
        std::string what;
        std::vector<std::string> answers;  // file name, extension, part 1, part 2, extra
        CommandRow stored;
    };
    // Answers are listed in the order they are asked, while the stored row is in CommandRow order,
    // with the extension next to last. An empty answer means Enter alone and keeps the field;
    // blanks alone empty it, which for the extension means three blanks.
    const Case cases[] = {
        {"Enter everywhere changes nothing", {"", "", "", "", ""}, {"README", "Type", "| more", "Z-key", "DOC", "4"}},
        {"a blank empties the name, part 2 and the extra command",
         {" ", "", "", " ", " "},
         {"", "Type", "", "", "DOC", "4"}},
        {"several blanks empty part 1; a blank extension means none", {"", " ", "   ", "", ""},
         {"README", "", "| more", "Z-key", "   ", "4"}},
        {"text with blanks around it is kept as typed", {"", "", " Edit ", "", ""},
         {"README", " Edit ", "| more", "Z-key", "DOC", "4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine m;
        useTable(m, table);
        std::string keys = enter + "4";
        for (const auto& a : c.answers) keys += a + enter;
        // The added Enter confirms. With a single command in the table, sorting cannot move it, so
        // row 1 can be checked directly.
        EditorRun run = runEditor(m, keys + enter);
        EXPECT_EQ(m.state.commandTable[1], c.stored);
    }
}

TEST(EditDialogue, ExtensionAnswersAreNormalisedToThreeCharacters) {
    // Each pair is what is typed and what is stored. The last one types nothing: the old "ME" is
    // kept but padded to three characters.
    const std::pair<std::string, std::string> cases[] = {
        {"bat", "BAT"}, {"c", "C  "}, {" ", "   "}, {"abcd", "ABC"}, {"", "ME "},
    };
    for (const auto& [answer, stored] : cases) {
        SCOPED_TRACE("answer '" + answer + "'");
        TestMachine m;
        useTable(m, defaultTable());
        // Row 17 is the USE2 row with the two-letter extension "ME".
        EditorRun run = runEditor(m, pointTo(17) + enter + enter + enter + answer + enter + times(4, enter) + esc);
        ASSERT_TRUE(run.leftEditor);
        // 16 Downs, then Enter to open, Enter to keep USE2 and Enter to keep the name make 19
        // keys.
        const Snapshot& question = run.waits[19];
        EXPECT_EQ(centredText(question, 9), extensionTitle);
        const std::string oldLine = "Old FILE-EXT :ME";
        EXPECT_EQ(question.text(18, centerColumn(oldLine), 16), oldLine);
        EXPECT_EQ(question.attr(18, centerColumn(oldLine)), attributeOf(15, 4));
        const std::string label = "NEW FILE-EXT :";
        // The label has 14 characters, so the input begins 14 columns after its start. An
        // underscore marks the place, and the label's colour ends one column before it.
        const int inputCol = centerColumn(label) + 14;
        EXPECT_EQ(question.text(19, centerColumn(label), 16), label + "_ ");
        EXPECT_EQ(question.attr(19, inputCol - 1), attributeOf(15, 4));
        EXPECT_EQ(question.attr(19, inputCol), attributeOf(15, 1));
        EXPECT_EQ(question.cursorRow, 19);
        EXPECT_EQ(rowsEqualTo(m, {"", "Type", "| more", "Z-key", stored, "4"}), 1);
        // The unpadded row must be gone as well, which proves that the old row was replaced and
        // not left beside the new one.
        EXPECT_EQ(rowsEqualTo(m, {"", "Type", "| more", "Z-key", "ME", "4"}), 0);
    }
}

TEST(EditDialogue, TextQuestionLayout) {
    TestMachine m;
    useTable(m, defaultTable());
    // The script stops without Escape at the file-name question, so the last snapshot is the
    // screen under test.
    EditorRun run = runEditor(m, pointTo(17) + enter + enter);
    const Snapshot& shot = run.last();
    const std::tuple<int, std::string, std::uint8_t> lines[] = {
        {9, fileNameTitle, attributeOf(14, 1)},
        {11, "-=[Type the FILENAME [NO .EXT] to trigger command]=-", attributeOf(14, 1)},
        {13, " [ESC] Quits,  [ENTER] No Change,  [?] for Help ", attributeOf(15, 4)},
        {15, "If you want The command used only when a specific FILENAME is", attributeOf(11, 1)},
        {16, "found in a directory then type the FILENAME to match and [enter]", attributeOf(11, 1)},
        {18, "Old FILENAME :", attributeOf(15, 4)},
    };
    for (const auto& [row, text, attr] : lines) {
        const int col = centerColumn(text);
        EXPECT_EQ(shot.text(row, col, static_cast<int>(text.size())), text) << row;
        EXPECT_EQ(shot.attr(row, col), attr) << row;
        // Checking the last character's colour as well as the first shows that the colour runs the
        // length of the text, including the outer blanks of the row 13 bar.
        EXPECT_EQ(shot.attr(row, col + static_cast<int>(text.size()) - 1), attr) << row;
    }
    // Rows 4-23 hold nothing of the type question any more.
    for (int r : {4, 5, 6, 7, 8, 10, 12, 14, 17, 20, 21, 22, 23}) EXPECT_EQ(shot.rowText(r), std::string(80, ' ')) << r;
    // The column headings of the list stay above the dialogue, in their list colours.
    EXPECT_EQ(shot.text(2, 1, 10), "     |Type");
    EXPECT_EQ(shot.attr(2, 1), attributeOf(14, 1));
}

TEST(EditDialogue, FileNameAnswerIsUpperCasedAndCut) {
    TestMachine m;
    useTable(m, defaultTable());
    // After the name, five Enters remain: extension, part 1, part 2, extra command and
    // confirmation.
    EditorRun run = runEditor(m, pointTo(17) + enter + enter + "autoexec.bat" + enter + times(5, enter) + esc);
    ASSERT_TRUE(run.leftEditor);
    // The name is cut at eight characters, which for "autoexec.bat" falls just before the dot.
    EXPECT_EQ(rowsEqualTo(m, {"AUTOEXEC", "Type", "| more", "Z-key", "ME ", "4"}), 1);
}

TEST(EditDialogue, StoringRules) {
    struct Case {
        std::string answer, current, fileName, extension;
    };
    // Both functions get the same answer and current value, so each line shows how the two rules
    // differ: the name is cut at eight characters and not padded, the extension is cut and padded
    // to three. The strings with "\x81" are split because a hex escape would otherwise swallow the
    // letters b and e that follow it, which are hex digits too.
    const Case cases[] = {
        {"autoexec.bat", "", "AUTOEXEC", "AUT"},
        {" ", "OLD", "", "   "},
        {"   ", "OLD", "", "   "},
        {"abcdefghijkl", "", "ABCDEFGH", "ABC"},
        {"", "OLD", "OLD", "OLD"},
        {"", "ME", "ME", "ME "},
        {"", "", "", "   "},
        {"\x81" "ber", "", "\x81" "BER", "\x81" "BE"},  // only a-z change case
        {"x y", "", "X Y", "X Y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(storedFileName(c.answer, c.current), c.fileName) << "'" << c.answer << "'";
        EXPECT_EQ(storedExtension(c.answer, c.current), c.extension) << "'" << c.answer << "'";
    }
}

TEST(EditDialogue, OtherAnswersAreKeptAsTypedAndEnterKeepsThem) {
    TestMachine m;
    useTable(m, defaultTable());
    // Row 17: keep the name and extension, new first part, keep the second, new extra.
    EditorRun run = runEditor(
        m, pointTo(17) + enter + enter + enter + enter + "  Edit Me  " + enter + enter + "del *.BAK" + enter + enter + esc);
    ASSERT_TRUE(run.leftEditor);
    // Unlike the name and the extension, the two command parts and the extra command keep their
    // letter case and outer blanks.
    EXPECT_EQ(rowsEqualTo(m, {"", "  Edit Me  ", "| more", "del *.BAK", "ME ", "4"}), 1);
}

TEST(EditDialogue, EraseGoesStraightToTheConfirmation) {
    TestMachine m;
    useTable(m, defaultTable());
    // "5" skips every field question, so the confirmation is already there after two keys and one
    // Enter carries out the erasure.
    EditorRun run = runEditor(m, enter + "5" + enter + esc);
    ASSERT_TRUE(run.leftEditor);
    const Snapshot& confirm = run.waits[2];
    EXPECT_EQ(centredText(confirm, 9), confirmTitle);
    // Row 3 is shown emptied before anything is confirmed, in the same form as a row that was
    // never taught.
    EXPECT_EQ(confirm.text(3, 6, 70), commandTableLine(CommandRow{}));
    EXPECT_EQ(rowsEqualTo(m, {"", "A:", "", "", "", "0"}), 0);
    EXPECT_EQ(m.state.commandCount, 19);
}

TEST(EditDialogue, ConfirmationScreenAndItsKeys) {
    TestMachine m;
    useTable(m, defaultTable());
    // "y", Down and "n" are all refused: the question is answered with Enter or Escape, not with
    // letters.
    EditorRun run = runEditor(m, enter + "5" + "y" + key::down.bytes() + "n" + esc + "unread");
    ASSERT_TRUE(run.leftEditor);
    const Snapshot& shot = run.waits[2];
    const std::tuple<int, std::string, std::uint8_t> lines[] = {
        {9, confirmTitle, attributeOf(14, 1)},
        {11, "-=[Do you want to save the changes]=-", attributeOf(14, 1)},
        {13, " [ESC] = NO,  [ENTER] = YES,  [?] for Help ", attributeOf(15, 4)},
        {15, "If you want to save your command press [enter]", attributeOf(11, 1)},
        {16, "If you want to forget these changes press [esc]", attributeOf(11, 1)},
    };
    for (const auto& [row, text, attr] : lines) {
        EXPECT_EQ(shot.text(row, centerColumn(text), static_cast<int>(text.size())), text);
        EXPECT_EQ(shot.attr(row, centerColumn(text)), attr) << row;
    }
    // The type question's options and frame are gone; row 3 carries no highlight.
    for (int r = 17; r <= 22; ++r) EXPECT_EQ(shot.rowText(r), std::string(80, ' ')) << r;
    EXPECT_EQ(highlightedSpan(shot), std::nullopt);
    // Wait 5 follows the three refused keys, which beeped once each and left the screen as it was.
    EXPECT_EQ(run.waits[5].beeps, 3);
    EXPECT_EQ(run.waits[5].screen, shot.screen);
    EXPECT_EQ(run.keysUsed(), 6);
    // Escape at the confirmation changed nothing.
    EXPECT_EQ(m.state.commandTable, defaultTable());
}

TEST(EditDialogue, TypeQuestionScreenHighlightAndKeys) {
    TestMachine m;
    useTable(m, defaultTable());
    // Wait 1 is the fresh question, waits 2 to 4 follow the arrow keys, waits 5 to 7 the refused
    // keys, and wait 8 comes after "3".
    const std::string keys = enter + key::up.bytes() + key::down.bytes() + key::down.bytes() + "9" + "a" + key::left.bytes() + "3" + esc;
    EditorRun run = runEditor(m, keys);
    const Snapshot& shot = run.waits[1];
    EXPECT_EQ(centredText(shot, 9), typeTitle);
    const std::string instruction = " Use [0-5] or \x18 & \x19 [enter] To Select ";
    EXPECT_EQ(shot.text(11, centerColumn(instruction), 38), instruction);
    EXPECT_EQ(shot.attr(11, centerColumn(38)), attributeOf(15, 4));
    const std::string options[] = {
        " 0) Make it a MENU Command ", " 1) Make it a MOVE Command ", " 2) Make it a SWAP Command ",
        " 3) Make it a USE1 Command ", " 4) Make it a USE2 Command ", " 5) Erase It From The List ",
    };
    const int col = centerColumn(options[0]);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shot.text(14 + i, col, 27), options[i]);
    // Code page 437 double-line characters: the frame is 31 columns wide, from 25 to 55, and spans
    // rows 13 to 20 around the six options on rows 14 to 19.
    EXPECT_EQ(shot.text(13, 25, 31), "\xC9" + std::string(29, '\xCD') + "\xBB");
    EXPECT_EQ(shot.text(20, 25, 31), "\xC8" + std::string(29, '\xCD') + "\xBC");
    EXPECT_EQ(shot.text(16, 25, 1), "\xBA");
    EXPECT_EQ(shot.attr(13, 25), attributeOf(10, 1));
    EXPECT_EQ(centredText(shot, 22), "[?] For Help, [ESC] To Quit");
    // 29 is two more than the 27 characters of the text: the coloured bar has one blank on either
    // side, and this checks the blank on the left.
    EXPECT_EQ(shot.attr(22, centerColumn(29)), attributeOf(15, 4));

    // The highlighted option: MENU, then Up wraps to erase, Down back to MENU, then MOVE.
    const int highlighted[] = {0, 5, 0, 1};
    for (int w = 0; w < 4; ++w) {
        const Snapshot& s = run.waits[1 + w];
        // The option is marked by the colour of its cells alone; the highlight row kept in the
        // snapshot stays 0 as the mark moves.
        EXPECT_EQ(s.highlightRow, 0) << w;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(s.attr(14 + i, col), i == highlighted[w] ? attributeOf(15, 4) : attributeOf(14, 1))
                << "wait " << w << " option " << i;
    }
    // "9", "a" and Left are refused; "3" chooses USE1 whatever is highlighted.
    EXPECT_EQ(run.waits[7].beeps, 3);
    EXPECT_EQ(centredText(run.waits[8], 9), fileNameTitle);
    // The chosen kind appears in the edited line at once, before any other question is answered.
    EXPECT_EQ(run.waits[8].text(3, 6, 6), "|Use1|");
    EXPECT_EQ(m.state.commandTable[1].typeCode, "0");  // put back on leaving
}

TEST(EditDialogue, TypeQuestionStartsAtTheRowsKind) {
    TestMachine m;
    useTable(m, defaultTable());
    EditorRun run = runEditor(m, pointTo(17) + enter + esc);
    const int col = centerColumn(27);
    // Option rows are 14 plus the type code, so code 4 is on row 18.
    EXPECT_EQ(run.waits[17].attr(18, col), attributeOf(15, 4));  // USE2
    EXPECT_EQ(run.waits[17].attr(14, col), attributeOf(14, 1));
}

TEST(EditDialogue, HelpPagesKeepTheScreenOrLeave) {
    struct Case {
        int answersBefore;  // Enters after the type question (row 17 asks every question)
        std::string title;
        std::string status;
        bool typedFirst;  // a text question: what was typed before "?" is dropped
    };
    // -1 asks for help at the type question itself, before a kind is accepted. From 0 on, the kind
    // has been accepted and the number counts the field questions already passed, so 5 is the
    // confirmation.
    const Case cases[] = {
        {-1, "Selecting Command TYPE",
         "-=[Press [ESC] to Quit, Press [ENTER] to return to TYPE Selection Screen]=-", false},
        {0, "Filename Matching",
         "-=[Press [ESC] to Quit, Press [ENTER] to return to FILENAME Match Screen]=-", true},
        {1, "Extension Matching",
         "-=[Press [ESC] to Quit, Press [ENTER] to return to EXTENSION Match Screen]=-", true},
        {2, "COMMAND PART 1", "-=[Press [ESC] to Quit, Press [ENTER] to return to PART 1 Screen]=-", true},
        {3, "COMMAND PART 2", "-=[Press [ESC] to Quit, Press [ENTER] to return to PART 2 Screen]=-", true},
        {4, "EXTRA COMMAND", "-=[Press [ESC] to Quit, Press [ENTER] to return to PART 1 Screen]=-", true},
        {5, "SAVE CHANGES", "-=[Press [ESC] to Quit, Press [ENTER] to return to SAVE CHANGES Screen]=-", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        TestMachine m;
        useTable(m, defaultTable());
        std::string path = pointTo(17) + enter;
        if (c.answersBefore >= 0) path += enter + times(c.answersBefore, enter);
        // The number of keys before the screen: 16 Downs, Enter, then the answers.
        const int at = 17 + (c.answersBefore >= 0 ? 1 + c.answersBefore : 0);
        // Letters are typed at the text questions and nowhere else, since the type question and
        // the confirmation refuse them with a beep, and the count is expected to stay 0.
        const std::string typed = c.typedFirst ? "ab" : "";
        EditorRun run = runEditor(m, path + typed + "?" + enter + "?" + esc + "unread");
        ASSERT_TRUE(run.leftEditor);
        // For the file-name question this gives 18 keys to reach it, two letters and the "?", so
        // the help page is at wait 21.
        const int help = at + static_cast<int>(typed.size()) + 1;
        const Snapshot& page = run.waits[help];
        EXPECT_EQ(centredText(page, 2), c.title);
        EXPECT_EQ(centredText(page, 3), std::string(c.title.size(), '-'));
        EXPECT_EQ(page.text(3, centerColumn(c.title), 1), "-");
        EXPECT_EQ(centredText(page, 25), c.status);
        EXPECT_EQ(page.attr(1, 1), attributeOf(14, 1));
        // Back on the screen exactly as it was asked, the typed letters gone.
        EXPECT_EQ(run.waits[help + 1].screen, run.waits[at].screen);
        // The cursor row is recorded apart from the screen cells, so it needs its own comparison.
        EXPECT_EQ(run.waits[help + 1].cursorRow, run.waits[at].cursorRow);
        EXPECT_EQ(run.waits[help + 1].beeps, 0);
        // Past the first help page come Enter, a second "?" and Escape, three more keys. Escape
        // there ends the editor, and the letters behind it stay unread.
        EXPECT_EQ(run.keysUsed(), help + 3);
        EXPECT_EQ(m.state.commandTable, defaultTable());
    }
}

TEST(HelpPages, EveryPageFitsBetweenItsTitleAndTheStatusLine) {
    // The pages are listed by hand: a new help page is checked once it is added here. Rows 4 to 24
    // leave room for 24 - 4 + 1 = 21 lines, and the status line has the 80 columns of row 25.
    const HelpPage* pages[] = {&listHelpPage(),         &typeHelpPage(),         &fileNameHelpPage(),
                               &extensionHelpPage(),    &commandPart1HelpPage(), &commandPart2HelpPage(),
                               &extraCommandHelpPage(), &saveHelpPage()};
    for (const HelpPage* page : pages) {
        // Title on row 2, dashes on row 3, text from row 4 up to row 24.
        EXPECT_LE(page->lines.size(), 21u) << page->title;
        for (const auto& line : page->lines) EXPECT_LE(line.size(), 79u) << line;
        EXPECT_LE(page->status.size(), 80u) << page->title;
    }
}
