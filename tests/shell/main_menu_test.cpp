// The title, the main menu's keys and the ways out, run in-process through
// runProgram on a scratch machine and read back from the console.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>

#include "core/screen_kit.h"
#include "platform/dosfs/dos_error.h"
#include "shell/error_report.h"
#include "shell/startup.h"
#include "support/frame_check.h"
#include "support/test_machine.h"
#include "version.h"

namespace {

// The index is the item number, and item n stands on row 16 + n from column 8. Each text fills
// exactly 67 cells, blanks at both ends included, because showsMainMenu compares that many.
const std::string menuLines[7] = {
    " [0] ...................... Describe what TVX is and how to use it ",
    " [1] ............................. Create a single ANSI COLOR menu ",
    " [2] .............................. Create a single ASCII B/W menu ",
    " [3] Create ANSI COLOR menus for this path and it's sub-directorys ",
    " [4]  Create ASCII B/W menus for this path and it's sub-directorys ",
    " [5] ................... Customize TVX by teaching it NEW commands ",
    " [6] or [ESC] ................ To QUIT using TVX and return to DOS ",
};

// The -1 is only a start value: runWith overwrites it with what runProgram returns, so a test
// compares real exit statuses such as 0, 1 and 3.
struct Outcome {
    int status = -1;
    std::string stderrText;
};

// Queues all the keys before the program starts, so nothing is typed while it runs. When the queue
// runs dry at a menu the run ends with status 3, which the tests below use as proof that the menu
// was still waiting.
Outcome runWith(TestMachine& m, const std::string& tail, const std::string& keys) {
    m.typeKeys(keys);
    testing::internal::CaptureStderr();
    Outcome r;
    r.status = runProgram(m.io, tail);
    r.stderrText = testing::internal::GetCapturedStderr();
    return r;
}

// Rows and columns count from 1 as on the screen, while substr counts from 0: column 8 is index 7.
// Text that would run past column 80 comes back shorter and so fails a comparison.
std::string textAt(const TestMachine& m, int row, int col, std::size_t length) {
    return m.rowText(row).substr(col - 1, length);
}

// Whether every cell of row from col for length cells has this attribute.
bool rowAttr(const TestMachine& m, int row, int col, int length, int attr) {
    // Column 8 with length 67 covers columns 8 to 74. A length of 0 checks nothing and returns
    // true, so compare the text as well.
    for (int c = col; c < col + length; ++c)
        if (m.attrAt(row, c) != attr) return false;
    return true;
}

// The item drawn in 15 on 4, or -1; every other item must be 14 on 1.
int highlightedItem(const TestMachine& m) {
    // Besides -1 for no highlight there are two failure values: -2 when two items are highlighted,
    // and -3 when an item is in neither colour throughout, as when only part of its bar was
    // repainted. An attribute is background * 16 + foreground, so 0x4F is 15 on 4.
    int found = -1;
    for (int item = 0; item < 7; ++item) {
        if (rowAttr(m, 16 + item, 8, 67, 0x4F)) {
            if (found >= 0) return -2;
            found = item;
        } else if (!rowAttr(m, 16 + item, 8, 67, 0x1E)) {
            return -3;
        }
    }
    return found;
}

// Compares the characters only; the colours are left to highlightedItem, so a test that cares
// about both calls both.
bool showsMainMenu(const TestMachine& m) {
    for (int item = 0; item < 7; ++item)
        if (textAt(m, 16 + item, 8, 67) != menuLines[item]) return false;
    return true;
}

// The banner as it must look, written out here rather than taken from the
// program's own copy: '#' a full block (219), '.' the light shade (176).
const std::array<std::string, 9>& expectedBanner() {
    // Built once, at the first call, and kept for the whole process, so the returned reference
    // stays valid for every test.
    static const std::array<std::string, 9> lines = [] {
        std::array<std::string, 9> art{
            "..............................................................................",
            ".......##...##...........###...............................##.................",
            ".......##..##.............##..................................................",
            ".......##.##.....#####....##...##...##...#####...##.###...###...##.###........",
            ".......####..........##...##...##...##..##...##..###..##...##...###..##.......",
            ".......##.##.....######...##...##...##..##...##..##........##...##...##.......",
            ".......##..##...##...##...##....##.##...##...##..##........##...##...##.......",
            ".......##...##...######..####....###.....#####...##.......####..##...##.......",
            "..............................................................................",
        };
        // The cast gives the same char value as char(219) and char(176) in the title test, whether
        // char is signed or not.
        for (std::string& line : art)
            for (char& c : line) c = static_cast<char>(c == '#' ? 219 : 176);
        return art;
    }();
    return lines;
}

// The text is 43 characters long, which is the width given to both centerColumn and textAt; a
// change to the wording has to change both numbers.
bool showsExitScreen(const TestMachine& m) {
    return textAt(m, 14, centerColumn(43), 43) == "Thank You For Using Kalvorin To Make Menus!";
}

}  // namespace

