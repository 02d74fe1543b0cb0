// Menus of more than one page, made the way the program makes a single menu:
// the bytes of each page's batch file in both shell forms, what each page's
// screen file shows under which key, the pages an older menu left, a folder
// that fits, and the count said when the pages cannot hold everything.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "builder/capture.h"
#include "builder/layout.h"
#include "builder/matching.h"
#include "builder/menu_files.h"
#include "builder/menu_pages.h"
#include "builder/page_names.h"
#include "builder/style.h"
#include "core/text_helpers.h"
#include "platform/dosfs/dos_error.h"
#include "support/full_disk.h"
#include "support/listing_lines.h"
#include "support/menu_pages_walk.h"
#include "support/test_machine.h"
#include "viewer/screen_file.h"
#include "workfiles/command_table.h"
#include "workfiles/home_dir.h"

namespace fs = std::filesystem;

namespace {

std::string lines(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += t + "\r\n";
    return out;
}

std::string folderName(int n) {
    std::string digits = std::to_string(n);
    return "D" + std::string(3 - digits.size(), '0') + digits;
}

// A folder of sub-folders D001 ... on drive C, the program on drive D.
void makeFolders(TestMachine& m, int count) {
    const fs::path d = m.mapDrive('D');
    fs::create_directories(d / "BIN");
    std::ofstream(d / "BIN" / "TVX.EXE") << "MZ";
    m.io.dosPath = "D:\\BIN";
    for (int n = 1; n <= count; ++n) m.makeHostFolder(folderName(n));
}

// The chain of main-menu choice 1 with "1 A N" up to the pages: style, work
// files, listing, matching.
void listAndMatch(TestMachine& m) {
    ProgramState& s = m.state;
    s.commandText = "1 A N";
    s.menuChoice = 1;
    setStyleOfChoice(s.menuStyle, 1);
    buildAnsiCodeTable(s);
    s.homeDir = findHomeDir(s);
    chooseMenuStyle(s);
    writeKeyReader(s, s.homeDir, readCurrentDrive(s, false));
    loadCommandTable(s);
    captureDirectory(s);
    matchCommands(s);
}

// The whole chain, then the pages; or, with onePageOnly, the single menu's
// layout and writer alone.
void makeMenu(TestMachine& m, bool onePageOnly = false) {
    ProgramState& s = m.state;
    listAndMatch(m);
    if (onePageOnly) {
        layoutMenu(s);
        writeMenuFiles(s);
    } else {
        writeMenuPages(s);
    }
}

std::vector<std::string> head(const std::string& self, const std::string& call, bool later) {
    std::vector<std::string> h = {"echo off", "cls", "if not exist " + self + ".ans goto 2", "goto 1", ":2", "TVX 1 A N"};
    if (later) h.push_back("if exist " + self + ".ans " + call);
    for (const char* t : {"if not exist Z-Z.ans goto nomenu", "z-z", ":32", "TVX 9", "z-z", ":1"}) h.push_back(t);
    // The key reader is tried on this page's own two files first.
    for (const std::string& t : {"z-key < " + self + ".BAT", std::string("if not errorlevel 101 goto nokey"),
                                 std::string("if errorlevel 102 goto nokey"), "z-key < " + self + ".ans",
                                 std::string("if errorlevel 101 if not errorlevel 102 goto nokey")})
        h.push_back(t);
    h.push_back("type " + self + ".ans");
    for (const char* t : {"goto 4", ":3", "if errorlevel 1 goto 4", "Z-key", ":4", "z-key", "set err=:3",
                          "if errorlevel 27 set err=:27", "if errorlevel 32 set err=:32"})
        h.push_back(t);
    return h;
}

std::vector<std::string> dispatch(DosShell shell, int selections) {
    std::vector<std::string> d;
    std::string forLine;
    for (int code = 33; code <= selections + 33; ++code) {
        if (shell == DosShell::dosbox) {
            d.push_back("if errorlevel " + std::to_string(code) + " set err=:" + std::to_string(code));
            continue;
        }
        forLine += " " + std::to_string(code);
        if ((code - 32) % 20 == 0 || code == selections + 33) {
            d.push_back("for %%a in (" + forLine + ") do if errorlevel %%a set err=:%%a");
            forLine.clear();
        }
    }
    return d;
}

// One page's batch file: its blocks in key order, each a list of lines.
std::string pageBatch(int page, DosShell shell, const std::vector<std::vector<std::string>>& blocks) {
    const std::string self = page == 1 ? "Z-Z" : "Z-Z" + std::to_string(page);
    const std::string call = page == 1 ? "z-z" : "z-z" + std::to_string(page);
    std::vector<std::string> all = head(self, call, page > 1);
    for (const std::string& d : dispatch(shell, static_cast<int>(blocks.size()))) all.push_back(d);
    if (shell == DosShell::dosbox && !blocks.empty())
        all.push_back("if errorlevel 33 if not errorlevel " + std::to_string(blocks.size() + 33) + " rescan >nul");
    all.push_back("goto %err%");
    int code = 33;
    for (const auto& block : blocks) {
        all.push_back(":" + std::to_string(code++));
        all.insert(all.end(), block.begin(), block.end());
    }
    all.push_back(":" + std::to_string(code));  // a key above the last selection's
    for (const char* t : {"goto :3", ":nokey", "echo No key reader: Z-KEY.COM is not in this folder or on the PATH.",
                          "goto 27", ":nomenu", "echo No menu here: Z-Z.BAT or Z-Z.ANS is missing.", ":27",
                          "echo off", "echo QUIT!\x07"})
        all.push_back(t);
    return lines(all);
}

std::vector<std::string> cd(int n) {
    const std::string command = "CD " + folderName(n) + " ";
    return {"echo " + command, command, "z-z", "goto nomenu"};
}

const std::vector<std::string> line = {"goto :3"};
std::vector<std::string> shows(int page) { return {page == 1 ? "z-z" : "z-z" + std::to_string(page), "goto nomenu"}; }

// What the screen file shows once typed onto a cleared console, row by row.
std::vector<std::string> shownRows(const std::string& screenFile) {
    Console console;
    typeScreenFile(console, screenFile);
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) {
        std::string row;
        for (int c = 1; c <= 80; ++c) row += static_cast<char>(console.cell(r, c).ch);
        rows.push_back(row);
    }
    return rows;
}

