#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "autocreate/tree_walk.h"
#include "core/screen_kit.h"
#include "pass_fixture.h"
#include "platform/dosfs/dos_error.h"

namespace {

CommandRow moveRow(const std::string& fileName) { return {fileName, "CD", "", "", "", "1"}; }
CommandRow useRow(const std::string& extension) { return {"", "", "", "", extension, "3"}; }

// A machine ready for choice 3: HomeDir the root, border set 2, answer N.
struct Walk {
    TestMachine m;
    std::vector<std::string> screenAtQuestion;
    std::string rawRow25AtQuestion;
    bool proceeded = false;  // the walk's answer

    explicit Walk(std::vector<CommandRow> rows = {moveRow("")}) {
        m.state.homeDir = "\\";
        m.state.menuChoice = 3;
        m.state.menuStyle.borderSet = 2;
        m.state.menuStyle.boxColourFlag = 1;
        for (std::size_t i = 0; i < rows.size(); ++i) m.state.commandTable[i + 1] = rows[i];
        m.state.commandCount = static_cast<int>(rows.size());
        m.state.commandTableLoaded = true;
    }
    // Runs the walk with `answer` typed at the question; `early` keys are
    // already waiting before it (typed during the walk).
    void run(const std::string& answer, const std::string& early = "") {
        m.typeKeys(early);
        ScriptedKeys& keys = scriptKeys(m, answer);
        keys.onWait = [this] {
            if (!screenAtQuestion.empty()) return;
            screenAtQuestion = screenLines(m);
            rawRow25AtQuestion = m.rowText(25);
        };
        proceeded = walkDirectoryTree(m.state);
    }
    std::string progressFile() const { return m.readHostFile("TVX.DIR"); }
};

// The file of an agreed walk: record 3 names the start folder.
std::string fileOf(std::initializer_list<std::string> dirs, const std::string& start = "C:\\") {
    std::string bytes = rec(" 3") + settings(" 3", " 2", " 1");
    for (const auto& d : dirs) bytes += d == "." ? startRec(start) : rec(d);
    return bytes;
}

TEST(TreeWalk, BreadthFirstRecordsOfTheExampleTree) {
    Walk w;
    w.m.makeHostFolder("B/D");
    w.m.makeHostFolder("C");
    w.m.writeHostFile("B/FILE.TXT", "x");
    w.run("\r");
    EXPECT_EQ(w.progressFile(), fileOf({".", ".\\B", ".\\C", ".\\B\\D"}));
    EXPECT_TRUE(w.proceeded);
    EXPECT_FALSE(w.m.hostFileExists("TVX.TMP"));

    // The walk's lines scroll above the count and the question, which the
    // prompt and the echoed answer follow.
    const std::vector<std::string> expected = {
        "Adding . To List",       "Checking . For More",   "Adding .\\B To List",
        "Adding .\\C To List",    "Checking .\\B For More", "Adding .\\B\\D To List",
        "Checking .\\C For More", "Checking .\\B\\D For More", "Kalvorin has determined this",
        "path will require 4 menus.", "", "Shall Kalvorin Auto-Creation Proceed (Y/n)?"};
    ASSERT_EQ(w.screenAtQuestion.size(), 25u);
    std::vector<std::string> tail(w.screenAtQuestion.end() - 12, w.screenAtQuestion.end());
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(w.rawRow25AtQuestion.substr(centerColumn(expected.back()) - 1, 44),
              "Shall Kalvorin Auto-Creation Proceed (Y/n)? ");
    // The Enter of the answer ends the line and scrolls the screen once more.
    EXPECT_EQ(w.m.attrAt(24, centerColumn(expected[11])), attributeOf(14, 1));
    EXPECT_EQ(w.m.attrAt(21, centerColumn(expected[8])), attributeOf(15, 1));
    EXPECT_EQ(w.m.attrAt(20, centerColumn(expected[7])), attributeOf(11, 1));
    EXPECT_EQ(w.m.attrAt(18, centerColumn(expected[5])), attributeOf(10, 1));
    EXPECT_EQ(w.m.io.console.windowTop(), 1);
    EXPECT_EQ(w.m.io.console.windowBottom(), 25);
}

TEST(TreeWalk, TheViewHookRunsBeforeEachListingWithItsCheckingLineDrawn) {
    Walk w;
    w.m.makeHostFolder("B/D");
    w.m.makeHostFolder("C");
    std::vector<std::string> row24AtCommand;
    w.m.io.beforeCommand = [&] { row24AtCommand.push_back(trimmed(w.m.rowText(24))); };
    w.run("\r");
    const std::vector<std::string> expected = {"Checking . For More", "Checking .\\B For More",
                                               "Checking .\\C For More", "Checking .\\B\\D For More"};
    EXPECT_EQ(row24AtCommand, expected);
}

TEST(TreeWalk, WhichSubDirectoriesAreFollowed) {
    struct Case {
        const char* what;
        std::vector<CommandRow> rows;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {"no MOVE rows", {useRow("EXE"), useRow("BAT")}, {"."}},
        {"MOVE row DOS", {useRow("EXE"), moveRow("DOS")}, {".", ".\\DOS", ".\\DOSTOOLS"}},
        {"empty file name", {moveRow("")}, {".", ".\\ADOS", ".\\DOS", ".\\DOSTOOLS", ".\\UTIL"}},
        {"first of two", {moveRow("UT"), moveRow("A")}, {".", ".\\ADOS", ".\\UTIL"}},
    };
    for (const Case& c : cases) {
        Walk w(c.rows);
        for (const char* d : {"DOS", "DOSTOOLS", "UTIL", "ADOS"}) w.m.makeHostFolder(d);
        w.m.writeHostFile("DOSX.EXE", "");
        w.run("\r");
        std::string expected = rec(" 3") + settings(" 3", " 2", " 1");
        for (const auto& r : c.records) expected += r == "." ? startRec() : rec(r);
        EXPECT_EQ(w.progressFile(), expected) << c.what;
    }
}

TEST(TreeWalk, StartWithoutSubDirectoriesNeedsOneMenu) {
    Walk w;
    w.m.writeHostFile("GO.BAT", "x");
    w.m.writeHostFile("README", "x");  // no extension, but no directory
    w.run("\r");
    EXPECT_EQ(w.progressFile(), fileOf({"."}));
    EXPECT_EQ(w.screenAtQuestion[22], "path will require 1 menus.");
}

TEST(TreeWalk, SettingsOfABlackAndWhiteWalkWithBoxColour) {
    Walk w;
    w.m.state.menuChoice = 4;
    w.m.state.menuStyle.borderSet = 0;
    w.m.state.menuStyle.boxColourFlag = -1;
    w.run("\r");
    EXPECT_EQ(w.progressFile(), rec(" 3") + settings(" 4", " 0", "-1") + startRec());
}

TEST(TreeWalk, AnswersThatProceedAndThatCancel) {
    const std::pair<std::string, bool> answers[] = {
        {"y\r", true},  {"Y\r", true},   {"\r", true},     {"n\bY\r", true}, {"nn\x1bY\r", true},
        {"n\r", false}, {"N\r", false},  {"yes\r", false}, {"x\r", false},   {" Y\r", false},
        {"Y" + key::up.bytes() + "\r", true},
    };
    for (const auto& [answer, proceeds] : answers) {
        Walk w;
        w.m.makeHostFolder("B");
        w.run(answer);
        EXPECT_EQ(w.m.hostFileExists("TVX.DIR"), proceeds) << answer;
        EXPECT_EQ(w.proceeded, proceeds) << answer;
        if (proceeds) {
            EXPECT_EQ(w.progressFile(), fileOf({".", ".\\B"})) << answer;
        }
    }
}

// SIGTERM between two folders ends the walk as Ctrl-C does, the progress
// file deleted. The walk runs in a child process, so that the noted signal
// stays there.
TEST(TreeWalk, SigtermDuringTheWalkLeavesNoProgressFile) {
    Walk w;
    for (const char* d : {"B/E", "C", "D"}) w.m.makeHostFolder(d);
    int commands = 0;
    w.m.io.beforeCommand = [&commands] {
        if (++commands == 2) std::raise(SIGTERM);
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 0;
        try {
            w.run("\r");
        } catch (const ProgramEnd& end) {
            status = end.status;
        } catch (...) {
            status = 99;
        }
        _exit(commands == 2 ? status : 98);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 143);
    EXPECT_FALSE(w.m.hostFileExists("TVX.DIR"));
}

// Ctrl-C or the end of the keys at the question is no agreement: a progress
// file left behind would make the next start, wherever it is, run the pass.
TEST(TreeWalk, EndingAtTheQuestionLeavesNoProgressFile) {
    {
        Walk w;
        w.m.makeHostFolder("B");
        try {
            w.run("y\x03");
            ADD_FAILURE() << "Ctrl-C did not end the program";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 130);
        }
        EXPECT_FALSE(w.m.hostFileExists("TVX.DIR"));
    }
    {
        Walk w;
        EXPECT_THROW(w.run("y"), KeyInputEnded);
        EXPECT_FALSE(w.m.hostFileExists("TVX.DIR"));
    }
}