// With no command line and no keys the run stops at the menu's first wait, so the console still
// holds the title exactly as first drawn.
TEST(Title, FirstTitleIsDrawnAsSpecified) {
    TestMachine m;
    Outcome r = runWith(m, "", "");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.stderrText, "tvx: key input ended\n");

    const auto& banner = expectedBanner();
    // Banner line i stands on row 2 + i, rows 2 to 10, from column 2. At 78 cells it ends in
    // column 79. The first assertions check the expected art itself, so that a typing slip there
    // is not taken for a drawing error.
    for (int i = 0; i < 9; ++i) {
        const std::string& line = banner[i];
        ASSERT_FALSE(line.empty());
        ASSERT_LE(line.size(), 78u);
        for (char c : line) ASSERT_TRUE(c == char(219) || c == char(176)) << "banner line " << i;
        EXPECT_EQ(m.rowText(2 + i)[0], ' ');
        EXPECT_EQ(textAt(m, 2 + i, 2, line.size()), line) << "row " << 2 + i;
        EXPECT_TRUE(rowAttr(m, 2 + i, 2, static_cast<int>(line.size()), 0x1B));
    }
    EXPECT_EQ(m.rowText(11), std::string(80, ' '));

    // The positions found here count from 0 and end is one past the last visible character. A text
    // at start 30 and end 49 has margins of 30 and 31, a difference of 1. Attributes are read by
    // column from 1, hence start + 1 below.
    std::string row12 = m.rowText(12);
    std::size_t start = row12.find(std::string(" Ver ") + kalvorinVersion);
    ASSERT_NE(start, std::string::npos);
    std::size_t end = row12.find_last_not_of(' ') + 1;
    // Centred: the margins differ by no more than a trailing blank and the
    // rounding of the centre.
    const int leftMargin = static_cast<int>(start), rightMargin = 80 - static_cast<int>(end);
    EXPECT_LE(std::abs(leftMargin - rightMargin), 2);
    EXPECT_TRUE(rowAttr(m, 12, static_cast<int>(start) + 1, static_cast<int>(end - start), 0x1F));

    EXPECT_TRUE(showsMainMenu(m));
    EXPECT_EQ(highlightedItem(m), 0);
    // The frame's rows 15 and 23 enclose the seven items on rows 16 to 22, and its columns 6 and
    // 76 leave a cell free on each side of their text.
    EXPECT_TRUE(hasDoubleFrame(m.io.console, 15, 6, 23, 76, 0x1A));

    // Characters 24 and 25 are the up and down arrows of the DOS character set. The 56 cells from
    // column 13 end at column 68, leaving 12 free on either side.
    const std::string prompt =
        std::string("-=[ ") + char(24) + " & " + char(25) + " To Move and (ENTER) To Select or Tap (0-6) ]=-";
    ASSERT_EQ(prompt.size(), 56u);
    EXPECT_EQ(textAt(m, 25, 13, 56), prompt);
    EXPECT_TRUE(rowAttr(m, 25, 13, 56, 0x1F));
    EXPECT_EQ(m.io.console.beepCount(), 0);
}