bool showsCell(const std::vector<std::string>& rows, char key, const std::string& label) {
    const std::string cell = std::string(1, key) + "\xb3" + label + "\xb3";
    for (const std::string& row : rows)
        if (row.find(cell) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(MenuPages, TwoHundredFoldersGiveThreePagesInBothShellForms) {
    for (DosShell shell : {DosShell::command, DosShell::dosbox}) {
        SCOPED_TRACE(shell == DosShell::command ? "FOR form" : "DOSBox form");
        TestMachine m;
        m.io.dosShell = shell;
        makeFolders(m, 200);
        makeMenu(m);

        // Page 1: the five MENU rows and their line, D001-D082, a line, the next page.
        std::vector<std::vector<std::string>> first = {
            {"echo A: ", "A: ", "z-z", "goto nomenu"},           {"echo B: ", "B: ", "z-z", "goto nomenu"},
            {"echo C: ", "C: ", "z-z", "goto nomenu"},           {"echo Del Z-Z.Ans ", "Del Z-Z.Ans ", "z-z", "goto nomenu"},
            {"echo Dir /p", "Dir /p", "Z-key", "z-z", "goto nomenu"}, line};
        for (int n = 1; n <= 82; ++n) first.push_back(cd(n));
        first.push_back(line);
        first.push_back(shows(2));
        // Page 2: back, a line, D083-D168, a line, the next page: 90 in all.
        std::vector<std::vector<std::string>> second = {shows(1), line};
        for (int n = 83; n <= 168; ++n) second.push_back(cd(n));
        second.push_back(line);
        second.push_back(shows(3));
        // Page 3: back, a line and the rest.
        std::vector<std::vector<std::string>> third = {shows(2), line};
        for (int n = 169; n <= 200; ++n) third.push_back(cd(n));

        ASSERT_EQ(second.size(), 90u);
        EXPECT_EQ(m.readHostFile("Z-Z.BAT"), pageBatch(1, shell, first));
        EXPECT_EQ(m.readHostFile("Z-Z2.BAT"), pageBatch(2, shell, second));
        EXPECT_EQ(m.readHostFile("Z-Z3.BAT"), pageBatch(3, shell, third));
        EXPECT_FALSE(m.hostFileExists("Z-Z4.BAT"));
        EXPECT_FALSE(m.hostFileExists("Z-Z4.ANS"));
        // The first page is drawn last and is the menu left on the screen.
        EXPECT_EQ(m.readHostFile("Z-Z.ANS"), screenFileText(m.state, m.io.console.cursorRow()));
    }
}

TEST(MenuPages, EachPageShowsEverySelectionUnderItsKey) {
    TestMachine m;
    makeFolders(m, 200);
    m.writeHostFile("GO.BAT", "echo go\r\n");
    makeMenu(m);
    const std::map<int, MenuPage> pages = walkMenuPages(m.root());
    ASSERT_EQ(pages.size(), 3u);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const std::string name = page == 1 ? "Z-Z" : "Z-Z" + std::to_string(page);
        const std::vector<std::string> rows = shownRows(m.readHostFile(name + ".ANS"));
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                [](const std::string& row) { return row.find(" -=[C:\\]=- ") != std::string::npos; }));
        const std::string bat = m.readHostFile(name + ".BAT");
        // Each block's key is its label's character; the screen shows that
        // key beside the label its command belongs to.
        int checked = 0;
        for (int code = 33; code <= 122; ++code) {
            const std::size_t at = bat.find("\r\n:" + std::to_string(code) + "\r\n");
            if (at == std::string::npos) break;
            const std::size_t from = at + 3 + std::to_string(code).size() + 2;
            const std::string next = bat.substr(from, bat.find("\r\n", from) - from);
            std::string label;
            if (beginsWith(next, "echo CD D")) label = next.substr(8, 4) + "     }->";
            else if (next == "echo GO ") label = "GO      .BAT";
            else if (next == "z-z") label = "Page 1   <-{";
            else if (beginsWith(next, "z-z")) {
                const int shown = std::stoi(next.substr(3));
                label = "Page " + std::to_string(shown) + (shown > page ? "   }->" : "   <-{");
            } else
                continue;
            EXPECT_TRUE(showsCell(rows, static_cast<char>(code), label)) << code << " " << label;
            ++checked;
        }
        EXPECT_GE(checked, 30);
    }
    // GO.BAT sorts after the folders, on the last page, and comes back there.
    const std::string last = m.readHostFile("Z-Z3.BAT");
    EXPECT_NE(last.find("\r\necho GO \r\nGO \r\nz-z3\r\ngoto nomenu\r\n"), std::string::npos);
}

