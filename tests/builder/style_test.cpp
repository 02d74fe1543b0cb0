/*
 * Checks the menu style step: the table of ANSI colour codes, the border strings, the choice of
 * style and box colours on screen, and the style set without questions during an automatic pass.
 * Each test puts a TestMachine in the state under test, calls the builder and reads back the state
 * or the screen. Preset answers come from the command text and the others from typed keys; a read
 * with no key left throws, so a test that types nothing also proves that nothing was asked. Screen
 * rows and columns count from 1 but rowText strings index from 0, hence the offsets of one.
 */
#include <gtest/gtest.h>

#include "builder/style.h"
#include "shell/screen_kit.h"
#include "shell/startup.h"
#include "support/test_machine.h"

namespace {

// A machine at the point where the main menu has chosen a menu kind: the
// grid size and colour flag set from the choice, as the dispatch does.
void prepareChoice(TestMachine& m, int choice, const std::string& commandText) {
    m.state.menuChoice = choice;
    m.state.commandText = commandText;
    // Only choice 1 has the grid of six rows, and odd choices are in colour: 1 is colour with six
    // rows, 2 black and white with one row, 3 colour with one row.
    m.state.menuStyle.styleRows = choice == 1 ? 6 : 1;
    m.state.menuStyle.colourMenu = choice % 2;
}

// Takes ints because line-drawing codes above 127 would be a narrowing error in a list of signed
// chars; the cast keeps the byte.
std::string cp437(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s += static_cast<char>(c);
    return s;
}

}  // namespace

// An entry's index is a screen attribute: the low four bits are the text colour, the next three
// the background. The two systems number colours differently, so 30 (text 14, background 1) gives
// bold 33 on 44: 14 is bright 6, which ANSI calls 3, and blue 1 becomes 4.
TEST(AnsiCodeTable, EntriesMapTextColoursToAnsiDigits) {
    TestMachine m;
    buildAnsiCodeTable(m.state);
    const std::pair<int, std::string> cases[] = {
        {0, "\x1b[;0;30;40m"},  {7, "\x1b[;0;37;40m"},  {15, "\x1b[;1;37;40m"},
        {30, "\x1b[;1;33;44m"}, {64, "\x1b[;0;30;41m"}, {127, "\x1b[;1;37;47m"},
        {0x1B, "\x1b[;1;36;44m"}, {0x56, "\x1b[;0;33;45m"},
    };
    for (const auto& [k, code] : cases) EXPECT_EQ(m.state.ansiCodeTable[k], code) << "entry " << k;
}

// Sets 0 to 3 combine single and double lines: 1 doubles only the horizontals, 2 only the
// verticals, 3 both. Each row has a one-character cell for the letter, a junction, then the inner
// width.
TEST(Borders, EachSetForTheInnerWidth) {
    TestMachine m;
    struct Case {
        int set;
        int vertical;
        std::string top, middle, bottom;
    };
    const std::string s12(12, '\xc4'), d12(12, '\xcd');
    const Case cases[] = {
        {0, 179, cp437({218, 196, 194}) + s12 + cp437({191}), cp437({195, 196, 197}) + s12 + cp437({180}),
         cp437({192, 196, 193}) + s12 + cp437({217})},
        {1, 179, cp437({213, 205, 209}) + d12 + cp437({184}), cp437({198, 205, 216}) + d12 + cp437({181}),
         cp437({212, 205, 207}) + d12 + cp437({190})},
        {2, 186, cp437({214, 196, 210}) + s12 + cp437({183}), cp437({199, 196, 215}) + s12 + cp437({182}),
         cp437({211, 196, 208}) + s12 + cp437({189})},
        {3, 186, cp437({201, 205, 203}) + d12 + cp437({187}), cp437({204, 205, 206}) + d12 + cp437({185}),
         cp437({200, 205, 202}) + d12 + cp437({188})},
    };
    for (const Case& c : cases) {
        buildBorders(m.state, c.set, 12);
        EXPECT_EQ(m.state.borders.vertical, cp437({c.vertical})) << "set " << c.set;
        EXPECT_EQ(m.state.borders.top, c.top) << "set " << c.set;
        EXPECT_EQ(m.state.borders.middle, c.middle) << "set " << c.set;
        EXPECT_EQ(m.state.borders.bottom, c.bottom) << "set " << c.set;
    }
    // Width 2 gives six characters: corner, one line, junction, two lines, corner. This shows that
    // the width is taken from the argument and not fixed at 12.
    buildBorders(m.state, 3, 2);
    EXPECT_EQ(m.state.borders.top, cp437({201, 205, 203, 205, 205, 187}));
}