TEST(TreeWalk, KeysTypedDuringTheWalkAreDiscarded) {
    Walk w;
    w.run("\r", "n\r");
    EXPECT_TRUE(w.m.hostFileExists("TVX.DIR"));
    EXPECT_TRUE(w.proceeded);
}

TEST(TreeWalk, AnOldProgressFileIsReplaced) {
    Walk w;
    w.m.writeHostFile("TVX.DIR", rec(" 9") + settings(" 4", " 3", "-1") + std::string(800, 'Z'));
    w.run("\r");
    EXPECT_EQ(w.progressFile(), fileOf({"."}));
}

TEST(TreeWalk, EightCharacterNameAndAHomeDirElsewhere) {
    Walk w;
    w.m.makeHostFolder("UTIL");
    w.m.enterFolder("WORK");
    w.m.makeHostFolder("WORK/ABCDEFGH/SUB");
    w.m.state.homeDir = "C:\\UTIL\\";
    w.run("\r");
    EXPECT_EQ(w.m.readHostFile("UTIL/TVX.DIR"), fileOf({".", ".\\ABCDEFGH", ".\\ABCDEFGH\\SUB"}, "C:\\WORK"));
    EXPECT_FALSE(w.m.hostFileExists("TVX.DIR"));
}

// Every record of a progress file holds a path of at most 79 characters
// followed by a blank.
void expectSoundRecords(const std::string& bytes) {
    ASSERT_EQ(bytes.size() % 80, 0u);
    for (std::size_t at = 160; at < bytes.size(); at += 80) {
        std::string r = bytes.substr(at, 80);
        EXPECT_NE(r.find(' '), std::string::npos) << r;
        EXPECT_NE(r[0], ' ');
    }
}