TEST(MenuPages, PagesThatABiggerMenuLeftAreDeleted) {
    struct Case {
        int before, after, pagesAfter;
    };
    for (const Case c : {Case{200, 100, 2}, Case{200, 40, 1}, Case{100, 200, 3}}) {
        SCOPED_TRACE(std::to_string(c.before) + " folders, then " + std::to_string(c.after));
        TestMachine m;
        makeFolders(m, c.before);
        // Files of the same letters that are no page of a menu stay.
        m.writeHostFile("Z-Z07.BAT", "mine\r\n");
        m.writeHostFile("Z-Z2.TXT", "mine\r\n");
        makeMenu(m);
        for (int n = c.after + 1; n <= c.before; ++n) fs::remove(m.root() / folderName(n));
        for (int n = c.before + 1; n <= c.after; ++n) m.makeHostFolder(folderName(n));
        clearPerMenuTables(m.state);
        makeMenu(m);
        for (int page = 2; page <= 4; ++page)
            for (const char* ext : {".BAT", ".ANS"})
                EXPECT_EQ(m.hostFileExists("Z-Z" + std::to_string(page) + ext), page <= c.pagesAfter) << page << ext;
        EXPECT_EQ(walkMenuPages(m.root()).size(), static_cast<std::size_t>(c.pagesAfter));
        EXPECT_EQ(m.readHostFile("Z-Z07.BAT"), "mine\r\n");
        EXPECT_EQ(m.readHostFile("Z-Z2.TXT"), "mine\r\n");
    }
}

TEST(MenuPages, ThePagesGoInTogetherOrNoneDoes) {
    // A disk that takes the last page's files (written first) and not the
    // ones after: every page of the old menu stays, with its undo record.
    TestMachine m;
    makeFolders(m, 200);
    makeMenu(m);
    std::map<std::string, std::string> before;
    for (const char* name : {"Z-Z.ANS", "Z-Z.BAT", "Z-Z2.ANS", "Z-Z2.BAT", "Z-Z3.ANS", "Z-Z3.BAT", "Z-Z.UND"})
        before[name] = m.readHostFile(name);
    const std::size_t lastPage = std::max(before["Z-Z3.ANS"].size(), before["Z-Z3.BAT"].size());
    for (const char* name : {"Z-Z2.ANS", "Z-Z2.BAT", "Z-Z.ANS", "Z-Z.BAT"})
        ASSERT_GT(before[name].size(), lastPage + 200) << name;
    fs::rename(m.root() / folderName(1), m.root() / "A001");
    clearPerMenuTables(m.state);
    std::string message;
    listAndMatch(m);
    {
        FullDiskAfter full(lastPage + 100);
        try {
            writeMenuPages(m.state);
        } catch (const DosError& e) {
            message = e.message;
        }
    }
    EXPECT_EQ(message, dosmsg::diskFull);
    for (const auto& [name, bytes] : before) EXPECT_EQ(m.readHostFile(name), bytes) << name;
}