// No case chooses an item, so each run ends with status 3 and the menu still on the screen, where
// the highlight and the beeps can be read.
TEST(MainMenu, KeysMoveTheHighlightOrAreRefused) {
    struct Case {
        const char* name;
        std::string keys;
        int item;
        int beeps;
    };
    // In the last case the first down goes to item 1, X beeps once without moving, and the second
    // down goes to item 2. A refused key that reset the highlight would end on item 1.
    const Case cases[] = {
        {"up wraps from 0 to 6", key::up.bytes(), 6, 0},
        {"down wraps from 6 to 0", key::up.bytes() + key::down.bytes(), 0, 0},
        {"down steps", key::down.bytes() + key::down.bytes(), 2, 0},
        {"seven downs come round", key::down.bytes() + key::down.bytes() + key::down.bytes() + key::down.bytes() + key::down.bytes() + key::down.bytes() +
                                       key::down.bytes(), 0, 0},
        {"7", "7", 0, 1},
        {"8", "8", 0, 1},
        {"9", "9", 0, 1},
        {"X", "X", 0, 1},
        {"left", key::left.bytes(), 0, 1},
        {"right", key::right.bytes(), 0, 1},
        {"F1", key::extended(key::scanF1).bytes(), 0, 1},
        {"refused, then down moves from where shown", key::down.bytes() + "X" + key::down.bytes(), 2, 1},
    };
    for (const Case& c : cases) {
        // A fresh machine for each case, since beeps and the highlight would otherwise carry over.
        TestMachine m;
        Outcome r = runWith(m, "", c.keys);
        EXPECT_EQ(r.status, 3) << c.name;
        EXPECT_TRUE(showsMainMenu(m)) << c.name;
        EXPECT_EQ(highlightedItem(m), c.item) << c.name;
        EXPECT_EQ(m.io.console.beepCount(), c.beeps) << c.name;
    }
}

// The third way depends on the wrap: up from item 0 lands on item 6, and Enter then selects it.
TEST(ExitScreen, EscapeSixAndEnterOnItemSixLeaveThroughTheExitScreen) {
    const std::pair<const char*, std::string> ways[] = {
        {"escape", std::string(1, key::escape)},
        {"6", "6"},
        {"enter on item 6", key::up.bytes() + std::string(1, key::enter)},
    };
    for (const auto& [name, keys] : ways) {
        TestMachine m;
        // The added x answers the exit screen's own wait for any key.
        Outcome r = runWith(m, "", keys + "x");
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.stderrText, "") << name;
        ASSERT_TRUE(showsExitScreen(m)) << name;

        const auto& banner = expectedBanner();
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(textAt(m, 2 + i, 2, banner[i].size()), banner[i]);
            // The banner keeps its characters and place from the title but is now 0 on 1, where
            // the title has 11 on 1.
            EXPECT_TRUE(rowAttr(m, 2 + i, 2, static_cast<int>(banner[i].size()), 0x10));
        }
        const std::tuple<int, std::string, int> texts[] = {
            {14, "Thank You For Using Kalvorin To Make Menus!", 0x1F},
            {17, "Remember, To Use Menus You Must Type:", 0x1A},
            {18, "Z-Z [enter]", 0x1E},
            {19, "At Your Dos Prompt", 0x1A},
            {22, "-=[Tap Any Key To Complete Exiting Kalvorin]=-", 0x1F},
        };
        for (const auto& [row, text, attr] : texts) {
            const int col = centerColumn(text);
            EXPECT_EQ(textAt(m, row, col, text.size()), text) << name << " row " << row;
            EXPECT_TRUE(rowAttr(m, row, col, static_cast<int>(text.size()), attr)) << name << " row " << row;
        }
        // This frame runs around the three reminder lines on rows 17 to 19; the thanks and the
        // prompt stand outside it.
        EXPECT_TRUE(hasDoubleFrame(m.io.console, 16, 20, 20, 60, 0x1C)) << name;
        EXPECT_EQ(m.io.console.beepCount(), 0);
    }
}