TEST(TreeWalk, ATwelveLevelTreeEndsAndReportsWhatIsSkipped) {
    Walk w;
    std::string host;
    for (int level = 1; level <= 12; ++level) host += (level > 1 ? "/" : "") + std::string("LEVELX") + (level < 10 ? "0" : "") + std::to_string(level);
    w.m.makeHostFolder(host);
    w.run("\r");
    std::string bytes = w.progressFile();
    expectSoundRecords(bytes);
    // Seven names of 8 characters with their backslashes make \LEVELX01 ...
    // \LEVELX07, 63 characters from the root: DOS enters it. The eighth would
    // give 72, more than the 64 that DOS keeps of a current directory.
    ASSERT_EQ(bytes.size(), 80u * (2 + 1 + 7));
    EXPECT_EQ(bytes.substr(80 * 9, 80), rec(".\\LEVELX01\\LEVELX02\\LEVELX03\\LEVELX04\\LEVELX05\\LEVELX06\\LEVELX07"));
    const std::string skipped = "Skipping ...\\LEVELX05\\LEVELX06\\LEVELX07\\LEVELX08 (longer than DOS can enter)";
    EXPECT_LE(skipped.size(), 79u);
    bool shown = false;
    for (const auto& line : w.screenAtQuestion) shown = shown || line == skipped;
    EXPECT_TRUE(shown) << ::testing::PrintToString(w.screenAtQuestion);
}