TEST(ChooseMenuStyle, PresetColourStyleDrawsTheSampleScreenWithoutAKey) {
    TestMachine m;
    // The letter is read from position 3 of the command text and the box answer from position 5,
    // so both questions are already answered here.
    prepareChoice(m, 1, "1 A N");
    chooseMenuStyle(m.state);  // no key typed: a read would throw
    const MenuStyle& st = m.state.menuStyle;
    EXPECT_EQ(st.styleLetter, 'A');
    EXPECT_EQ(st.boxAnswer, "N");
    EXPECT_EQ(st.boxColourFlag, 1);

    // The opposite corners show that the shaded background covers the full 25 by 80 screen.
    EXPECT_EQ(m.io.console.cell(1, 1), (Cell{176, 7}));
    EXPECT_EQ(m.io.console.cell(25, 80), (Cell{176, 7}));
    const std::string title = "-=[This is a Sample Menu]=-";
    EXPECT_EQ(m.rowText(2).substr(27, title.size()), title);
    EXPECT_EQ(m.attrAt(2, 28), attributeOf(15, 6));
    // Box X: grid row 6 (brown), border set 3, rows 18-20 from column 57.
    EXPECT_EQ(m.io.console.cell(18, 57), (Cell{201, attributeOf(15, 6)}));
    // The literal is split before FILENAME because F is a hex digit and would otherwise be read as
    // part of the \xba escape.
    EXPECT_EQ(m.rowText(19).substr(56, 16), "\xba" "X\xba" "FILENAME.EXT\xba");
    EXPECT_EQ(m.io.console.cell(20, 72).ch, 188);
    // Box J: grid row 4 (red), border set 1.
    EXPECT_EQ(m.rowText(13).substr(24, 16), "\xb3J\xb3" "FILENAME.EXT\xb3");
    EXPECT_EQ(m.attrAt(13, 25), attributeOf(15, 4));
    EXPECT_EQ(m.io.console.cell(21, 40).ch, 176);

    const std::string prompt = "[ESC] Quits, Use \x18 \x19 \x1a \x1b [Enter] or (A-X) To Select a Style :";
    const int promptCol = centerColumn(prompt);
    // One character more than the prompt is compared, so the preset letter must be echoed directly
    // after it.
    EXPECT_EQ(m.rowText(22).substr(promptCol - 1, prompt.size() + 1), prompt + "A");
    EXPECT_EQ(m.attrAt(22, promptCol), attributeOf(14, 1));
    EXPECT_EQ(m.attrAt(22, promptCol + static_cast<int>(prompt.size())), attributeOf(15, 4));

    const std::string question =
        "[ESC] Quits, Should what's in the boxes be the Box color too (Y\x1b:\x1aN) :";
    const int questionCol = centerColumn(question);
    EXPECT_EQ(m.rowText(23).substr(questionCol - 1, question.size() + 1), question + "N");
    EXPECT_EQ(m.attrAt(23, questionCol + static_cast<int>(question.size())), attributeOf(15, 4));
}

TEST(ChooseMenuStyle, PromptsKeepTheirColourWhereverTheMainMenuHighlightWas) {
    // Up on the main menu's first item leaves highlightRow at 22, the style
    // prompt's row; the prompts are no choices and keep their 14 on 1.
    const std::string prompt = "[ESC] Quits, Use \x18 \x19 \x1a \x1b [Enter] or (A-X) To Select a Style :";
    const std::string question =
        "[ESC] Quits, Should what's in the boxes be the Box color too (Y\x1b:\x1aN) :";
    for (int highlightRow : {16, 21, 22, 23}) {
        SCOPED_TRACE("highlightRow " + std::to_string(highlightRow));
        TestMachine m;
        prepareChoice(m, 1, "1 A N");
        m.state.highlightRow = highlightRow;
        chooseMenuStyle(m.state);
        EXPECT_EQ(m.attrAt(22, centerColumn(prompt)), attributeOf(14, 1));
        EXPECT_EQ(m.attrAt(23, centerColumn(question)), attributeOf(14, 1));
    }
}