// Unlike at the menu, running out of keys here gives status 0 and no "key input ended" message,
// because the user has already chosen to leave.
TEST(ExitScreen, KeyInputEndingAtTheLastWaitIsANormalEnd) {
    TestMachine m;
    Outcome r = runWith(m, "", "6");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.stderrText, "");
    EXPECT_TRUE(showsExitScreen(m));
}

// The same key 6 that leads to the exit screen in a plain run ends this one at once, because a
// command text was given. The first block shows that 9 itself selects nothing and does not beep.
TEST(CommandLine, NineWaitsWithItemZeroAndEndsSilently) {
    {
        TestMachine m;
        Outcome r = runWith(m, "9", "");
        EXPECT_EQ(r.status, 3) << "the menu waited for a key";
        EXPECT_EQ(highlightedItem(m), 0);
        EXPECT_EQ(m.io.console.beepCount(), 0);
    }
    {
        TestMachine m;
        Outcome r = runWith(m, "9", "6");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.stderrText, "");
        EXPECT_FALSE(showsExitScreen(m));
        EXPECT_TRUE(showsMainMenu(m)) << "the screen is left as it was";
    }
}

TEST(CommandLine, PreTypedKeysAreTakenAsTheFirstKeyPress) {
    struct Case {
        const char* tail;
        int item;
        int beeps;
    };
    // A key that is no menu key beeps once and leaves the menu waiting; the
    // tail loses its leading blanks and is upper-cased before it is read.
    const Case cases[] = {{"X", 0, 1}, {"   x y", 0, 1}, {"7", 0, 0}, {"3 A N", 0, 0}};
    // "   x y" becomes "X Y" and only X is refused: one beep, not two. A 7 on the command line is
    // silent, although the same key typed at the menu beeps.
    for (const Case& c : cases) {
        TestMachine m;
        Outcome r = runWith(m, c.tail, "");
        EXPECT_EQ(r.status, 3) << c.tail;
        EXPECT_EQ(highlightedItem(m), c.item) << c.tail;
        EXPECT_EQ(m.io.console.beepCount(), c.beeps) << c.tail;
    }
    // Escape typed on the command line leaves at once, silently.
    TestMachine m;
    Outcome r = runWith(m, "\x1b", "");
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(showsExitScreen(m));
}

TEST(Restart, AfterTheHelpTheMenuWaitsAndTheCommandKeyIsNotFedAgain) {
    // Chosen from the menu, and given on the command line: both times the
    // help is left with Escape and the restarted program waits at its menu.
    const std::pair<std::string, std::string> starts[] = {{"", "0\x1b"}, {"0", "\x1b"}};
    // If the restart fed the command key again, the second start would open the help once more and
    // the menu would not be on the screen when the keys ran out.
    for (const auto& [tail, keys] : starts) {
        TestMachine m;
        Outcome r = runWith(m, tail, keys);
        EXPECT_EQ(r.status, 3) << "tail '" << tail << "'";
        EXPECT_TRUE(showsMainMenu(m)) << "tail '" << tail << "'";
        EXPECT_EQ(highlightedItem(m), 0);
        EXPECT_NE(m.rowText(12).find(std::string(" Ver ") + kalvorinVersion), std::string::npos);
        // find counts from 0 and attrAt from 1, so + 1 would be the blank before "Ver" and + 2 is
        // the V.
        EXPECT_EQ(m.attrAt(12, m.rowText(12).find(std::string(" Ver ") + kalvorinVersion) + 2), 0x1F) << "visible again after a restart";
    }
    // The restart keeps the command text: the exit after it is still silent.
    TestMachine m;
    // The literal is split because a hex escape takes every hex digit that follows: written as
    // one, the 6 would become part of the escape.
    Outcome r = runWith(m, "0", "\x1b" "6");
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(showsExitScreen(m));
}