// The limit counts from the root: a walk that starts below it has less room,
// and one that starts deeper than DOS can enter makes no menus at all.
TEST(TreeWalk, TheDosPathLimitCountsFromTheRoot) {
    {
        Walk w;
        // \GAMESXXX\LEVELX01 ... : 9 characters each, so six levels below
        // the start folder fit (63) and the seventh does not (72).
        w.m.makeHostFolder("GAMESXXX/LEVELX01/LEVELX02/LEVELX03/LEVELX04/LEVELX05/LEVELX06/LEVELX07");
        w.m.enterFolder("GAMESXXX");
        w.run("\r");
        EXPECT_EQ(w.progressFile().size(), 80u * (2 + 1 + 6));
    }
    {
        Walk w;
        std::string deep = "AAAAAAAA";
        for (int i = 0; i < 7; ++i) deep += "/AAAAAAAA";  // \AAAAAAAA x 8: 72 characters
        w.m.makeHostFolder(deep + "/SUB");
        w.m.enterFolder(deep);
        w.run("\r");
        EXPECT_FALSE(w.m.hostFileExists("TVX.DIR"));
        EXPECT_FALSE(w.proceeded);
        bool shown = false;
        for (const auto& line : w.screenAtQuestion) shown = shown || line == "Skipping . (longer than DOS can enter)";
        EXPECT_TRUE(shown) << ::testing::PrintToString(w.screenAtQuestion);
    }
}

// Folders with an extension are followed like the others; their records
// hold the whole DOS name, so that each gets a menu of its own.
TEST(TreeWalk, FoldersWithAnExtensionAreFollowed) {
    Walk w;
    w.m.makeHostFolder("SIMCITY.2K/MAPS");
    w.m.makeHostFolder("WIN.31");
    w.m.makeHostFolder("SIMCITY");
    w.m.writeHostFile("README.TXT", "x");
    // Names DOS cannot take in a CD command get no menu: their parent's menu
    // does not offer them.
    w.m.makeHostFolder("ver1.2.3");
    w.m.makeHostFolder("a,b");
    w.run("\r");
    EXPECT_EQ(w.progressFile(), fileOf({".", ".\\SIMCITY", ".\\SIMCITY.2K", ".\\WIN.31", ".\\SIMCITY.2K\\MAPS"}));
    bool shown = false;
    for (const auto& line : w.screenAtQuestion) shown = shown || line == "Skipping .\\A,B (a name DOS cannot take)";
    EXPECT_TRUE(shown) << ::testing::PrintToString(w.screenAtQuestion);
}

// The records go into the progress file as the walk finds them and are read
// back from it: a tree of some hundreds of folders, wide at the start and
// then deep, comes out breadth first, whole and in order.
TEST(TreeWalk, ATreeOfHundredsOfFoldersIsRecordedInOrder) {
    Walk w;
    auto numbered = [](const std::string& head, int i) {
        std::string digits = std::to_string(i);
        return head + std::string(3 - digits.size(), '0') + digits;
    };
    std::vector<std::string> expected{"."};
    for (int i = 0; i < 150; ++i) expected.push_back(".\\" + numbered("D", i));
    for (int i = 0; i < 100; ++i) expected.push_back(".\\D000\\" + numbered("S", i));
    expected.push_back(".\\D149\\LAST");
    expected.push_back(".\\D149\\LAST\\END");
    for (const std::string& dir : expected) {
        std::string host = dir.substr(1);
        for (char& c : host) c = c == '\\' ? '/' : c;
        if (!host.empty()) w.m.makeHostFolder(host.substr(1));
    }
    w.run("\r");
    std::string bytes = rec(" 3") + settings(" 3", " 2", " 1") + startRec();
    for (std::size_t i = 1; i < expected.size(); ++i) bytes += rec(expected[i]);
    EXPECT_EQ(w.progressFile(), bytes);
    EXPECT_TRUE(w.proceeded);
    bool counted = false;
    for (const auto& line : w.screenAtQuestion) counted = counted || line == "path will require 253 menus.";
    EXPECT_TRUE(counted) << ::testing::PrintToString(w.screenAtQuestion);
}

