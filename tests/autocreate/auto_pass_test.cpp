/*
 * Exercises the steps of an automatic menu-making pass on a scratch machine. What carries over
 * from one step to the next is the progress file TVX.DIR: detectPass reads the folder named by the
 * counter in record 1, copies folder, percentage and style into the program state and moves the
 * counter on. endOfPassStep then either leaves the file for the next step or deletes it to abandon
 * the pass, and showTitle turns the outcome of the detection into the next screen. Files that are
 * damaged or were begun in another folder must be deleted with a message on row 25.
 */
#include <gtest/gtest.h>

#include "autocreate/auto_pass.h"
#include "autocreate/progress_file.h"
#include "core/screen_kit.h"
#include "pass_fixture.h"
#include "platform/dosfs/dos_error.h"
#include "shell/startup.h"

namespace {

// A machine in the middle of a title display, HomeDir the root, the tables
// of an earlier main menu loaded.
struct Pass {
    TestMachine m;
    Pass() {
        m.state.homeDir = "\\";
        // With the tables marked as loaded, detection has no reason to load them. The test of a
        // file left by an ended run clears these three fields again to force the load.
        m.state.commandTableLoaded = true;
        m.state.commandCount = 1;
        m.state.commandTable[1] = {"", "CD", "", "", "", "1"};
    }
    // Writes to the drive root, which is where homeDir points, so the file is found there even
    // after a test has entered another folder.
    void file(const std::string& bytes) { m.writeHostFile("TVX.DIR", bytes); }
    std::string file() const { return m.readHostFile("TVX.DIR"); }
};

// A well-formed file of six records: the counter, the settings, the start folder, then three
// folders. The counter is the 1-based number of the record to take up next, so 3 stands for the
// start folder itself and 6 for ".\B\D".
std::string exampleFile(const std::string& next, const std::string& choice = " 3",
                        const std::string& border = " 2", const std::string& flag = " 1") {
    return rec(next) + settings(choice, border, flag) + startRec() + rec(".\\B") + rec(".\\C") + rec(".\\B\\D");
}

// The value is in hundredths of a per cent. The text has a leading blank, no zero before the point
// and no trailing zeros: 50 gives " .5", 110 gives " 1.1" and 5000 gives " 50".
TEST(PercentText, HundredthsOfAPerCent) {
    const std::pair<int, const char*> cases[] = {
        {3333, " 33.33"}, {5000, " 50"}, {50, " .5"}, {10000, " 100"}, {6667, " 66.67"}, {2500, " 25"},
        {5, " .05"},      {0, " 0"},     {110, " 1.1"}, {101, " 1.01"}, {9999, " 99.99"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(percentText(value), text) << value;
}

TEST(DetectPass, StepsThroughTheRecordsAndAdvancesTheCounter) {
    Pass p;
    p.file(exampleFile(" 3"));
    // Six records less the counter and the settings leave four folders, so each step adds 2500. At
    // counter 4 two of the four are counted, the one being taken up included, which gives 5000.
    const struct {
        const char* dir;
        int percent;
        const char* next;
    } steps[] = {{".", 2500, " 4"}, {".\\B", 5000, " 5"}, {".\\C", 7500, " 6"}, {".\\B\\D", 10000, " 7"}};
    for (const auto& step : steps) {
        // Cleared before each call, so that the check below shows this call set it and not the one
        // before.
        p.m.state.autoPass = false;
        detectPass(p.m.state);
        EXPECT_TRUE(p.m.state.autoPass);
        EXPECT_EQ(p.m.state.targetDir, step.dir);
        EXPECT_EQ(p.m.state.percentDone, step.percent);
        // The file keeps the main menu key, 3 or 4, while the state gets that key less 2: 3
        // becomes 1 here, and 4 becomes 2 in the black and white test.
        EXPECT_EQ(p.m.state.menuChoice, 1);
        EXPECT_EQ(p.m.state.menuStyle.borderSet, 2);
        EXPECT_EQ(p.m.state.menuStyle.boxColourFlag, 1);
        // Only record 1 changes.
        EXPECT_EQ(p.file(), exampleFile(step.next)) << step.dir;
    }
    // The record last taken up, not the counter, which by now stands at 7 in the file.
    EXPECT_EQ(p.m.state.passRecord, 6);
    // Past the last record the pass is complete: the file goes and the
    // program ends through the exit screen.
    EXPECT_EQ(detectPass(p.m.state), PassFound::finished);
    EXPECT_FALSE(p.m.hostFileExists("TVX.DIR"));
}

TEST(DetectPass, ThirdsAndTheBlackAndWhiteSettings) {
    Pass p;
    // Five records hold three folders. Counter 4 is the second of them, so two thirds are counted
    // and 66.666... is rounded up to 6667.
    p.file(rec(" 4") + settings(" 4", " 3", "-1") + startRec() + rec(".\\A") + rec(".\\B"));
    detectPass(p.m.state);
    EXPECT_EQ(p.m.state.targetDir, ".\\A");
    EXPECT_EQ(p.m.state.percentDone, 6667);
    EXPECT_EQ(p.m.state.menuChoice, 2);
    EXPECT_EQ(p.m.state.menuStyle.borderSet, 3);
    EXPECT_EQ(p.m.state.menuStyle.boxColourFlag, -1);
    EXPECT_EQ(p.m.state.passRecord, 4);
}

TEST(DetectPass, NoFileOrOneRecordIsNoPass) {
    // "garbage" is no multiple of 80 bytes either, yet it counts as no pass and not as damage: the
    // damage messages are for files that go beyond a first record.
    for (const std::string& bytes : {std::string(), rec(" 3"), std::string("garbage")}) {
        Pass p;
        // A folder left from earlier must not survive a detection that finds no pass, so the
        // target has to fall back to ".".
        p.m.state.targetDir = ".\\OLD";
        if (!bytes.empty()) p.file(bytes);
        ScreenImage before = p.m.io.console.saveScreen();
        detectPass(p.m.state);
        EXPECT_FALSE(p.m.state.autoPass);
        EXPECT_EQ(p.m.state.targetDir, ".");
        EXPECT_EQ(p.m.io.console.saveScreen(), before);
        // The title display deletes what is left; the detection leaves it.
        EXPECT_EQ(p.m.hostFileExists("TVX.DIR"), !bytes.empty());
    }
}

TEST(DetectPass, AFileTheWalkDidNotWriteIsDeletedWithAReason) {
    const std::string dirs = startRec() + rec(".\\B");
    // Each case spoils one part of an otherwise well-formed file, so the reason shown can be tied
    // to that part. The redirection characters are tried in the counter, the start record and the
    // folder records, since a hit in any of these must reject the file.
    const std::pair<std::string, std::string> cases[] = {
        {rec(" 3") + settings(" 3", " 0", " 1") + dirs + "XY", "Length Not A Multiple Of 80"},
        {rec("three") + settings(" 3", " 0", " 1") + dirs, "Record 1 Not A Number From 3"},
        {rec(" 2") + settings(" 3", " 0", " 1") + dirs, "Record 1 Not A Number From 3"},
        {rec("-4") + settings(" 3", " 0", " 1") + dirs, "Record 1 Not A Number From 3"},
        {rec(" 3") + settings(" 1", " 0", " 1") + dirs, "Record 2 Has No Choice 3 Or 4"},
        {rec(" 3") + rec("") + dirs, "Record 2 Has No Choice 3 Or 4"},
        {rec(" 3") + settings(" 3", " 4", " 1") + dirs, "Record 2 Border Set Not 0-3"},
        {rec(" 3") + settings(" 3", "-1", " 1") + dirs, "Record 2 Border Set Not 0-3"},
        {rec(" 3") + settings(" 4", " 1", " 0") + dirs, "Record 2 Box Flag Not -1 Or 1"},
        {rec(" 3") + settings(" 4", " 1", " 2") + dirs, "Record 2 Box Flag Not -1 Or 1"},
        {rec(" 4") + settings(" 3", " 0", " 1") + startRec() + std::string(80, 'A'), "Directory Record Has No Blank"},
        {rec(" 4") + settings(" 3", " 0", " 1") + startRec() + rec(""), "Directory Record Has No Path"},
        // A walk that never got its answer names no folder: its pass was
        // never agreed to.
        {rec(" 3") + settings(" 3", " 0", " 1") + rec(".") + rec(".\\B"), "Record 3 Names No Start Folder"},
        {rec(" 3") + settings(" 3", " 0", " 1") + rec("") + rec(".\\B"), "Record 3 Names No Start Folder"},
        {rec(" 3") + settings(" 3", " 0", " 1") + rec(".\\B C:\\") + rec(".\\B"), "Record 3 Names No Start Folder"},
        // A path the interpreter would take as a redirection or a pipe.
        {rec(" 4") + settings(" 3", " 0", " 1") + startRec() + rec(".>C:\\AUTOEXEC.BAT"), "A Record Holds > < Or |"},
        {rec(" 4") + settings(" 3", " 0", " 1") + startRec() + rec(".\\UTIL>EVIL"), "A Record Holds > < Or |"},
        {rec(" 4") + settings(" 3", " 0", " 1") + startRec() + rec(".\\A<B"), "A Record Holds > < Or |"},
        {rec(" 4") + settings(" 3", " 0", " 1") + startRec() + rec(".\\A|B"), "A Record Holds > < Or |"},
        {rec(" 3") + settings(" 3", " 0", " 1") + startRec("C:\\>X") + rec(".\\B"), "A Record Holds > < Or |"},
        {rec(" 3 >X") + settings(" 3", " 0", " 1") + dirs, "A Record Holds > < Or |"},
    };
    for (const auto& [bytes, reason] : cases) {
        Pass p;
        p.file(bytes);
        detectPass(p.m.state);
        EXPECT_FALSE(p.m.state.autoPass) << reason;
        EXPECT_EQ(p.m.state.targetDir, ".") << reason;
        EXPECT_FALSE(p.m.hostFileExists("TVX.DIR")) << reason;
        EXPECT_EQ(trimmed(p.m.rowText(25)), "-=[Progress File Damaged, Deleted: " + reason + "]=-");
    }
}

// The records are paths from the folder the walk started in: a start in any
// other folder deletes the file instead of making menus in the wrong places.
TEST(DetectPass, APassIsTakenUpOnlyInTheFolderItBeganIn) {
    struct Case {
        std::string hostFolder;  // where this start is; "" the drive root
        std::string recorded;
        bool takenUp;
    };
    // 56 characters: "C:\", six names of 8 and five separators. That is too long to show whole in
    // a status line of 80 columns.
    const std::string longName = "C:\\" + std::string(8, 'L') + "\\" + std::string(8, 'M') + "\\" +
                                 std::string(8, 'N') + "\\" + std::string(8, 'O') + "\\" + std::string(8, 'P') +
                                 "\\" + std::string(8, 'Q');
    const Case cases[] = {
        {"", "C:\\", true},
        {"OK", "C:\\OK", true},
        {"OK", "c:\\ok", true},       // DOS names are case-blind
        {"OK/OK", "C:\\OK", false},   // a menu's space bar one folder down
        {"", "C:\\OK", false},
        {"OK", "D:\\OK", false},
        {"OK", longName, false},
    };
    for (const Case& c : cases) {
        Pass p;
        // Made before entering, so that OK exists below the root and again below OK. The record
        // ".\OK" would therefore resolve in the wrong folder too, and only the recorded start can
        // tell the two apart.
        p.m.makeHostFolder("OK/OK");
        if (!c.hostFolder.empty()) p.m.enterFolder(c.hostFolder);
        // Counter 4 passes over the start folder, so a pass taken up here goes straight to ".\OK".
        const std::string bytes = rec(" 4") + settings(" 3", " 2", " 1") + startRec(c.recorded) + rec(".\\OK");
        p.file(bytes);
        detectPass(p.m.state);
        EXPECT_EQ(p.m.state.autoPass, c.takenUp) << c.hostFolder << " " << c.recorded;
        if (c.takenUp) {
            EXPECT_EQ(p.m.state.targetDir, ".\\OK");
            continue;
        }
        EXPECT_EQ(p.m.state.targetDir, ".");
        EXPECT_FALSE(p.m.hostFileExists("TVX.DIR")) << c.recorded;
        const std::string status = trimmed(p.m.rowText(25));
        // The long case fills the row exactly: 38 characters up to the path, "..." for 3, the last
        // 36 of the path and 3 to close make 80. Longer wording would have to shorten the tail.
        EXPECT_LE(status.size(), 80u);
        if (c.recorded.size() < 30)
            EXPECT_EQ(status, "-=[TVX.DIR Deleted: Its Pass Began In " + c.recorded + "]=-");
        else
            EXPECT_EQ(status, "-=[TVX.DIR Deleted: Its Pass Began In ..." +
                                  c.recorded.substr(c.recorded.size() - 36) + "]=-");
    }
}

TEST(DetectPass, AFileLeftByAnEndedRunLoadsTheTablesFirst) {
    Pass p;
    // Undoes the fixture's loaded tables, as in a program just started that finds a pass waiting
    // before any main menu has loaded them.
    p.m.state.commandTableLoaded = false;
    p.m.state.commandCount = 0;
    p.m.state.commandTable = {};
    p.file(exampleFile(" 4"));
    detectPass(p.m.state);
    EXPECT_TRUE(p.m.state.autoPass);
    EXPECT_EQ(p.m.state.targetDir, ".\\B");
    EXPECT_GT(p.m.state.commandCount, 0);
    EXPECT_EQ(p.m.state.ansiCodeTable[30], "\x1b[;1;33;44m");
    // The test never writes TVX.CNF, so its presence shows that it was created on the way.
    EXPECT_TRUE(p.m.hostFileExists("TVX.CNF"));
}

// The blank between "is" and "50%" is the one percentText puts in front of its number. The colour
// is checked at the first and last character of each line, so an attribute that stops short is
// noticed.
TEST(ShowPassProgress, ThreeCentredLines) {
    Pass p;
    p.m.state.highlightRow = 17;
    p.m.state.targetDir = ".\\B";
    p.m.state.percentDone = 5000;
    showPassProgress(p.m.state);
    const struct {
        int row;
        std::string text;
        std::uint8_t attr;
    } lines[] = {{11, "Creating .\\B Menu", attributeOf(10, 1)},
                 {12, "Auto Creation is 50% Completed.", attributeOf(11, 1)},
                 {13, "Press [ESC] to QUIT after this menu", attributeOf(28, 1)}};
    for (const auto& line : lines) {
        int col = centerColumn(line.text);
        EXPECT_EQ(p.m.rowText(line.row).substr(col - 1, line.text.size()), line.text);
        EXPECT_EQ(p.m.attrAt(line.row, col), line.attr);
        EXPECT_EQ(p.m.attrAt(line.row, col + static_cast<int>(line.text.size()) - 1), line.attr);
    }
}

TEST(EndOfPassStep, GoesOnUnlessEscapeIsTheFirstKeyWaiting) {
    // No key, an ordinary key, Escape behind another key, and a special key whose bytes must not
    // be mistaken for a bare Escape.
    for (const std::string& waiting : {std::string(), std::string("x"), std::string("x\x1b"), key::up.bytes()}) {
        Pass p;
        p.file(exampleFile(" 4"));
        p.m.typeKeys(waiting);
        EXPECT_EQ(endOfPassStep(p.m.state), Next::title);
        // The counter was already advanced when the folder was taken up, so a step that goes on
        // must leave the file byte for byte as it is.
        EXPECT_EQ(p.file(), exampleFile(" 4"));
        EXPECT_EQ(p.m.io.keyboard.pollKey().bytes(), "") << "the rest is discarded";
    }
}

TEST(EndOfPassStep, EscapeDeletesTheFileBeforeTheEnterAndRestarts) {
    Pass p;
    p.file(exampleFile(" 4"));
    // Fixes the row of the message: from row 20 it lands on row 22.
    p.m.io.console.gotoRowCol(20, 1);
    // "abc" is waiting behind the Escape and must be thrown away. If it were not, it would show up
    // in the answer, which is expected to be just the scripted "ok".
    p.m.typeKeys(std::string("\x1b") + "abc");
    ScriptedKeys& keys = scriptKeys(p.m, "ok\r");
    // Turns false only at a wait that finds the file gone, so the check below also fails if the
    // step never waits for a key.
    bool fileAtEnter = true;
    keys.onWait = [&] { fileAtEnter = fileAtEnter && p.m.hostFileExists("TVX.DIR"); };
    const int beeps = p.m.io.console.beepCount();
    EXPECT_EQ(endOfPassStep(p.m.state), Next::restart);
    EXPECT_FALSE(fileAtEnter);
    const std::string quit = "Auto Creation QUIT, Press [enter] for Main Menu";
    // One line end, then the centred line below it.
    EXPECT_EQ(p.m.rowText(22).substr(centerColumn(quit) - 1, quit.size() + 2), quit + "ok");
    EXPECT_EQ(p.m.attrAt(22, centerColumn(quit)), attributeOf(31, 4));
    EXPECT_EQ(p.m.io.console.beepCount(), beeps + 1);
}

// The records are paths from the directory the pass started in: a file left
// by a Ctrl-C would make a later start elsewhere put menus in the wrong places.
TEST(EndOfPassStep, CtrlCEndsTheProgramAndThePass) {
    Pass p;
    p.file(exampleFile(" 4"));
    p.m.typeKeys("\x03");
    try {
        endOfPassStep(p.m.state);
        ADD_FAILURE() << "Ctrl-C did not end the program";
    } catch (const ProgramEnd& end) {
        // 130 is the usual shell status for a program ended by Ctrl-C: 128 plus signal number 2.
        EXPECT_EQ(end.status, 130);
    }
    EXPECT_FALSE(p.m.hostFileExists("TVX.DIR"));
}

TEST(PassTitle, TakesUpAFolderWithThePreviousKeysItemLit) {
    // The title that follows the walk lights the walk's key (4); the titles
    // between folders light the choice the pass makes (2, black and white).
    // Each goes on to its folder's menu (the last to the exit screen), never
    // to the main menu's keys.
    Pass p;
    p.file(rec(" 3") + settings(" 4", " 0", "-1") + startRec() + rec(".\\B") + rec(".\\C"));
    p.m.state.pendingKey = "4";
    // Row 16 plus the item number is the lit row, so 20 is item 4, the key that started the walk.
    p.m.state.highlightRow = 20;
    const struct {
        Next next;
        int litItem;
        const char* target;
    } titles[] = {{Next::passFolder, 4, "."}, {Next::passFolder, 2, ".\\B"}, {Next::passFolder, 2, ".\\C"},
                  {Next::exitScreen, 2, "."}};
    // Four titles for three folders: the last finds the counter past the final record, so the file
    // is deleted, the target returns to "." and the exit screen follows.
    for (const auto& title : titles) {
        EXPECT_EQ(showTitle(p.m.state), title.next) << title.target;
        EXPECT_EQ(p.m.state.targetDir, title.target);
        // Compares both ways for all seven items, so a highlight left behind on the previous row
        // fails as surely as a missing one.
        for (int item = 0; item <= 6; ++item)
            EXPECT_EQ(p.m.attrAt(16 + item, 8) == attributeOf(15, 4), item == title.litItem)
                << title.target << " item " << item;
        if (title.next == Next::passFolder) {
            EXPECT_EQ(p.m.state.menuChoice, 2);
        }
    }
    EXPECT_FALSE(p.m.hostFileExists("TVX.DIR"));
}

}  // namespace
