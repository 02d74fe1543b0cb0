// One single menu made from start to end over a scratch DOS machine: the
// style step, the work files, the listing through the command interpreter,
// matching, layout and the two menu files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "builder/capture.h"
#include "builder/layout.h"
#include "builder/matching.h"
#include "builder/menu_files.h"
#include "builder/style.h"
#include "core/text_helpers.h"
#include "platform/dosfs/dos_error.h"
#include "shell/startup.h"
#include "support/run_tvx.h"
#include "support/test_machine.h"
#include "workfiles/command_table.h"
#include "workfiles/home_dir.h"

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The menu folder's files, host name to bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).string();
        files[name] = e.is_regular_file() ? readBytes(e.path()) : std::string("<folder>");
    }
    return files;
}

// Keeps the program's own files off the menu drive: TVX.EXE on the PATH in D:\BIN.
fs::path putProgramOnDriveD(TestMachine& m) {
    const fs::path d = m.mapDrive('D');
    fs::create_directories(d / "BIN");
    std::ofstream(d / "BIN" / "TVX.EXE") << "MZ";
    m.io.dosPath = "D:\\BIN";
    return d;
}

// The chain that main-menu choices 1 and 2 run, up to the end of the menu.
void makeSingleMenu(TestMachine& m, const std::string& commandText) {
    ProgramState& s = m.state;
    s.commandText = commandText;
    s.menuChoice = static_cast<int>(numericValue(commandText.substr(0, 1)));
    setStyleOfChoice(s.menuStyle, s.menuChoice);
    buildAnsiCodeTable(s);
    s.homeDir = findHomeDir(s);
    chooseMenuStyle(s);
    writeKeyReader(s, s.homeDir, readCurrentDrive(s, false));
    loadCommandTable(s);
    captureDirectory(s);
    matchCommands(s);
    layoutMenu(s);
    writeMenuFiles(s);
}

std::string lines(std::initializer_list<std::string> texts) {
    std::string out;
    for (const std::string& t : texts) out += t + "\r\n";
    return out;
}

// Z-Z.BAT of the folder holding "..", UTIL and GO.BAT with the built-in
// commands: the written table plus the lines that end the batch file where
// no menu is found (the remake check, "goto nomenu", the ":nomenu" block)
// or where Z-KEY cannot be run (the check after ":1", the ":nokey" block).
std::string exampleBatchFile(const std::string& remakeLine) {
    return lines({
        "echo off", "cls", "if not exist Z-Z.ans goto 2", "goto 1", ":2", remakeLine,
        "if not exist Z-Z.ans goto nomenu", "z-z", ":32", "TVX 9", "z-z",
        ":1", "z-key < Z-Z.BAT", "if not errorlevel 101 goto nokey", "if errorlevel 102 goto nokey",
        "z-key < Z-Z.ans", "if errorlevel 101 if not errorlevel 102 goto nokey", "type Z-Z.ans", "goto 4", ":3", "if errorlevel 1 goto 4", "Z-key", ":4", "z-key", "set err=:3",
        "if errorlevel 27 set err=:27", "if errorlevel 32 set err=:32",
        "for %%a in ( 33 34 35 36 37 38 39 40 41 42 43) do if errorlevel %%a set err=:%%a", "goto %err%",
        ":33", "echo A: ", "A: ", "z-z", "goto nomenu",
        ":34", "echo B: ", "B: ", "z-z", "goto nomenu",
        ":35", "echo C: ", "C: ", "z-z", "goto nomenu",
        ":36", "echo Del Z-Z.Ans ", "Del Z-Z.Ans ", "z-z", "goto nomenu",
        ":37", "echo Dir /p", "Dir /p", "Z-key", "z-z", "goto nomenu",
        ":38", "goto :3",
        ":39", "echo CD .. ", "CD .. ", "z-z", "goto nomenu",
        ":40", "echo CD UTIL ", "CD UTIL ", "z-z", "goto nomenu",
        ":41", "goto :3",
        ":42", "echo GO ", "GO ", "z-z", "goto nomenu",
        ":43", "goto :3", ":nokey", "echo No key reader: Z-KEY.COM is not in this folder or on the PATH.", "goto 27",
        ":nomenu", "echo No menu here: Z-Z.BAT or Z-Z.ANS is missing.",
        ":27", "echo off", "echo QUIT!\x07",
    });
}