TEST(Restart, ManyRestartsInOneRun) {
    // Every restart unwinds to the top level; thousands of them must run in
    // one process without growing anything.
    TestMachine m;
    std::string keys;
    // Each round opens the help with 0 and leaves it with Escape, which restarts the program. The
    // final 6 and x go through the exit screen, which appears because the command line is empty.
    for (int i = 0; i < 2000; ++i) keys += "0\x1b";
    Outcome r = runWith(m, "", keys + "6x");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(showsExitScreen(m));
}

TEST(ErrorReport, ADosErrorInAStepEndsTheRunWithTheReport) {
    TestMachine m;
    // The clock read by the one-second wait after choice 1 stands in for any
    // step whose file or device fails.
    m.io.secondsOfDay = []() -> long { throw DosError{"Disk not ready", "open for reading", "A:\\TVX.CNF"}; };
    Outcome r = runWith(m, "", "1");
    // No key is left for the report's last line, yet the status is 1 and not 3: the error decides
    // how the run ends.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.stderrText,
              "Disk not ready\nwhile trying to open for reading A:\\TVX.CNF\nHit any key to return to system\n");
    // Rows are joined with line breaks so that a match has to lie within a single row.
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += m.rowText(row) + "\n";
    EXPECT_NE(screen.find("Disk not ready"), std::string::npos);
    EXPECT_NE(screen.find("A:\\TVX.CNF"), std::string::npos);
    EXPECT_NE(screen.find("Hit any key to return to system"), std::string::npos);
}

TEST(ErrorReport, WrittenAtTheCursorAndReadableWaitingForOneKey) {
    TestMachine m;
    // The runs above are headless and copy the report to stderr; with this off it goes to the
    // console alone.
    m.io.headless = false;
    // Colour 1 on 1 is unreadable and the cursor stands in mid-row, so the report has to set 7 on
    // 0 itself and begin at column 1 of the next row, row 6.
    m.io.console.setColour(1, 1);
    m.io.console.gotoRowCol(5, 30);
    m.typeKeys("ab");
    testing::internal::CaptureStderr();
    int status = showErrorReport(m.state, DosError{"Disk full", "write", "C:\\Z-Z.BAT"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "only headless runs copy the report to stderr";
    EXPECT_EQ(status, 1);
    EXPECT_EQ(textAt(m, 6, 1, 9), "Disk full");
    EXPECT_EQ(textAt(m, 7, 1, 32), "while trying to write C:\\Z-Z.BAT");
    EXPECT_EQ(textAt(m, 8, 1, 31), "Hit any key to return to system");
    EXPECT_EQ(m.attrAt(6, 1), 0x07);
    EXPECT_EQ(m.io.keyboard.readKey().bytes(), "b") << "exactly one key was taken";
}

TEST(Dispatch, TheWaitBeforeTheStyleEndsWithTheSecondOrAfterOneRealSecond) {
    using clock = std::chrono::steady_clock;
    // "1 A N" settles every question, so the run needs no key at all.
    auto timeRun = [](std::function<long()> secondsOfDay) {
        TestMachine m;
        m.io.secondsOfDay = std::move(secondsOfDay);
        const auto start = clock::now();
        Outcome r = runWith(m, "1 A N", "");
        EXPECT_EQ(r.status, 0) << r.stderrText;
        return std::chrono::duration<double>(clock::now() - start).count();
    };
    // The clock always answers 100, so only the real-time limit can end the wait. The lower bound
    // of 0.95 leaves a little room for timing below the full second.
    const double standing = timeRun([] { return 100L; });
    EXPECT_GE(standing, 0.95) << "a clock that stands still is waited for one second";
    EXPECT_LT(standing, 3.0) << "and not longer";
    // The first three reads give 100 and the fourth and later ones 101, so the second changes
    // after a few reads. The lambda is mutable because it keeps its count in n.
    const double ticking = timeRun([n = 0L]() mutable { return 100L + (n++ >= 3); });
    EXPECT_LT(ticking, 0.5) << "the wait ends when the second changes";
}