TEST(MenuPages, AFolderThatFitsIsTheOnePageTheSingleMenuWrites) {
    // 5 MENU rows and n folders: up to 90 matches fit, separators or not.
    for (int folders : {0, 40, 83, 85}) {
        SCOPED_TRACE(std::to_string(folders) + " folders");
        TestMachine paged, single;
        makeFolders(paged, folders);
        makeFolders(single, folders);
        makeMenu(paged);
        makeMenu(single, true);
        EXPECT_EQ(paged.readHostFile("Z-Z.BAT"), single.readHostFile("Z-Z.BAT"));
        EXPECT_EQ(paged.readHostFile("Z-Z.ANS"), single.readHostFile("Z-Z.ANS"));
        EXPECT_FALSE(paged.hostFileExists("Z-Z2.BAT"));
        EXPECT_TRUE(paged.io.notices.empty());
    }
    // One more match than a menu holds: two pages, and no folder lost.
    TestMachine m;
    makeFolders(m, 86);
    makeMenu(m);
    const std::map<int, MenuPage> pages = walkMenuPages(m.root());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages.at(1).commands.size() + pages.at(2).commands.size(), 91u);
    EXPECT_EQ(pages.at(2).commands.back(), "CD D086 ");
}

TEST(MenuPages, PastTheLastPageTheStatusLineAndStandardErrorSayHowManyAreShown) {
    // A listing bigger than 999 pages hold, of programs that one USE1 row
    // offers: 88 on the first page, 86 on each of the 998 others. Their
    // sizes are in no order, as a real folder's are (the tree sort takes
    // long over keys in order).
    TestMachine m;
    ProgramState& s = m.state;
    setStyleOfChoice(s.menuStyle, 1);
    buildAnsiCodeTable(s);
    deriveStyleFields(s);
    s.menuChoice = 1;
    s.commandTable[1] = CommandRow{"", "", "", "", "EXE", "3"};
    s.commandCount = 1;
    s.menuTitle = " -=[C:\\ALL]=- ";
    const int programs = 86000;
    std::vector<std::string> listing(programs);
    for (int n = 0; n < programs; ++n) {
        const std::string digits = std::to_string(n);
        const std::string size = std::to_string(1000000 + static_cast<long>(n) * 7919 % programs);
        listing[n] = "P" + std::string(7 - digits.size(), '0') + digits + " EXE " + size;
    }
    putListingLines(s.menu, listing);
    matchCommands(s);
    ASSERT_EQ(s.menu.matches.size(), static_cast<std::size_t>(programs));
    writeMenuPages(s);

    const int shown = 88 + 998 * 86;
    const std::string count = std::to_string(shown) + " of " + std::to_string(programs) + " shown";
    EXPECT_NE(m.rowText(25).find("-=[" + count + "]=-"), std::string::npos) << m.rowText(25);
    EXPECT_EQ(m.io.notices, std::vector<std::string>{"tvx: C:\\ALL: " + count});
    EXPECT_TRUE(m.hostFileExists("Z-Z999.BAT"));
    EXPECT_FALSE(m.hostFileExists("Z-Z1000.BAT"));
    // The last page goes back and has no next page.
    const std::string last = m.readHostFile("Z-Z999.BAT");
    EXPECT_NE(last.find("\r\n:33\r\nz-z998\r\n"), std::string::npos);
    EXPECT_EQ(last.find("z-z1000"), std::string::npos);
    const std::string lastShown = std::to_string(shown - 1);
    EXPECT_NE(last.find("\r\nP" + std::string(7 - lastShown.size(), '0') + lastShown + " \r\n"), std::string::npos);
}

TEST(MenuPages, PageNamesAndListedPages) {
    EXPECT_EQ(pageFileName(1), "Z-Z");
    EXPECT_EQ(pageFileName(12), "Z-Z12");
    EXPECT_EQ(pageCall(1), "z-z");
    EXPECT_EQ(pageCall(999), "z-z999");
    const std::pair<const char*, int> listed[] = {
        {"Z-Z2     BAT        ", 2}, {"Z-Z999   ANS        ", 999}, {"Z-Z12    BAT     123", 12},
        {"Z-Z      BAT        ", 0}, {"Z-Z1     BAT        ", 0},   {"Z-Z02    BAT        ", 0},
        {"Z-Z1000  BAT        ", 0}, {"Z-Z2     TXT        ", 0},   {"Z-Z2         <DIR> ", 0},
        {"Z-ZTOP   BAT        ", 0}, {"Z-Z2", 0},
    };
    for (const auto& [line, page] : listed) EXPECT_EQ(menuPageOfListingLine(line), page) << line;
}