// What a change between two snapshots touched, file by file.
std::vector<std::string> changedFiles(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after) {
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : after) {
        auto it = before.find(name);
        if (it == before.end() || it->second != bytes) changed.push_back(name);
    }
    for (const auto& [name, bytes] : before)
        if (!after.count(name)) changed.push_back("-" + name);
    return changed;
}

}  // namespace

TEST(SingleMenu, FolderWithParentUtilAndGoGivesTheTenSelectionMenu) {
    TestMachine m;
    putProgramOnDriveD(m);
    m.makeHostFolder("WORK/UTIL");
    m.writeHostFile("WORK/GO.BAT", "echo go\r\n");
    m.enterFolder("WORK");
    const auto before = snapshot(m.root() / "WORK");
    makeSingleMenu(m, "1 A N");

    const std::string expected = exampleBatchFile("TVX 1 A N");
    EXPECT_EQ(m.readHostFile("WORK/Z-Z.BAT"), expected);
    ASSERT_EQ(m.state.menu.selectionCount, 10);

    // Two columns of five rows from column 25; keys "!" to "*" down the columns.
    const std::string title = " -=[C:\\WORK]=- ";
    EXPECT_EQ(m.rowText(9).substr(33, title.size()), title);
    const char* cells[] = {"!\xb3" "A:          ", "\"\xb3" "B:          ", "#\xb3" "C:          ",
                           "$\xb3" "Del Z-Z.Ans ", "%\xb3" "Dir /p      "};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.rowText(11 + i).substr(25, 14), cells[i]) << i;
    EXPECT_EQ(m.rowText(11).substr(40, 16), m.state.borders.middle);  // selection 6, a line
    EXPECT_EQ(m.rowText(12).substr(41, 14), "'\xb3" "C:\\      <-{");
    EXPECT_EQ(m.rowText(13).substr(41, 14), "(\xb3" "UTIL     }->");
    EXPECT_EQ(m.rowText(14).substr(40, 16), m.state.borders.middle);
    EXPECT_EQ(m.rowText(15).substr(41, 14), "*\xb3" "GO      .BAT");

    const std::string screen = m.readHostFile("WORK/Z-Z.ANS");
    EXPECT_EQ(screen, screenFileText(m.state, 18));
    EXPECT_EQ(screen.substr(0, 20), "\x1b[1;1H\x1b[;0;37;40m \r\n");
    const std::string end = " Press a Choice:\x1b[;0;37;40m ";
    EXPECT_EQ(screen.substr(screen.size() - end.size()), end);

    const auto after = snapshot(m.root() / "WORK");
    EXPECT_EQ(changedFiles(before, after), (std::vector<std::string>{"GO.BAT", "Z-Z.ANS", "Z-Z.BAT", "Z-Z.UND"}));
    EXPECT_EQ(after.at("GO.BAT"), "echo go\r\n\r\nIF EXIST Z-Z.BAT Z-Z\r\n");
}

TEST(SingleMenu, BlackAndWhiteStyleCWithoutEscapes) {
    TestMachine m;
    putProgramOnDriveD(m);
    m.makeHostFolder("WORK/UTIL");
    m.enterFolder("WORK");
    makeSingleMenu(m, "2 C");
    const std::string bat = m.readHostFile("WORK/Z-Z.BAT");
    EXPECT_NE(bat.find("\r\nTVX 2 C N\r\n"), std::string::npos);
    const std::string screen = m.readHostFile("WORK/Z-Z.ANS");
    EXPECT_EQ(screen.find('\x1b'), std::string::npos);
    EXPECT_EQ(screen, screenFileText(m.state, m.io.console.cursorRow()));
    EXPECT_NE(screen.find("\xba!\xba" "A:          \xba"), std::string::npos);  // border set 2
    EXPECT_EQ(screen.substr(screen.size() - 17), " Press a Choice: ");
}

