/*
 * Pins down, byte for byte, the two files that make up a menu: the batch file text from
 * batchFileText and the screen file text from screenFileText, and then the storing of the pair by
 * writeMenuFiles. A test takes a fresh TestMachine, picks a style with setStyle, fills menuItems
 * from index 1 and sets selectionCount to match. The batch text comes from that state, while the
 * screen text is read back from the console, so something must be painted first, either by
 * layoutMenu or by direct printing. The cursor row that layoutMenu leaves is the last row handed
 * to screenFileText. The strings at the top hold the fixed parts of the batch file, and the tests
 * build the variable parts themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sys/stat.h>

#include "builder/layout.h"
#include "builder/menu_files.h"
#include "builder/style.h"
#include "core/screen_kit.h"
#include "platform/dosfs/dos_error.h"
#include "shell/startup.h"
#include "support/full_disk.h"
#include "support/test_machine.h"

namespace {

// Every text gets its own CR LF, the last one too, so results can be joined with + and still
// compare byte for byte.
std::string lines(std::initializer_list<std::string> texts) {
    std::string out;
    for (const std::string& t : texts) out += t + "\r\n";
    return out;
}

// The written table of the batch file plus the added lines that end it
// where the table would loop or run the next selection's block: the remake
// line's check that a screen now exists, "goto nomenu" after every
// selection's z-z and the ":nomenu" block with its message before ":27";
// and, before the menu waits for a key, the check that Z-KEY runs at all
// (it reads the first byte of Z-Z.BAT, then of Z-Z.ANS) with its ":nokey"
// block.
const std::string remakeCheck = "if not exist Z-Z.ans goto nomenu";
const std::string noMenuMessage = "echo No menu here: Z-Z.BAT or Z-Z.ANS is missing.";
// "if errorlevel N" holds for N and above, so it takes a pair of lines to test for exactly 101,
// the code of "e". Two reads are needed because a Z-KEY that does not run leaves the old
// errorlevel standing: if that is not 101 the first pair jumps, and if it happens to be 101 it is
// still 101 after the second read, and the last line jumps.
const std::string keyCheck = "z-key < Z-Z.BAT\r\n"
                             "if not errorlevel 101 goto nokey\r\n"
                             "if errorlevel 102 goto nokey\r\n"
                             "z-key < Z-Z.ans\r\n"
                             "if errorlevel 101 if not errorlevel 102 goto nokey\r\n";
// The closing "goto 27" is needed because the ":nomenu" block stands between this one and ":27";
// without it the missing-menu message would be shown as well.
const std::string noKeyBlock = ":nokey\r\n"
                               "echo No key reader: Z-KEY.COM is not in this folder or on the PATH.\r\n"
                               "goto 27\r\n";

// Fits style choice 1 with letter A, since the remake line carries both. The "set err" lines must
// go upwards in number, because each one also matches the higher codes and the last match wins:
// code 32 sets :3, then :27, then :32. The dispatch numbers that follow start at 33 and carry on
// in the same way.
const std::string batchHead =
    lines({"echo off", "cls", "if not exist Z-Z.ans goto 2", "goto 1", ":2", "TVX 1 A N", remakeCheck, "z-z", ":32",
           "TVX 9", "z-z", ":1"}) +
    keyCheck +
    lines({"type Z-Z.ans", "goto 4", ":3", "if errorlevel 1 goto 4", "Z-key", ":4", "z-key", "set err=:3",
           "if errorlevel 27 set err=:27", "if errorlevel 32 set err=:32"});

// Builds an entry of type code "0", an ordinary selection; a separator has "1". The first part and
// the tail are passed apart because the batch file joins them with a blank, but only when the
// first part is not empty.
MenuItem selection(const std::string& part1, const std::string& tail, const std::string& extra = "") {
    MenuItem item;
    item.label = "LABEL       ";
    item.commandPart1 = part1;
    item.commandTail = tail;
    item.extraCommand = extra;
    item.typeCode = "0";
    item.colourClass = 1;
    return item;
}

// The letter has to be in place before deriveStyleFields runs, and the code table is built last,
// from the finished style. The screen tests take their expected colour codes from that table, so
// it must exist before they read it.
void setStyle(TestMachine& m, int choice, char letter) {
    MenuStyle& st = m.state.menuStyle;
    m.state.menuChoice = choice;
    setStyleOfChoice(st, choice);
    st.styleLetter = letter;
    deriveStyleFields(m.state);
    buildAnsiCodeTable(m.state);
}

}  // namespace

// The dispatch has one number more than there are selections. The extra one, here 33, catches
// codes above the last selection, and its block goes back to :3 to read another key.
TEST(BatchFile, NoSelectionsGiveOneDispatchNumberAndNoBlock) {
    TestMachine m;
    setStyle(m, 1, 'A');
    EXPECT_EQ(batchFileText(m.state),
              batchHead + lines({"for %%a in ( 33) do if errorlevel %%a set err=:%%a", "goto %err%", ":33",
                                 "goto :3"}) +
                  noKeyBlock + lines({":nomenu", noMenuMessage, ":27", "echo off", "echo QUIT!\x07"}));
}

TEST(BatchFile, BlocksOfEachKindAndTheRemakeLine) {
    TestMachine m;
    setStyle(m, 2, 'C');
    // Set after setStyle, and written as the last word of the remake line, "TVX 2 C N".
    m.state.menuStyle.boxAnswer = "N";
    auto& items = m.state.menu.menuItems;
    items[1] = selection("Dir", "/p", "Z-key");
    items[2] = selection("", "A: ");           // no blank before an empty first part
    items[3] = selection("", "", "  Cls  ");    // the extra command alone, trimmed
    items[4] = MenuItem{};                      // a separator
    items[4].typeCode = "1";
    items[5] = selection("CD", "UTIL ", " ");   // an extra command of blanks is empty
    // The separator counts as well and keeps its number, so entry i stays at code i + 32: the
    // separator at 4 gets block 36, which merely goes back to :3, and 38 is the extra number after
    // the last entry.
    m.state.menu.selectionCount = 5;
    const std::string expected =
        lines({"echo off", "cls", "if not exist Z-Z.ans goto 2", "goto 1", ":2", "TVX 2 C N", remakeCheck, "z-z", ":32", "TVX 9",
               "z-z", ":1"}) +
        keyCheck +
        lines({"type Z-Z.ans", "goto 4", ":3", "if errorlevel 1 goto 4", "Z-key", ":4", "z-key",
               "set err=:3", "if errorlevel 27 set err=:27", "if errorlevel 32 set err=:32",
               "for %%a in ( 33 34 35 36 37 38) do if errorlevel %%a set err=:%%a", "goto %err%",
               ":33", "echo Dir /p", "Dir /p", "Z-key", "z-z", "goto nomenu",
               ":34", "echo A: ", "A: ", "z-z", "goto nomenu",
               ":35", "Cls", "z-z", "goto nomenu",
               ":36", "goto :3",
               ":37", "echo CD UTIL ", "CD UTIL ", "z-z", "goto nomenu",
               ":38", "goto :3"}) +
        noKeyBlock + lines({":nomenu", noMenuMessage, ":27", "echo off", "echo QUIT!\x07"});
    EXPECT_EQ(batchFileText(m.state), expected);
}

TEST(BatchFile, DispatchNumbersGoTwentyToALine) {
    // The counts lie around the line break. With n + 1 numbers, 19 selections fill one line
    // exactly, 20 put the lone number 53 on a second line, and 45 give lines of 20, 20 and 6.
    for (int n : {19, 20, 21, 45, 90}) {
        TestMachine m;
        setStyle(m, 1, 'A');
        for (int i = 1; i <= n; ++i) m.state.menu.menuItems[static_cast<std::size_t>(i)] = selection("", "C" + std::to_string(i));
        m.state.menu.selectionCount = n;
        std::string dispatch, blocks;
        for (int k = 1; k <= n + 1; ++k) {
            // A new line opens at k = 1, 21, 41 and so on, which are the numbers 33, 53, 73. The
            // line before it is closed first, except at k = 1, where there is none.
            if ((k - 1) % 20 == 0) {
                if (k != 1) dispatch += ") do if errorlevel %%a set err=:%%a\r\n";
                dispatch += "for %%a in (";
            }
            dispatch += " " + std::to_string(k + 32);
        }
        dispatch += ") do if errorlevel %%a set err=:%%a\r\n";
        for (int k = 1; k <= n; ++k) {
            const std::string c = "C" + std::to_string(k);
            blocks += lines({":" + std::to_string(k + 32), "echo " + c, c, "z-z", "goto nomenu"});
        }
        const std::string expected = batchHead + dispatch + lines({"goto %err%"}) + blocks +
                                     lines({":" + std::to_string(n + 33), "goto :3"}) + noKeyBlock +
                                     lines({":nomenu", noMenuMessage, ":27", "echo off", "echo QUIT!\x07"});
        EXPECT_EQ(batchFileText(m.state), expected) << n << " selections";
    }
    // Ninety selections: five lines of 20, 20, 20, 20 and 11 numbers.
    TestMachine m;
    setStyle(m, 1, 'A');
    // The entries stay as constructed, since the dispatch numbers depend on the count alone. The
    // last line starts at k = 81, number 113, and ends at k = 91, number 123; the fourth starts at
    // k = 61, number 93.
    m.state.menu.selectionCount = 90;
    const std::string text = batchFileText(m.state);
    EXPECT_NE(text.find("for %%a in ( 113 114 115 116 117 118 119 120 121 122 123) do"), std::string::npos);
    EXPECT_NE(text.find("for %%a in ( 93 "), std::string::npos);
}

TEST(BatchFile, DosBoxShellGetsOneErrorlevelLineForEachNumberAndARescan) {
    for (int n : {0, 5, 90}) {
        TestMachine m;
        setStyle(m, 1, 'A');
        for (int i = 1; i <= n; ++i) m.state.menu.menuItems[static_cast<std::size_t>(i)] = selection("", "C" + std::to_string(i));
        m.state.menu.selectionCount = n;
        // Both forms come from the same state, and the shell kind is the one thing changed between
        // the two calls. The commands are plain ones, because a typed file piped into MORE would
        // make the blocks differ too.
        const std::string forForm = batchFileText(m.state);
        m.io.dosShell = DosShell::dosbox;
        const std::string dosboxForm = batchFileText(m.state);

        // With five selections the codes run from 33 to 38. The rescan line then holds for 33 to
        // 37, the selections, and leaves out 38, the number past the last one, as well as the
        // lower codes such as 27 and 32.
        std::string perNumber;
        for (int code = 33; code <= n + 33; ++code)
            perNumber += "if errorlevel " + std::to_string(code) + " set err=:" + std::to_string(code) + "\r\n";
        // A selection's key, and only that, has DOSBox read the drive
        // again before the command runs; with no selection there is none.
        if (n > 0) perNumber += "if errorlevel 33 if not errorlevel " + std::to_string(n + 33) + " rescan >nul\r\n";
        // Everything but the dispatch lines is the same in both forms.
        const std::size_t start = batchHead.size();
        const std::size_t forEnd = forForm.find("goto %err%");
        // Stops the test if the heads differ, because the offsets below are counted from the
        // length of batchHead.
        ASSERT_EQ(dosboxForm.substr(0, start), forForm.substr(0, start));
        EXPECT_EQ(dosboxForm.substr(start, perNumber.size()), perNumber) << n << " selections";
        EXPECT_EQ(dosboxForm.substr(start + perNumber.size()), forForm.substr(forEnd)) << n << " selections";
        EXPECT_EQ(dosboxForm.find("for %%a"), std::string::npos);
    }
}

// A redirection left in the echo line would send the echoed text to the file instead of the
// screen. The file name goes with its sign, but words after it stay: "Dir > LOG.TXT /w" is shown
// as "Dir /w".
TEST(BatchFile, EchoLinesShowTheCommandAloneAndNothingForARedirection) {
    struct Case {
        std::string part1, tail, echoLine;  // an empty echoLine: the block has none
    };
    const Case cases[] = {
        {"Dir", ">> LOG.TXT", "echo Dir"},
        {"Dir", "> LOG.TXT /w", "echo Dir /w"},
        {"", "Dir>LOG.TXT", "echo Dir"},
        // A pipe goes with what it pipes into: under a shell with pipes the
        // echo line would run MORE too.
        {"Sort", "< IN.TXT | more", "echo Sort"},
        {"Type", "X.DOC | more > OUT", "echo Type X.DOC"},
        {"Type", "X.DOC | more", "echo Type X.DOC"},
        {"", "Type X.DOC|More", "echo Type X.DOC"},
        {"CD", "UTIL ", "echo CD UTIL "},  // no redirection: byte for byte
        {"A:", "", "echo A: "},
        // Nothing to show: a bare "echo" would print "ECHO is off".
        {"", ">NUL", ""},
        {"", "  > NUL ", ""},
        {"", "| more", ""},
        {"", " ", ""},
    };
    for (const Case& c : cases) {
        TestMachine m;
        setStyle(m, 1, 'A');
        m.state.menu.menuItems[1] = selection(c.part1, c.tail);
        m.state.menu.selectionCount = 1;
        // Joins the parts as the batch file does. The blank follows a first part even when the
        // tail is empty, so "A:" is written as "A: ".
        const std::string command = c.part1 + (c.part1.empty() ? "" : " ") + c.tail;
        // The block is searched for as one run of lines from its label to its "goto nomenu", so an
        // echo line too many breaks the match just as a missing one does.
        const std::string block = c.echoLine.empty() ? lines({":33", command, "z-z", "goto nomenu"})
                                                     : lines({":33", c.echoLine, command, "z-z", "goto nomenu"});
        EXPECT_NE(batchFileText(m.state).find(block), std::string::npos) << command;
        EXPECT_EQ(batchFileText(m.state).find("echo \r\n"), std::string::npos) << command;
    }
}

// The rewrite applies when the command is TYPE, in either case and in either part, with one file
// name piped into a plain MORE. Two names, no name, input from "<" or output sent on to a file
// keep the command as it was. The echo line still shows the TYPE command with its blanks
// untouched.
TEST(BatchFile, DosBoxShellPagesATypedFileThroughMoreFromAFile) {
    struct Case {
        std::string part1, tail, echoLine, dosboxCommand;
    };
    const Case cases[] = {
        {"Type", "README.TXT | more", "echo Type README.TXT", "more < README.TXT"},
        {"Type", "X.LOG | More", "echo Type X.LOG", "more < X.LOG"},
        {"", "type  A.ME|MORE ", "echo type  A.ME", "more < A.ME"},
        // Anything else is written as it stands.
        {"Type", "X.ANS", "echo Type X.ANS", "Type X.ANS"},
        {"Sort", "< IN.TXT | more", "echo Sort", "Sort < IN.TXT | more"},
        {"Type", "A.TXT B.TXT | more", "echo Type A.TXT B.TXT", "Type A.TXT B.TXT | more"},
        {"Type", "X.DOC | more > OUT", "echo Type X.DOC", "Type X.DOC | more > OUT"},
        {"Type", "| more", "echo Type", "Type | more"},
    };
    for (const Case& c : cases) {
        TestMachine m;
        setStyle(m, 1, 'A');
        m.state.menu.menuItems[1] = selection(c.part1, c.tail, "Z-key");
        m.state.menu.selectionCount = 1;
        const std::string command = c.part1 + (c.part1.empty() ? "" : " ") + c.tail;
        // The FOR form keeps the command; the echo line is the same in both.
        EXPECT_NE(batchFileText(m.state).find(lines({":33", c.echoLine, command, "Z-key", "z-z"})), std::string::npos)
            << command;
        m.io.dosShell = DosShell::dosbox;
        EXPECT_NE(batchFileText(m.state).find(lines({":33", c.echoLine, c.dosboxCommand, "Z-key", "z-z"})),
                  std::string::npos)
            << command;
    }
}

// Row 1 is nothing but shade and shrinks to a single blank. The colour in force carries over from
// row to row: row 2 starts with two shade cells still in colour 7, so it needs no code before
// them, and the C in row 3 follows in the colour of AB. The last row gets no line end.
TEST(ScreenFile, ColourRowsStartWithTheirPositionAndCarryTheAttribute) {
    TestMachine m;
    setStyle(m, 1, 'A');
    Console& con = m.io.console;
    con.setColour(7, 0);
    con.gotoRowCol(1, 1);
    for (int i = 0; i < 3 * 80; ++i) con.printChar(176);
    con.setColour(15, 1);
    con.gotoRowCol(2, 3);
    con.print("AB");
    con.setColour(15, 1);
    con.gotoRowCol(3, 1);
    con.print("C");
    con.setColour(7, 0);
    con.printChar(176);
    con.printChar('D');
    const std::string& a7 = m.state.ansiCodeTable[7];
    // The table is indexed by the attribute byte, background times 16 plus foreground: colour 15
    // on 1 gives 31, or 0x1F.
    const std::string& a31 = m.state.ansiCodeTable[0x1F];
    EXPECT_EQ(screenFileText(m.state, 3),
              "\x1b[1;1H" + a7 + " \r\n" + "\x1b[2;1H" + "  " + a31 + "AB\r\n" + "\x1b[3;1H" + "C" + a7 + " D");
}

// A row ends at its last letter and each colour code goes just before the
// first cell of its colour, at whichever column that is.
TEST(ScreenFile, TheLastColumnAndEachColourChangeAreFoundAtEveryColumn) {
    TestMachine m;
    setStyle(m, 1, 'A');
    Console& con = m.io.console;
    const std::string& a7 = m.state.ansiCodeTable[7];
    const std::string& a31 = m.state.ansiCodeTable[0x1F];
    // Covers both ends of the row and columns at and just after 8, 16 and 32, where a scan that
    // takes cells in groups would slip. Each pass repaints all 80 cells, so nothing is left over
    // from the column before.
    for (const int k : {1, 2, 3, 4, 5, 6, 8, 9, 10, 16, 17, 18, 32, 33, 34, 40, 75, 76, 77, 78, 79, 80}) {
        SCOPED_TRACE(k);
        // Shade with one letter at column k: the row ends there.
        con.setColour(7, 0);
        con.gotoRowCol(1, 1);
        for (int i = 0; i < 80; ++i) con.printChar(176);
        con.setColour(15, 1);
        con.gotoRowCol(1, k);
        con.print("x");
        // At column 1 no shade comes before the letter, so the code for colour 7 must be missing
        // too. At column 3 the row is that code, two blanks, the other code and the letter.
        const std::string before = k == 1 ? "" : a7 + std::string(static_cast<std::size_t>(k - 1), ' ');
        EXPECT_EQ(screenFileText(m.state, 1), "\x1b[1;1H" + before + a31 + "x");
        // Letters of one colour up to column k, then shade and a last letter
        // of another: the colour changes at column k.
        con.gotoRowCol(1, 1);
        // The colour is still 15 on 1 from the letter above. The cells add up to the full row: k -
        // 1 letters, 80 - k shades and the z in column 80.
        for (int i = 1; i < k; ++i) con.print("a");
        con.setColour(7, 0);
        for (int i = k; i < 80; ++i) con.printChar(176);
        con.print("z");
        const std::string letters = k == 1 ? "" : a31 + std::string(static_cast<std::size_t>(k - 1), 'a');
        EXPECT_EQ(screenFileText(m.state, 1),
                  "\x1b[1;1H" + letters + a7 + std::string(static_cast<std::size_t>(80 - k), ' ') + "z");
    }
}

TEST(ScreenFile, BlackAndWhiteFiveColumnMenuHasNoLineEndAfterFullRows) {
    TestMachine m;
    setStyle(m, 2, 'D');
    m.state.menuTitle = "C:\\BIG";
    for (int i = 1; i <= 90; ++i) m.state.menu.menuItems[static_cast<std::size_t>(i)] = selection("", "X");
    m.state.menu.selectionCount = 90;
    layoutMenu(m.state);
    const int lastRow = m.io.console.cursorRow();
    // The loop over rows 3 to 22 below and the prompt in row 23 rest on this row number.
    ASSERT_EQ(lastRow, 23);
    const std::string file = screenFileText(m.state, lastRow);
    EXPECT_EQ(file.find('\x1b'), std::string::npos);
    std::string expected = "\r\n";  // row 1: shade only, one blank
    expected += std::string(37, ' ') + "C:\\BIG\r\n";
    // Writing column 80 already moves the cursor to the next row, so a line end after a full row
    // would leave an empty row in the picture.
    for (int r = 3; r <= 22; ++r) expected += m.rowText(r);  // 80 columns each, no line end
    expected += " {ESC}--> QUIT!  {SPACE}--> TVX  Press a Choice: ";
    EXPECT_EQ(file, std::string(" ") + expected);
    const std::string tail = " Press a Choice: ";
    EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
}

TEST(ScreenFile, ShadeInsideARowIsWrittenAsABlankAndTheScreenIsUnchanged) {
    TestMachine m;
    setStyle(m, 2, 'A');
    Console& con = m.io.console;
    con.gotoRowCol(1, 1);
    for (int i = 0; i < 80; ++i) con.printChar(176);
    con.gotoRowCol(1, 5);
    con.print("x");
    con.gotoRowCol(1, 80);
    con.print("y");
    con.gotoRowCol(2, 1);
    for (int i = 0; i < 80; ++i) con.printChar(176);
    const ScreenImage before = con.saveScreen();
    // Row 1 is four blanks, the x, 74 blanks and the y, 80 cells in all, so no line end follows.
    // The blank after the y is the whole of row 2.
    EXPECT_EQ(screenFileText(m.state, 2), "    x" + std::string(74, ' ') + "y ");
    EXPECT_EQ(con.saveScreen(), before);
}

TEST(WriteMenuFiles, WritesBothFilesIntoTheTargetAndEndsTheMenu) {
    struct Case {
        std::string targetDir;
        std::string folder;  // host folder below drive C
        bool pass;
    };
    const Case cases[] = {{".", "", false}, {"SUB", "SUB/", false}, {"C:\\SUB\\DEEP", "SUB/DEEP/", true}};
    for (const Case& c : cases) {
        TestMachine m;
        m.makeHostFolder("SUB/DEEP");
        setStyle(m, 1, 'B');
        m.state.menuTitle = " -=[C:\\]=- ";
        m.state.targetDir = c.targetDir;
        m.state.autoPass = c.pass;
        m.state.commandText = "1 B N";
        m.state.menu.menuItems[1] = selection("CD", "UTIL ");
        m.state.menu.selectionCount = 1;
        layoutMenu(m.state);
        // Taken before writeMenuFiles, which paints its own saving message on the screen.
        const std::string screen = screenFileText(m.state, m.io.console.cursorRow());
        const std::string batch = batchFileText(m.state);
        writeMenuFiles(m.state);
        EXPECT_EQ(m.readHostFile(c.folder + "Z-Z.ANS"), screen) << c.targetDir;
        EXPECT_EQ(m.readHostFile(c.folder + "Z-Z.BAT"), batch) << c.targetDir;
    }
}

TEST(WriteMenuFiles, ReplacesOlderMenuFilesWhole) {
    TestMachine m;
    // The old files are longer than the new ones, so a write that failed to cut them off would
    // leave a tail of x or y behind.
    m.writeHostFile("Z-Z.ANS", std::string(5000, 'x'));
    m.writeHostFile("Z-Z.BAT", std::string(5000, 'y'));
    setStyle(m, 2, 'A');
    m.state.commandText = "2 A";
    layoutMenu(m.state);
    const std::string screen = screenFileText(m.state, m.io.console.cursorRow());
    writeMenuFiles(m.state);
    EXPECT_EQ(m.readHostFile("Z-Z.ANS"), screen);
    EXPECT_EQ(m.readHostFile("Z-Z.BAT"), batchFileText(m.state));
    // The column counts from 1 and substr from 0, hence the 1 taken off; the message is 22
    // characters long. When the call returns, row 25 shows the batch file's message.
    EXPECT_EQ(m.rowText(25).substr(centerColumn(std::string("-=[Saving .\\Z-Z.BAT]=-")) - 1, 22),
              "-=[Saving .\\Z-Z.BAT]=-");
}

TEST(WriteMenuFiles, AFullDiskOrAReadOnlyBatchFileLeavesTheOldPairWhole) {
    // A read-only batch file that holds the new bytes already refuses the
    // write too, as one that differs does.
    enum class Fault { fullDisk, readOnlyBatch, readOnlyBatchAsNew };
    for (const Fault fault : {Fault::fullDisk, Fault::readOnlyBatch, Fault::readOnlyBatchAsNew}) {
        TestMachine m;
        m.writeHostFile("Z-Z.ANS", "old screen");
        m.writeHostFile("Z-Z.BAT", "old batch");
        setStyle(m, 2, 'A');
        m.state.commandText = "2 A";
        // Many long commands: the batch file outgrows the screen file, so a
        // disk that takes the one and not the other shows the pair split.
        m.state.menu.selectionCount = 40;
        for (int k = 1; k <= 40; ++k)
            m.state.menu.menuItems[static_cast<std::size_t>(k)] = selection("Run", std::string(40, 'X'));
        layoutMenu(m.state);
        const std::size_t screenBytes = screenFileText(m.state, m.io.console.cursorRow()).size();
        const std::size_t batchBytes = batchFileText(m.state).size();
        // Makes sure the disk limit of 50 bytes beyond the screen file falls inside the batch
        // file.
        ASSERT_LT(screenBytes + 100, batchBytes);
        // Stays empty when nothing is thrown, so a write that wrongly succeeds fails the
        // comparison below.
        std::string message;
        const std::string oldBatch = fault == Fault::readOnlyBatchAsNew ? batchFileText(m.state) : "old batch";
        // Must come before the chmod, after which the file is read-only.
        m.writeHostFile("Z-Z.BAT", oldBatch);
        if (fault != Fault::fullDisk) ::chmod((m.root() / "Z-Z.BAT").c_str(), 0444);
        {
            // Lives to the end of this block, so the files are read back after the limit has gone.
            std::optional<FullDiskAfter> full;
            if (fault == Fault::fullDisk) full.emplace(screenBytes + 50);
            try {
                writeMenuFiles(m.state);
            } catch (const DosError& e) {
                message = e.message;
            }
        }
        EXPECT_EQ(message, fault == Fault::fullDisk ? dosmsg::diskFull : dosmsg::permissionDenied);
        // The new screen file would have fitted or been allowed on its own; it must still not
        // replace the old one when its batch file cannot be written.
        EXPECT_EQ(m.readHostFile("Z-Z.ANS"), "old screen");
        EXPECT_EQ(m.readHostFile("Z-Z.BAT"), oldBatch);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m.root()), std::filesystem::directory_iterator()), 2)
            << "no temporary is left";
    }
}

TEST(WriteMenuFiles, TheKeyReaderCheckReadsBytesTheTwoFilesBeginWith) {
    // The batch file has Z-KEY read the first byte of Z-Z.BAT, which must
    // be "e" (101), then that of Z-Z.ANS, which must be something else.
    for (const int choice : {1, 2}) {
        TestMachine m;
        setStyle(m, choice, 'A');
        m.state.menuTitle = " -=[C:\\]=- ";
        m.state.menu.menuItems[1] = selection("CD", "UTIL ");
        m.state.menu.selectionCount = 1;
        layoutMenu(m.state);
        const std::string screen = screenFileText(m.state, m.io.console.cursorRow());
        const std::string batch = batchFileText(m.state);
        ASSERT_FALSE(screen.empty());
        EXPECT_EQ(batch[0], 'e');
        // A screen file starting with "e" would give 101 on the second read, and the batch file
        // would go to :nokey although Z-KEY runs.
        EXPECT_NE(screen[0], 'e') << "choice " << choice;
        EXPECT_NE(batch.find("z-key < Z-Z.BAT\r\nif not errorlevel 101 goto nokey\r\nif errorlevel 102 goto nokey\r\n"
                             "z-key < Z-Z.ans\r\nif errorlevel 101 if not errorlevel 102 goto nokey\r\n"),
                  std::string::npos);
    }
}