TEST(ChooseMenuStyle, BlackAndWhitePresetTakesTheLetterAndAsksNothing) {
    TestMachine m;
    prepareChoice(m, 2, "2 C");
    chooseMenuStyle(m.state);
    const MenuStyle& st = m.state.menuStyle;
    EXPECT_EQ(st.styleLetter, 'C');
    EXPECT_EQ(st.borderSet, 2);
    EXPECT_EQ(st.boxAnswer, "N");
    EXPECT_EQ(st.boxColourFlag, 1);
    EXPECT_EQ(m.rowText(7).substr(27, 27), "-=[This is a Sample Menu]=-");
    EXPECT_EQ(m.attrAt(7, 28), attributeOf(15, 0));
    EXPECT_EQ(m.rowText(9).substr(40, 16), "\xba" "C\xba" "FILENAME.EXT\xba");
    EXPECT_EQ(m.attrAt(9, 41), attributeOf(15, 0));
    EXPECT_NE(m.rowText(12).find("(A-D) To Select a Style :C"), std::string::npos);
    // The row below the prompt is still plain shading, so the box colour question was not drawn.
    EXPECT_EQ(m.rowText(13), std::string(80, '\xb0'));
}

// Letters run down the columns, so up and down move by one letter while left and right move by
// styleRows, wrapping at both ends. From C (3) with six rows, left gives 3 - 6 = -3, plus 24 is
// 21, which is U. With one row there are four styles and both directions move by one.
TEST(ChooseMenuStyle, ArrowKeysMoveThroughTheGridAndWrap) {
    struct Case {
        int choice;
        std::string keys;  // from the first highlighted style "A"
        char expected;
        const char* what;
    };
    const Case cases[] = {
        {1, key::up + key::down + "\r", 'A', "X, Down: A"},
        {1, key::up + key::right + "\r", 'F', "X, Right: F"},
        {1, key::down + key::down + key::left + "\r", 'U', "C, Left: U"},
        {1, key::down + key::down + key::down + key::down + key::down + key::down + "\r", 'G', "F, Down: G"},
        {1, key::right + key::right + "\r", 'M', "A, Right, Right: M"},
        {3, key::up + key::right + "\r", 'A', "one row, D, Right: A"},
        {3, key::up + "\r", 'D', "one row, A, Up: D"},
        {3, key::left + "\r", 'D', "one row, A, Left: D"},
        {3, key::right + key::down + "\r", 'C', "one row, A, Right, Down: C"},
        {1, std::string("1.") + key::extended(key::scanF1) + key::down + "\r", 'B', "other keys ignored"},
        {1, key::down + "q", 'Q', "a letter of either case"},
        {3, "x" + key::down + "\r", 'B', "a letter past D is ignored"},
    };
    for (const Case& c : cases) {
        TestMachine m;
        // The blank at position 3 leaves the style open, while the N at position 5 answers the
        // second question, so the typed keys go to the style choice alone.
        prepareChoice(m, c.choice, "1   N");
        m.typeKeys(c.keys);
        chooseMenuStyle(m.state);
        EXPECT_EQ(m.state.menuStyle.styleLetter, c.expected) << c.what;
    }
}

TEST(ChooseMenuStyle, HighlightedBoxBlinksAndReturnsToWhiteWhenLeft) {
    TestMachine m;
    prepareChoice(m, 1, "1   N");
    m.typeKeys(key::down);
    // The keys run out after one move, which stops the choice midway and leaves the screen as it
    // was with B highlighted.
    EXPECT_THROW(chooseMenuStyle(m.state), KeyInputEnded);
    EXPECT_EQ(m.attrAt(3, 9), attributeOf(15, 1));   // A, left again
    // Colour 31 is bright white 15 plus 16 for blinking.
    EXPECT_EQ(m.attrAt(6, 9), attributeOf(31, 2));   // B, the current style
}

TEST(ChooseMenuStyle, BoxColourQuestionKeys) {
    struct Case {
        std::string keys;
        std::string answer;
        int flag;
    };
    const Case cases[] = {
        {key::left, "Y", -1}, {key::right, "N", 1}, {"\r", "N", 1},
        {"y", "Y", -1},       {"n", "N", 1},        {"q1" + key::up + "Y", "Y", -1},
    };
    for (const Case& c : cases) {
        TestMachine m;
        // With no position 5 the question is asked. Left and right answer at once without Enter,
        // Enter alone takes N, and keys that mean nothing here are skipped.
        prepareChoice(m, 1, "1 B");
        m.typeKeys(c.keys);
        chooseMenuStyle(m.state);
        EXPECT_EQ(m.state.menuStyle.boxAnswer, c.answer) << c.answer;
        EXPECT_EQ(m.state.menuStyle.boxColourFlag, c.flag);
        const std::string row = m.rowText(23);
        // The 4 steps over the matched "N) :" to the character where the answer is echoed.
        EXPECT_EQ(row.substr(row.find("N) :") + 4, 1), c.answer);
    }
}