TEST(SingleMenu, AwkwardFoldersStillGiveACorrectMenuAndTouchNothingElse) {
    struct Case {
        std::string what;
        std::vector<std::string> files;  // host names below the menu folder
        int selections;
    };
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i) many.push_back("F" + std::to_string(1000 + i) + ".EXE");
    const Case cases[] = {
        {"300 files", many, 90},
        {"names DOS cannot hold",
         {"A very long file name.exe", "with space.bat", "100%.bat", "R&D.bat", "caf\xc3\xa9.com", "sub dir/x.txt",
          ".hidden.bat", "UPPER.EXE", "lower.exe"},
         0},
        {"an empty folder", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine m;
        putProgramOnDriveD(m);
        for (const std::string& f : c.files) m.writeHostFile(f, "rem " + f + "\r\n");
        const auto before = snapshot(m.root());
        makeSingleMenu(m, "1 B N");

        const ProgramState& s = m.state;
        ASSERT_LE(s.menu.selectionCount, 90);
        if (c.selections) {
            EXPECT_EQ(s.menu.selectionCount, c.selections);
        }
        EXPECT_EQ(m.readHostFile("Z-Z.BAT"), batchFileText(s));
        EXPECT_EQ(m.readHostFile("Z-Z.ANS"), screenFileText(m.state, m.io.console.cursorRow()));
        // Every selection's key is on the screen, in order down the columns.
        const MenuGrid grid = chooseGrid(s.menu.selectionCount);
        for (int n = 1; n <= s.menu.selectionCount; ++n) {
            const int row = 12 - grid.rows / 2 + (n - 1) % grid.rows + 1;
            const int col = 41 - 8 * grid.columns + 16 * ((n - 1) / grid.rows) + 1;
            if (!s.menu.menuItems[static_cast<std::size_t>(n)].label.empty()) {
                EXPECT_EQ(m.io.console.cell(row, col).ch, n + 32) << "selection " << n;
            }
        }
        // '%' in a batch file would expand: only the dispatch lines and goto use it.
        std::string bat = m.readHostFile("Z-Z.BAT");
        std::size_t lineStart = 0;
        for (std::size_t end; (end = bat.find("\r\n", lineStart)) != std::string::npos; lineStart = end + 2) {
            const std::string line = bat.substr(lineStart, end - lineStart);
            if (line.find('%') != std::string::npos) {
                EXPECT_TRUE(line.rfind("for %%a in (", 0) == 0 || line == "goto %err%") << line;
            }
            for (unsigned char ch : line) EXPECT_TRUE((ch >= 32 && ch < 127) || ch == 7) << line;
        }

        const auto after = snapshot(m.root());
        for (const std::string& name : changedFiles(before, after)) {
            const bool menuFile = name == "Z-Z.ANS" || name == "Z-Z.BAT" || name == "Z-Z.UND";
            const bool hooked = name.size() > 4 && (name.substr(name.size() - 4) == ".bat" ||
                                                    name.substr(name.size() - 4) == ".BAT");
            // A hidden host file is a DOS file too (DOSBox shows it), and is hooked like one.
            EXPECT_TRUE(menuFile || hooked) << "changed: " << name;
            if (hooked && !menuFile) {
                EXPECT_EQ(after.at(name), before.at(name) + "\r\nIF EXIST Z-Z.BAT Z-Z\r\n");
            }
        }
        EXPECT_FALSE(m.hostFileExists("TVX.TMP"));
    }
}