// Host links reach one folder by many paths; each folder is listed once.
// Two links back up the tree used to multiply the paths at every level.
TEST(TreeWalk, HostLinksBackUpTheTreeAreListedOnce) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> links;  // link, target
        std::vector<std::string> folders;
        std::string records;          // records 3 on
        std::vector<std::string> skipped;
    };
    const Case cases[] = {
        {{{"A/UP", ".."}}, {"A"}, startRec() + rec(".\\A"), {"Skipping .\\A\\UP (already listed)"}},
        {{{"S1", "."}, {"S2", "."}}, {"B"}, startRec() + rec(".\\B"),
         {"Skipping .\\S1 (already listed)", "Skipping .\\S2 (already listed)"}},
        {{{"B/ALSO", "../C"}}, {"B", "C"}, startRec() + rec(".\\B") + rec(".\\C"),
         {"Skipping .\\B\\ALSO (already listed)"}},
    };
    for (const auto& c : cases) {
        Walk w;
        for (const auto& f : c.folders) w.m.makeHostFolder(f);
        for (const auto& [link, target] : c.links)
            std::filesystem::create_directory_symlink(target, w.m.root() / link);
        w.run("\r");
        const std::string bytes = w.progressFile();
        expectSoundRecords(bytes);
        EXPECT_EQ(bytes.substr(160), c.records) << c.records;
        for (const auto& line : c.skipped) {
            bool shown = false;
            for (const auto& row : w.screenAtQuestion) shown = shown || row == line;
            EXPECT_TRUE(shown) << line;
        }
    }
}

// A folder that a host link leads out of every mapped drive is not walked;
// a link to another mapped drive is.
TEST(TreeWalk, FoldersOutsideTheDrivesAreSkipped) {
    Walk w;
    const std::filesystem::path root = w.m.root();
    const std::filesystem::path outside = root.string() + "-outside";
    std::filesystem::create_directories(outside / "DEEP");
    struct Cleanup {
        std::filesystem::path p;
        ~Cleanup() { std::filesystem::remove_all(p); }
    } cleanup{outside};
    const std::filesystem::path d = w.m.mapDrive('D');
    w.m.makeHostFolder("B");
    std::filesystem::create_directory_symlink("..", root / "UP");
    std::filesystem::create_directory_symlink(outside, root / "OUT");
    std::filesystem::create_directory_symlink("/", root / "SLASH");
    std::filesystem::create_directory_symlink(d, root / "OTHER");
    w.run("\r");
    EXPECT_EQ(w.progressFile().substr(160), startRec() + rec(".\\B") + rec(".\\OTHER"));
    for (const char* line : {"Skipping .\\OUT (outside the drive)", "Skipping .\\SLASH (outside the drive)",
                             "Skipping .\\UP (outside the drive)"}) {
        bool shown = false;
        for (const auto& row : w.screenAtQuestion) shown = shown || row == line;
        EXPECT_TRUE(shown) << line;
    }
    EXPECT_FALSE(std::filesystem::exists(outside / "TVX.TMP"));
}

}  // namespace

namespace {

// A listing that cannot be written ends the walk with a run-time error; the
// examining screen is what is left to see.
TEST(TreeWalk, ExaminingScreenAndAListingThatCannotBeWritten) {
    Walk w;
    w.m.makeHostFolder("UTIL");
    w.m.makeHostFolder("TVX.TMP");  // a folder where the listing should go
    w.m.state.homeDir = "C:\\UTIL\\";
    EXPECT_THROW(w.run("\r"), DosError);
    const std::string status = " -=[Examining Directory Structure]=- ";
    const int col = centerColumn(status);
    EXPECT_EQ(w.m.rowText(25).substr(col - 1, status.size()), status);
    EXPECT_EQ(w.m.attrAt(25, col), attributeOf(15, 4));
    EXPECT_EQ(w.m.io.console.windowBottom(), 24);
    EXPECT_EQ(trimmed(w.m.rowText(23)), "Adding . To List");
    EXPECT_EQ(trimmed(w.m.rowText(24)), "Checking . For More");
}

}  // namespace