TEST(ChooseMenuStyle, BlackAndWhiteTakesPosition5AsTheAnswerWhateverItIs) {
    const std::pair<std::string, std::string> cases[] = {{"2 A Y", "Y"}, {"2 A Q", "N"}, {"2 A", "N"}};
    for (const auto& [text, answer] : cases) {
        TestMachine m;
        // No keys are typed, so a missing or unknown answer has to become N without a prompt.
        prepareChoice(m, 2, text);
        chooseMenuStyle(m.state);
        EXPECT_EQ(m.state.menuStyle.boxAnswer, answer) << text;
    }
}

TEST(ChooseMenuStyle, EscapeRestartsAtEitherQuestion) {
    // The first text leaves the style open, so Escape meets the style prompt; the second gives
    // style B, so it meets the box colour question.
    for (const std::string& text : {std::string("1"), std::string("1 B")}) {
        TestMachine m;
        prepareChoice(m, 1, text);
        m.typeKeys("\x1b");
        EXPECT_THROW(chooseMenuStyle(m.state), RestartRequested) << text;
    }
}

// J is the tenth letter: the fourth in the second column of six. The column gives border set 1 and
// the row gives base colour 4, with scheme one less at 3. With N the six box colours start one
// past the base and wrap after 6, giving 5, 6, 1, 2, 3, 4; with Y they all equal the base.
TEST(ChooseMenuStyle, StyleJGivesItsBorderSetAndBoxColours) {
    TestMachine m;
    prepareChoice(m, 1, "1 J N");
    chooseMenuStyle(m.state);
    const MenuStyle& st = m.state.menuStyle;
    EXPECT_EQ(st.borderSet, 1);
    EXPECT_EQ(st.scheme, 3);
    EXPECT_EQ(st.baseColour, 4);
    EXPECT_EQ(st.frameColour, 7);
    EXPECT_EQ(st.boxColours, (std::array<int, 7>{0, 5, 6, 1, 2, 3, 4}));

    prepareChoice(m, 1, "1 J Y");
    chooseMenuStyle(m.state);
    EXPECT_EQ(st.baseColour, 4);
    EXPECT_EQ(st.boxColours, (std::array<int, 7>{0, 4, 4, 4, 4, 4, 4}));
}

// Record 3 is the first scheme and the cycle is six long: record 8 gives (8 - 3) % 6 + 1 = 6, and
// record 9 is back at 1. In the six-row grid the letter steps too, from the column's first letter;
// with one row it depends on the border set alone. Flag -1 holds the base colour at 1 while the
// letter still moves.
TEST(StyleForPass, StepsTheSchemeWithTheRecord) {
    struct Case {
        int choice, borderSet, flag, record;
        char letter;
        int base;
        std::string answer;
    };
    const Case cases[] = {
        {1, 2, 1, 3, 'M', 1, "N"},  {1, 2, 1, 4, 'N', 2, "N"},  {1, 2, 1, 9, 'M', 1, "N"},
        {1, 2, -1, 3, 'M', 1, "Y"}, {1, 2, -1, 4, 'N', 1, "Y"}, {1, 2, -1, 9, 'M', 1, "Y"},
        {1, 0, 1, 8, 'F', 6, "N"},  {2, 3, 1, 3, 'D', 1, "N"},  {2, 3, 1, 5, 'D', 3, "N"},
        {2, 3, -1, 7, 'D', 1, "Y"},
    };
    for (const Case& c : cases) {
        TestMachine m;
        prepareChoice(m, c.choice, "");
        m.state.autoPass = true;
        m.state.passRecord = c.record;
        m.state.menuStyle.borderSet = c.borderSet;
        m.state.menuStyle.boxColourFlag = c.flag;
        // Saved so that the last check can show that the automatic pass draws nothing on the
        // screen.
        const ScreenImage before = m.io.console.saveScreen();
        styleForPass(m.state);
        const MenuStyle& st = m.state.menuStyle;
        const std::string what = "record " + std::to_string(c.record) + " flag " + std::to_string(c.flag);
        EXPECT_EQ(st.styleLetter, c.letter) << what;
        EXPECT_EQ(st.baseColour, c.base) << what;
        EXPECT_EQ(st.borderSet, c.borderSet) << what;
        EXPECT_EQ(st.boxAnswer, c.answer) << what;
        EXPECT_EQ(st.frameColour, 7);
        // The first box colour follows the base and wraps, so base 6 gives 1.
        EXPECT_EQ(st.boxColours[1], c.flag == -1 ? c.base : c.base % 6 + 1) << what;
        EXPECT_EQ(m.io.console.saveScreen(), before);
    }
}
