// The whole program over a scratch drive: choice 3, the walk, the pass and
// its ends, with keys that arrive when the program waits or polls.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "pass_fixture.h"
#include "platform/dosfs/dos_error.h"
#include "core/screen_kit.h"
#include "shell/startup.h"

namespace {

// Runs the program to its end; the status, or 3 when the keys ran out.
int runWhole(TestMachine& m) {
    try {
        return runProgram(m.io, "");
    } catch (const ProgramEnd& end) {
        return end.status;
    } catch (const KeyInputEnded&) {
        return 3;
    }
}

const std::vector<std::string> exampleFolders = {".", "B", "C", "B/D"};

void makeExampleTree(TestMachine& m) {
    m.makeHostFolder("B/D");
    m.makeHostFolder("C");
    for (const std::string& f : exampleFolders) m.writeHostFile((f == "." ? "" : f + "/") + "RUN.EXE", "x");
}

std::string batchOf(const TestMachine& m, const std::string& folder) {
    return m.readHostFile((folder == "." ? "" : folder + "/") + "Z-Z.BAT");
}

bool hasMenu(const TestMachine& m, const std::string& folder) {
    const std::string base = folder == "." ? "" : folder + "/";
    return m.hostFileExists(base + "Z-Z.BAT") && m.hostFileExists(base + "Z-Z.ANS");
}

// Records the order in which the folders get their menus: each pass menu
// ends with a look at the keyboard.
struct MenuOrder {
    std::vector<std::string> order;
    bool oneAtATime = true;
    void look(const TestMachine& m, const std::vector<std::string>& folders) {
        int fresh = 0;
        for (const std::string& f : folders)
            if (hasMenu(m, f) && std::find(order.begin(), order.end(), f) == order.end()) {
                order.push_back(f);
                ++fresh;
            }
        oneAtATime = oneAtATime && fresh <= 1;
    }
};

const std::string mainMenuPrompt = " To Move and (ENTER) To Select or Tap (0-6) ]=-";

TEST(PassEndToEnd, ExampleTreeMenusInOrderWithSteppingStyles) {
    TestMachine m;
    makeExampleTree(m);
    ScriptedKeys& keys = scriptKeys(m, "3CNY\r");
    MenuOrder seen;
    keys.onPoll = [&] { seen.look(m, exampleFolders); };
    EXPECT_EQ(runWhole(m), 0);

    EXPECT_EQ(seen.order, exampleFolders);
    EXPECT_TRUE(seen.oneAtATime);
    // Border set 2 (style C), answer N: the base colour steps per record.
    const std::pair<std::string, std::string> remake[] = {
        {".", "TVX 1 M N"}, {"B", "TVX 1 N N"}, {"C", "TVX 1 O N"}, {"B/D", "TVX 1 P N"}};
    for (const auto& [folder, line] : remake)
        EXPECT_NE(batchOf(m, folder).find("\r\n" + line + "\r\n"), std::string::npos) << folder;
    EXPECT_FALSE(m.hostFileExists("TVX.DIR"));
    EXPECT_FALSE(m.hostFileExists("TVX.TMP"));
    EXPECT_TRUE(screenHas(m, "Thank You For Using Kalvorin To Make Menus!"));
}

TEST(PassEndToEnd, BlackAndWhiteWithoutSubFoldersMakesOneMenu) {
    TestMachine m;
    m.writeHostFile("RUN.EXE", "x");
    scriptKeys(m, "4BY\r");
    EXPECT_EQ(runWhole(m), 0);
    EXPECT_NE(batchOf(m, ".").find("\r\nTVX 2 B N\r\n"), std::string::npos);
    EXPECT_FALSE(m.hostFileExists("TVX.DIR"));
}

TEST(PassEndToEnd, CancelledWalkRestartsWithoutAMenu) {
    TestMachine m;
    makeExampleTree(m);
    ScriptedKeys& keys = scriptKeys(m, "3CNn\r");
    std::string row25AtLastWait;
    keys.onWait = [&] { row25AtLastWait = m.rowText(25); };
    EXPECT_EQ(runWhole(m), 3);
    EXPECT_FALSE(m.hostFileExists("TVX.DIR"));
    for (const std::string& f : exampleFolders) EXPECT_FALSE(hasMenu(m, f)) << f;
    EXPECT_NE(row25AtLastWait.find(mainMenuPrompt), std::string::npos);
}

TEST(PassEndToEnd, EscapeFirstAfterAMenuAbandonsThePass) {
    TestMachine m;
    makeExampleTree(m);
    ScriptedKeys& keys = scriptKeys(m, "3CNY\r\r");
    bool escapeSent = false;
    keys.onPoll = [&] {
        if (!escapeSent && hasMenu(m, ".")) {
            keys.addWaiting("\x1b");
            escapeSent = true;
        }
    };
    std::vector<bool> fileAtWait;
    std::vector<bool> quitShown;
    std::string lastRow25;
    int lastHighlight = 0;
    keys.onWait = [&] {
        fileAtWait.push_back(m.hostFileExists("TVX.DIR"));
        lastRow25 = m.rowText(25);
        quitShown.push_back(screenHas(m, "Auto Creation QUIT, Press [enter] for Main Menu"));
        lastHighlight = m.attrAt(16, 40);
    };
    EXPECT_EQ(runWhole(m), 3);
    // Waits: main menu, style, box colour, the answer's "Y" and Enter, the
    // Enter after the quit line, the main menu of the restarted program.
    ASSERT_EQ(fileAtWait.size(), 7u);
    EXPECT_TRUE(fileAtWait[4]);
    EXPECT_FALSE(fileAtWait[5]) << "the file is gone before the Enter is read";
    EXPECT_EQ(quitShown, (std::vector<bool>{false, false, false, false, false, true, false}));
    EXPECT_NE(lastRow25.find(mainMenuPrompt), std::string::npos);
    EXPECT_EQ(lastHighlight, attributeOf(15, 4)) << "item 0 highlighted";
    EXPECT_TRUE(hasMenu(m, "."));
    for (const char* f : {"B", "C", "B/D"}) EXPECT_FALSE(hasMenu(m, f)) << f;
}

TEST(PassEndToEnd, TheQuitLineKeepsItsOwnColourInEitherPass) {
    // The main menu's highlight row (16 + the choice) is still set during the
    // pass; the quit line that lands on it, or on the row after it, is
    // drawn in its own 31 on 4 all the same.
    const std::pair<std::string, std::string> passes[] = {{"colour", "3CNY\r\r"}, {"black and white", "4CY\r\r"}};
    for (const auto& [what, typed] : passes) {
        SCOPED_TRACE(what);
        TestMachine m;
        makeExampleTree(m);
        ScriptedKeys& keys = scriptKeys(m, typed);
        bool escapeSent = false;
        keys.onPoll = [&] {
            if (!escapeSent && hasMenu(m, ".")) {
                keys.addWaiting("\x1b");
                escapeSent = true;
            }
        };
        const std::string quit = "Auto Creation QUIT, Press [enter] for Main Menu";
        int quitRow = 0;
        std::uint8_t quitAttr = 0;
        keys.onWait = [&] {
            for (int r = 1; r <= 25 && !quitRow; ++r)
                if (m.rowText(r).find(quit) != std::string::npos) {
                    quitRow = r;
                    quitAttr = m.attrAt(r, centerColumn(quit));
                }
        };
        EXPECT_EQ(runWhole(m), 3);
        ASSERT_NE(quitRow, 0);
        EXPECT_EQ(quitAttr, attributeOf(31, 4)) << "row " << quitRow;
    }
}

TEST(PassEndToEnd, EscapeBehindAnotherKeyDoesNotStopThePass) {
    TestMachine m;
    makeExampleTree(m);
    ScriptedKeys& keys = scriptKeys(m, "3CNY\r");
    bool sent = false;
    keys.onPoll = [&] {
        if (!sent && hasMenu(m, ".")) {
            keys.addWaiting("x\x1b");
            sent = true;
        }
    };
    EXPECT_EQ(runWhole(m), 0);
    for (const std::string& f : exampleFolders) EXPECT_TRUE(hasMenu(m, f)) << f;
    EXPECT_FALSE(m.hostFileExists("TVX.DIR"));
}

TEST(PassEndToEnd, APassLeftByAnEndedRunIsTakenUpWithItsTables) {
    TestMachine m;
    makeExampleTree(m);
    m.writeHostFile("TVX.DIR", rec(" 4") + settings(" 3", " 2", " 1") + startRec() + rec(".\\B") + rec(".\\C") +
                                   rec(".\\B\\D"));
    scriptKeys(m, "");
    EXPECT_EQ(runWhole(m), 0);
    EXPECT_FALSE(hasMenu(m, "."));
    EXPECT_NE(batchOf(m, "B").find("\r\nTVX 1 N N\r\n"), std::string::npos);
    EXPECT_NE(batchOf(m, "B/D").find("\r\nTVX 1 P N\r\n"), std::string::npos);
    // The built-in MOVE row and the colour codes were there for the menus.
    EXPECT_NE(batchOf(m, "B").find("CD D "), std::string::npos);
    EXPECT_NE(m.readHostFile("B/Z-Z.ANS").find("\x1b[;"), std::string::npos);
    EXPECT_FALSE(m.hostFileExists("TVX.DIR"));
}

TEST(PassEndToEnd, LeftoverFilesThatAreNoPass) {
    const std::pair<std::string, std::string> cases[] = {
        {rec(" 3"), ""},
        {rec(" 3") + settings(" 7", " 2", " 1") + rec("."), "-=[Progress File Damaged, Deleted: Record 2 Has No Choice 3 Or 4]=-"},
        {rec(" 4") + settings(" 3", " 2", " 1") + startRec() + std::string(80, '.'), "-=[Progress File Damaged, Deleted: Directory Record Has No Blank]=-"},
        // A record that would redirect the listing over a file of the user's.
        {rec(" 4") + settings(" 3", " 2", " 1") + startRec() + rec(".>C:\\AUTOEXEC.BAT"),
         "-=[Progress File Damaged, Deleted: A Record Holds > < Or |]=-"},
        {rec(" 4") + settings(" 3", " 2", " 1") + startRec() + rec(".\\UTIL>EVIL"),
         "-=[Progress File Damaged, Deleted: A Record Holds > < Or |]=-"},
        // Left by a walk killed before its question.
        {rec(" 5") + settings(" 3", " 2", " 1") + rec(".") + rec(".\\UTIL"),
         "-=[Progress File Damaged, Deleted: Record 3 Names No Start Folder]=-"},
        // Written by a walk in another folder.
        {rec(" 4") + settings(" 3", " 2", " 1") + startRec("C:\\GAMES") + rec(".\\UTIL"),
         "-=[TVX.DIR Deleted: Its Pass Began In C:\\GAMES]=-"},
    };
    for (const auto& [bytes, status] : cases) {
        TestMachine m;
        m.makeHostFolder("UTIL");
        m.writeHostFile("AUTOEXEC.BAT", "@ECHO OFF\r\n");
        m.writeHostFile("TVX.DIR", bytes);
        ScriptedKeys& keys = scriptKeys(m, "");
        std::string row25;
        keys.onWait = [&] { row25 = trimmed(m.rowText(25)); };
        EXPECT_EQ(runWhole(m), 3);
        EXPECT_FALSE(m.hostFileExists("TVX.DIR"));
        EXPECT_FALSE(hasMenu(m, "."));
        EXPECT_FALSE(hasMenu(m, "UTIL"));
        EXPECT_EQ(m.readHostFile("AUTOEXEC.BAT"), "@ECHO OFF\r\n");
        EXPECT_FALSE(m.hostFileExists("EVIL"));
        EXPECT_FALSE(m.hostFileExists("UTIL/EVIL"));
        if (!status.empty()) {
            EXPECT_EQ(row25, status);
        }
    }
}

TEST(PassEndToEnd, DeepTreeAndLinkLoopEndWithTheReachableMenus) {
    TestMachine m;
    std::string host;
    std::vector<std::string> levels;
    for (int level = 1; level <= 12; ++level) {
        host += (level > 1 ? "/" : "") + std::string("LEVELX") + (level < 10 ? "0" : "") + std::to_string(level);
        levels.push_back(host);
    }
    m.makeHostFolder(host);
    m.makeHostFolder("A");
    std::filesystem::create_directory_symlink("..", m.root() / "A" / "UP");
    scriptKeys(m, "3AYY\r");
    EXPECT_EQ(runWhole(m), 0);
    for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(hasMenu(m, levels[i]), i < 7) << levels[i];
    EXPECT_TRUE(hasMenu(m, "A"));
    EXPECT_TRUE(hasMenu(m, "."));
    EXPECT_FALSE(m.hostFileExists("TVX.DIR"));
}

// One scratch listing serves the whole pass: the file stays (emptied by
// each listing) from one folder's menu to the next, and is gone once the
// pass ends, whichever way it ends; the menus are those of a single listing
// each.
TEST(PassEndToEnd, OneScratchListingServesThePassAndGoesAtItsEnd) {
    struct Case {
        const char* way;
        std::string keyAfterFirstMenu;  // typed once the first menu is made
        bool failingMenu;               // C's menu batch file cannot be written
        int status;
        std::vector<std::string> made;
    };
    const Case cases[] = {
        {"the end", "", false, 0, exampleFolders},
        {"Escape", "\x1b", false, 3, {"."}},
        {"Ctrl-C", "\x03", false, 130, {"."}},
        {"a run-time error", "", true, 1, {".", "B"}},
    };
    for (const Case& c : cases) {
        TestMachine m;
        makeExampleTree(m);
        if (c.failingMenu) m.makeHostFolder("C/Z-Z.BAT");
        ScriptedKeys& keys = scriptKeys(m, "3CNY\r\r");
        // The look at the keys after each menu of the pass.
        MenuOrder seen;
        std::vector<ino_t> listingAtPolls;
        keys.onPoll = [&] {
            const std::size_t before = seen.order.size();
            seen.look(m, exampleFolders);
            if (seen.order.size() == before) return;
            struct stat st {};
            listingAtPolls.push_back(::stat((m.root() / "TVX.TMP").c_str(), &st) == 0 ? st.st_ino : 0);
            if (listingAtPolls.size() == 1) keys.addWaiting(c.keyAfterFirstMenu);
        };
        EXPECT_EQ(runWhole(m), c.status) << c.way;
        ASSERT_FALSE(listingAtPolls.empty()) << c.way;
        for (const ino_t inode : listingAtPolls)
            EXPECT_TRUE(inode != 0 && inode == listingAtPolls.front()) << c.way << ": one listing file between menus";
        for (const std::string& f : exampleFolders) {
            const std::string base = f == "." ? "" : f + "/";
            EXPECT_FALSE(m.hostFileExists(base + "TVX.TMP")) << c.way << " in " << f;
            const bool made = std::find(c.made.begin(), c.made.end(), f) != c.made.end();
            EXPECT_EQ(hasMenu(m, f), made) << c.way << " in " << f;
        }
        EXPECT_FALSE(m.hostFileExists("TVX.DIR")) << c.way;
    }
}

// A run-time error that ends a pass ends it as Ctrl-C does: nobody is
// watching the rest of it, so no later start may take it up.
TEST(PassEndToEnd, ARunTimeErrorEndsThePassWithItsFile) {
    TestMachine m;
    m.makeHostFolder("WORK/B");
    m.enterFolder("WORK");
    // The walk lists into the root's TVX.TMP; the pass's first listing,
    // into this folder's, cannot be written where a folder holds the name.
    m.makeHostFolder("WORK/TVX.TMP");
    scriptKeys(m, "3CNY\r");
    EXPECT_EQ(runWhole(m), 1);
    EXPECT_FALSE(m.hostFileExists("TVX.DIR"));
    EXPECT_FALSE(hasMenu(m, "WORK/B"));
}

// Folders with an extension get their menus, and the menu above them enters
// each by its whole name.
TEST(PassEndToEnd, FoldersWithAnExtensionGetMenus) {
    TestMachine m;
    for (const char* f : {"SIMCITY.2K", "WIN.31", "SIMCITY"}) m.makeHostFolder(f);
    m.writeHostFile("SIMCITY.2K/SC2K.EXE", "x");
    scriptKeys(m, "3CNY\r");
    EXPECT_EQ(runWhole(m), 0);
    for (const char* f : {".", "SIMCITY.2K", "WIN.31", "SIMCITY"}) EXPECT_TRUE(hasMenu(m, f)) << f;
    const std::string root = batchOf(m, ".");
    EXPECT_NE(root.find("\r\nCD SIMCITY.2K \r\n"), std::string::npos) << root;
    EXPECT_NE(root.find("\r\nCD WIN.31 \r\n"), std::string::npos);
    EXPECT_NE(root.find("\r\nCD SIMCITY \r\n"), std::string::npos);
    EXPECT_NE(batchOf(m, "SIMCITY.2K").find("\r\nSC2K \r\n"), std::string::npos);
    EXPECT_NE(m.readHostFile("SIMCITY.2K/Z-Z.ANS").find("C:\\SIMCITY.2K"), std::string::npos);
}

}  // namespace