// The example folder as a test makes it: C:\WORK with UTIL and GO.BAT.
fs::path makeExampleFolder(TestMachine& m) {
    const fs::path driveD = putProgramOnDriveD(m);
    m.makeHostFolder("WORK/UTIL");
    m.writeHostFile("WORK/GO.BAT", "echo go\r\n");
    m.enterFolder("WORK");
    return driveD;
}

TEST(SingleMenu, TheWholeProgramMakesTheExampleFromItsCommandLine) {
    TestMachine m;
    makeExampleFolder(m);
    EXPECT_EQ(runProgram(m.io, "1 A N"), 0);
    EXPECT_EQ(m.readHostFile("WORK/Z-Z.BAT"), exampleBatchFile("TVX 1 A N"));
    const std::string screen = m.readHostFile("WORK/Z-Z.ANS");
    EXPECT_EQ(screen.substr(0, 20), "\x1b[1;1H\x1b[;0;37;40m \r\n");
    EXPECT_NE(screen.find("C:\\      <-{"), std::string::npos);
}

TEST(SingleMenu, TheWholeProgramWithAStylePickedByArrowKeys) {
    TestMachine m;
    makeExampleFolder(m);
    // Choice 1; from A down to B, right to H; Enter; N; then the exit screen.
    m.typeKeys("1" + key::down.bytes() + key::right.bytes() + "\r" + "N");
    EXPECT_EQ(runProgram(m.io, ""), 0);
    EXPECT_EQ(m.readHostFile("WORK/Z-Z.BAT"), exampleBatchFile("TVX 1 H N"));
}

TEST(SingleMenu, TheBuiltProgramMakesTheExampleInAFolder) {
    TestMachine m;
    const fs::path driveD = makeExampleFolder(m);
    const std::map<std::string, std::string> env{
        {"TVX_DRIVE_C", m.root().string()}, {"TVX_DRIVE_D", driveD.string()}, {"TVX_PATH", "D:\\BIN"}};
    const TvxRun run = runTvx({m.root() / "WORK", {"1", "A", "N"}, env, "", 60});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(m.readHostFile("WORK/Z-Z.BAT"), exampleBatchFile("TVX 1 A N"));
    EXPECT_EQ(m.readHostFile("WORK/GO.BAT"), "echo go\r\n\r\nIF EXIST Z-Z.BAT Z-Z\r\n");
    EXPECT_FALSE(m.hostFileExists("WORK/TVX.TMP"));
}

TEST(SingleMenu, ABigFolderKeepsEveryEntry) {
    // 250 files listed before a sub-folder and two files that the built-in
    // commands offer: a listing cut after 201 lines lost all three.
    struct Case {
        std::string what, bulkExtension;
        std::vector<std::string> expected, absent;
    };
    const Case cases[] = {
        {"files no command matches", "DAT",
         {":33", "echo CD .. ", "echo CD SUB ", "echo Type R.TXT", "echo Z "}, {}},
        // 250 text files make more than 90 selections: the MENU and MOVE
        // selections still come first, the cap drops text files.
        {"more selections than a menu holds", "TXT",
         {"echo A: ", "echo Dir /p", "echo CD .. ", "echo CD SUB ", "echo Z "}, {"F250.TXT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine m;
        putProgramOnDriveD(m);
        m.makeHostFolder("BIG/SUB");
        char name[16];
        for (int i = 1; i <= 250; ++i) {
            std::snprintf(name, sizeof name, "BIG/F%03d.%s", i, c.bulkExtension.c_str());
            m.writeHostFile(name, "x");
        }
        m.writeHostFile("BIG/R.TXT", "r\r\n");
        m.writeHostFile("BIG/Z.EXE", "MZ");
        m.enterFolder("BIG");
        EXPECT_EQ(runProgram(m.io, "2 A N"), 0);
        const std::string menu = m.readHostFile("BIG/Z-Z.BAT");
        for (const auto& line : c.expected) EXPECT_NE(menu.find(line + "\r\n"), std::string::npos) << line;
        for (const auto& text : c.absent) EXPECT_EQ(menu.find(text), std::string::npos) << text;
    }
}
