#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <dirent.h>
#include <sys/stat.h>
#include <set>
#include <thread>

#include "platform/dosfs/ascii_case.h"
#include "platform/dosfs/dos_disk.h"
#include "platform/dosfs/dos_error.h"
#include "platform/dosfs/dos_folder_tables.h"
#include "platform/dosfs/dos_names.h"
#include "platform/dosfs/host_primitives.h"
#include "platform/dosfs/text_reader.h"
#include "support/test_machine.h"

namespace fs = std::filesystem;

void PrintTo(const FolderIdentity& identity, std::ostream* out) { *out << identity.device << ":" << identity.inode; }

namespace {

// The DOS message a call throws, or "" when it succeeds.
template <typename F>
std::string dosFailure(F&& call) {
    try {
        call();
    } catch (const DosError& e) {
        return e.message;
    }
    return "";
}

// Whether a DOS path names a folder, as DIR finds it.
bool isFolder(const DosDisk& disk, std::string_view dosPath) {
    const DosDisk::Found found = disk.lookUp(dosPath);
    return found.exists && found.isDirectory;
}

// Puts a folder's times an hour back, as a tree unpacked or copied long ago
// has them: its table is then trusted while those times stay.
void ageFolder(const fs::path& folder) {
    fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

void makeReadOnly(const fs::path& p) { fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove); }

// The DOS names the program gives a host folder's entries now, in DIR order.
std::vector<std::string> dosNamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : listDosEntries(folder.string())) names.push_back(e.dosName);
    return names;
}

}  // namespace

TEST(DosDisk, ResolvesPathsCaseBlindThroughDosNames) {
    TestMachine m;
    m.makeHostFolder("games/Util");
    m.writeHostFile("games/readme.txt", "r");
    m.writeHostFile("games/Util/a long name.text", "l");
    m.writeHostFile("TVX.CNF", "c");
    // Two host names that share one DOS name.
    m.writeHostFile("games/Notes.doc", "n");
    m.writeHostFile("games/NOTES.DOC", "N");
    fs::path d = m.mapDrive('D');
    fs::create_directories(d / "X");
    m.enterFolder("games");
    const std::string root = m.root().string();
    // Of two names that differ only in case, the first the host lists keeps
    // the plain DOS name.
    std::string first = "Notes.doc", second = "NOTES.DOC";
    for (const auto& e : fs::directory_iterator(m.root() / "games")) {
        if (e.path().filename() == "NOTES.DOC") std::swap(first, second);
        if (e.path().filename() == "NOTES.DOC" || e.path().filename() == "Notes.doc") break;
    }
    struct Case {
        const char* dosPath;
        std::string host;  // expected host path, or the DOS message
    };
    const Case cases[] = {
        {"README.TXT", root + "/games/readme.txt"},
        {"readme.txt", root + "/games/readme.txt"},
        {"notes.doc", root + "/games/" + first},
        {"NOTES~1.DOC", root + "/games/" + second},
        {".\\util\\ALONGN~1.TEX", root + "/games/Util/a long name.text"},
        {"UTIL\\..\\..\\..\\TVX.CNF", root + "/TVX.CNF"},
        {"\\tvx.cnf", root + "/TVX.CNF"},
        {"c:\\GAMES\\UTIL", root + "/games/Util"},
        {"C:TVX.TMP", root + "/games/TVX.TMP"},
        {"new.txt", root + "/games/NEW.TXT"},
        {"\\", root},
        {"..", root},
        {"D:x\\z-key.com", d.string() + "/X/Z-KEY.COM"},
        {"D:\\..\\X", d.string() + "/X"},
        {"NOPE\\FILE.TXT", dosmsg::pathNotFound},
        {"README.TXT\\FILE.TXT", dosmsg::pathNotFound},
        {"E:\\TVX.CNF", dosmsg::diskNotReady},
        {"a*b", dosmsg::accessError},
        {"...", dosmsg::accessError},
        {"UTIL\\...\\X", dosmsg::pathNotFound},
        {"long name.txt", dosmsg::accessError},
        {"util/new.bat", root + "/games/Util/NEW.BAT"},
        {"FILE.", root + "/games/FILE"},
    };
    for (const auto& c : cases) {
        std::string got;
        try {
            got = m.io.disk.hostPath(c.dosPath);
        } catch (const DosError& e) {
            got = e.message;
        }
        EXPECT_EQ(got, c.host) << c.dosPath;
    }
    EXPECT_EQ(m.io.disk.currentDosDir(), "\\GAMES");
    EXPECT_EQ(m.io.disk.absoluteDosPath("util"), "C:\\GAMES\\UTIL");
    EXPECT_EQ(m.io.disk.absoluteDosPath(".."), "C:\\");
    EXPECT_EQ(m.io.disk.absoluteDosPath("D:x"), "D:\\X");
    EXPECT_TRUE(m.io.disk.fileExists("readme.TXT"));
    EXPECT_FALSE(m.io.disk.fileExists("UTIL"));
    EXPECT_TRUE(isFolder(m.io.disk, "UTIL"));
    EXPECT_TRUE(isFolder(m.io.disk, "C:\\"));
    EXPECT_FALSE(m.io.disk.fileExists("E:\\X"));
    EXPECT_EQ(m.io.disk.fileLength("\\TVX.CNF"), 1u);
    EXPECT_EQ(m.io.disk.fileLength("\\NONE"), 0u);
}

TEST(DosDisk, ReadingReportsWhatIsMissing) {
    TestMachine m;
    m.makeHostFolder("SUB");
    EXPECT_EQ(dosFailure([&] { m.io.disk.readFile("ABSENT.TXT"); }), dosmsg::fileNotFound);
    EXPECT_EQ(dosFailure([&] { m.io.disk.readFile("NOPE\\ABSENT.TXT"); }), dosmsg::pathNotFound);
    EXPECT_EQ(dosFailure([&] { m.io.disk.readFile("SUB"); }), dosmsg::accessError);
    EXPECT_EQ(dosFailure([&] { m.io.disk.deleteFile("ABSENT.TXT"); }), dosmsg::fileNotFound);
    EXPECT_EQ(dosFailure([&] { m.io.disk.writeFile("NOPE\\NEW.TXT", "x"); }), dosmsg::pathNotFound);
    EXPECT_EQ(dosFailure([&] { m.io.disk.readFile("Q:\\X"); }), dosmsg::diskNotReady);
    try {
        m.io.disk.readFile("sub\\gone.txt");
        FAIL();
    } catch (const DosError& e) {
        EXPECT_EQ(e.operation, "open for reading");
        EXPECT_EQ(e.path, "sub\\gone.txt");
    }
}

TEST(DosDisk, WriteFileCreatesUpperCaseAndReplacesWhole) {
    TestMachine m;
    m.io.disk.writeFile("menu.bat", "one\r\n");
    EXPECT_EQ(m.readHostFile("MENU.BAT"), "one\r\n");
    chmod((m.root() / "MENU.BAT").c_str(), 0640);
    m.io.disk.writeFile("MENU.BAT", "two");
    EXPECT_EQ(m.readHostFile("MENU.BAT"), "two");
    struct stat st {};
    ASSERT_EQ(stat((m.root() / "MENU.BAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the rewrite keeps the file's permissions";
    m.io.disk.writeFile("menu.bat", "");
    EXPECT_EQ(m.readHostFile("MENU.BAT"), "");
    // No temporary file is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(m.root()), fs::directory_iterator()), 1);
}

TEST(DosDisk, RewriteThroughALinkKeepsTheLink) {
    TestMachine m;
    m.makeHostFolder("real");
    m.writeHostFile("real/menu.bat", "old");
    ASSERT_EQ(symlink("real/menu.bat", (m.root() / "MENU.BAT").c_str()), 0);
    m.io.disk.writeFile("MENU.BAT", "new");
    EXPECT_TRUE(fs::is_symlink(m.root() / "MENU.BAT"));
    EXPECT_EQ(m.readHostFile("real/menu.bat"), "new");
}

TEST(DosDisk, ReadOnlyFileOrFolderIsPermissionDeniedAndUnchanged) {
    TestMachine m;
    m.writeHostFile("TVX.CNF", "keep");
    m.writeHostFile("EMPTY.TXT", "");
    makeReadOnly(m.root() / "TVX.CNF");
    makeReadOnly(m.root() / "EMPTY.TXT");
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"writeFile", [&] { m.io.disk.writeFile("TVX.CNF", "new"); }},
        {"writeFile empty", [&] { m.io.disk.writeFile("EMPTY.TXT", "new"); }},
        {"appendFile", [&] { m.io.disk.appendFile("TVX.CNF", "more"); }},
        {"openForAppend", [&] { m.io.disk.openForAppend("tvx.cnf"); }},
        {"writeAt", [&] { m.io.disk.writeAt("TVX.CNF", 0, "x"); }},
        {"writeRecord", [&] { m.io.disk.writeRecord("TVX.CNF", 1, "x", 80); }},
        {"deleteFile", [&] { m.io.disk.deleteFile("TVX.CNF"); }},
        {"openFile writeAt", [&] { m.io.disk.openFile("TVX.CNF").writeAt(0, "x"); }},
        {"openFile append", [&] { m.io.disk.openFile("TVX.CNF").append("x"); }},
    };
    for (const auto& [name, call] : calls) EXPECT_EQ(dosFailure(call), dosmsg::permissionDenied) << name;
    EXPECT_EQ(m.readHostFile("TVX.CNF"), "keep");
    EXPECT_EQ(m.readHostFile("EMPTY.TXT"), "");

    m.makeHostFolder("RO");
    m.writeHostFile("RO/OLD.TXT", "old");
    makeReadOnly(m.root() / "RO");
    EXPECT_EQ(dosFailure([&] { m.io.disk.writeFile("RO\\NEW.TXT", "x"); }), dosmsg::permissionDenied);
    EXPECT_EQ(dosFailure([&] { m.io.disk.writeFile("RO\\OLD.TXT", "new"); }), dosmsg::permissionDenied);
    EXPECT_EQ(m.readHostFile("RO/OLD.TXT"), "old");
    EXPECT_FALSE(m.hostFileExists("RO/NEW.TXT"));
}

TEST(DosDisk, AppendAndWriteAtKeepWhatIsThere) {
    TestMachine m;
    m.io.disk.openForAppend("LOG.TXT");
    EXPECT_TRUE(m.hostFileExists("LOG.TXT"));
    m.io.disk.appendFile("LOG.TXT", "a\r\n");
    m.io.disk.appendFile("log.txt", "b\r\n");
    EXPECT_EQ(m.readHostFile("LOG.TXT"), "a\r\nb\r\n");

    m.writeHostFile("Z-KEY.COM", std::string(20, 'x'));
    m.io.disk.writeAt("Z-KEY.COM", 0, "0123456789");
    EXPECT_EQ(m.readHostFile("Z-KEY.COM"), "0123456789" + std::string(10, 'x'));
    m.io.disk.writeAt("NEW.COM", 2, "ab");
    EXPECT_EQ(m.readHostFile("NEW.COM"), std::string("\0\0ab", 4));
    EXPECT_EQ(m.io.disk.readAt("Z-KEY.COM", 18, 5), "xx");
}

// Every way of writing notes the file by its absolute DOS path, from a
// current folder at the root or below it, whose host names are not DOS
// names: the run's summary names files as DOS shows them.
TEST(DosDisk, FilesWrittenAreNotedByTheirDosPaths) {
    for (const std::string current : {"", "my games/Old Stuff"}) {
        SCOPED_TRACE(current);
        TestMachine m;
        if (!current.empty()) {
            m.makeHostFolder(current);
            m.enterFolder(current);
        }
        m.makeHostFolder(current + (current.empty() ? "" : "/") + "sub dir");
        DosDisk& disk = m.io.disk;
        disk.writeFile("ONE.TXT", "1");
        disk.writeFilesTogether({{"SUBDIR~1\\Z-Z.ANS", "a"}, {".\\SUBDIR~1\\Z-Z.BAT", "b"}});
        disk.appendFile("TWO.TXT", "2");
        disk.writeAt("three.txt", 2, "3");
        disk.openForOutput("FOUR.TXT", false);
        disk.openForOverwrite("subdir~1\\FIVE.TXT");
        disk.openFile("ONE.TXT");
        std::set<std::string> noted;
        for (const auto& [name, files] : disk.filesWritten().byName())
            noted.insert(files.firstPaths.begin(), files.firstPaths.end());
        // The current folder's DOS path, as DIR shows it: "C:\\" or "C:\\MYGAME~1\\OLDSTU~1\\".
        std::string at = disk.absoluteDosPath(".");
        if (at.back() != '\\') at += '\\';
        EXPECT_EQ(at.find(' '), std::string::npos);
        EXPECT_EQ(noted, (std::set<std::string>{at + "FOUR.TXT", at + "ONE.TXT", at + "THREE.TXT", at + "TWO.TXT",
                                                at + "SUBDIR~1\\FIVE.TXT", at + "SUBDIR~1\\Z-Z.ANS",
                                                at + "SUBDIR~1\\Z-Z.BAT"}));
    }
}

// Within a disk step a path is found partly from the folders the step found
// before, the shown (lenient) and the strict way mixed as a pass mixes them;
// each answer must be the one a resolution with nothing kept gives, from the
// drive's root and from a folder whose host names are not DOS names alike,
// a missing folder and a failure included.
TEST(DosDisk, PathsFoundWithinAStepAreFoundAsOnTheirOwn) {
    for (const std::string current : {"", "my games/Old Stuff"}) {
        SCOPED_TRACE(current);
        TestMachine m;
        const std::string at = current.empty() ? "" : current + "/";
        if (!current.empty()) m.makeHostFolder(current);
        m.makeHostFolder(at + "sub dir/inner");
        m.writeHostFile(at + "sub dir/inner/GAME.EXE", "x");
        ageFolder(m.root() / (at + "sub dir/inner"));  // its table then follows an own change in place
        if (!current.empty()) m.enterFolder(current);
        DosDisk& disk = m.io.disk;
        struct Ask {
            bool lenient;
            std::string path;
        };
        const std::vector<Ask> asks = {
            {true, ".\\SUBDIR~1\\INNER"},        {false, ".\\SUBDIR~1\\INNER\\Z-Z.UND"},
            {true, ".\\SUBDIR~1\\INNER\\GAME.EXE"}, {false, "SUBDIR~1\\INNER"},
            {true, "SUBDIR~1\\NOSUCH\\X"},        {false, "SUBDIR~1\\NOSUCH\\X"},
            {false, "SUBDIR~1\\INNER\\NEW.TXT"},  {true, "SUBDIR~1\\INNER\\"},
            {true, "\\"},                          {false, "SUBDIR~1\\INNER\\..\\INNER\\GAME.EXE"},
        };
        auto answer = [&disk](const Ask& a) -> std::string {
            if (a.lenient) {
                const DosDisk::Found f = disk.lookUp(a.path);
                return f.dos + "|" + f.host + "|" + f.parentHost + "|" + std::to_string(f.exists) +
                       std::to_string(f.isDirectory);
            }
            std::string failure;
            const std::string host = [&] {
                try {
                    return disk.hostPath(a.path);
                } catch (const DosError& e) {
                    failure = e.message;
                    return std::string();
                }
            }();
            return host + "|" + failure;
        };
        std::vector<std::string> alone;
        for (const Ask& a : asks) alone.push_back(answer(a));
        const DiskStep step = disk.step();
        for (std::size_t i = 0; i < asks.size(); ++i) EXPECT_EQ(answer(asks[i]), alone[i]) << asks[i].path;
        // The program's own change (followed in the folder's table, which
        // stays) shows in what the step finds next.
        EXPECT_TRUE(disk.lookUp(".\\SUBDIR~1\\INNER\\GAME.EXE").exists);
        disk.deleteFile("SUBDIR~1\\INNER\\GAME.EXE");
        EXPECT_FALSE(disk.lookUp(".\\SUBDIR~1\\INNER\\GAME.EXE").exists);
    }
}

// A file held open reads and rewrites parts of itself through one open; its
// name is found case-blind like every other path, and a missing one is "File
// not found" as on reading.
TEST(DosDisk, AnOpenFileReadsAndRewritesInPlace) {
    TestMachine m;
    m.writeHostFile("TVX.DIR", std::string(80, 'a') + std::string(80, 'b'));
    {
        OpenFile f = m.io.disk.openFile("tvx.dir");
        EXPECT_EQ(f.length(), 160u);
        EXPECT_EQ(f.readAt(78, 4), "aabb");
        EXPECT_EQ(f.readAt(150, 80), std::string(10, 'b'));
        f.writeAt(0, " 4");
        EXPECT_EQ(f.readAt(0, 3), " 4a");
        f.append("cc");
        EXPECT_EQ(f.length(), 162u);
        EXPECT_EQ(f.readAll(), " 4" + std::string(78, 'a') + std::string(80, 'b') + "cc");
    }
    EXPECT_EQ(m.readHostFile("TVX.DIR"), " 4" + std::string(78, 'a') + std::string(80, 'b') + "cc");
    EXPECT_EQ(dosFailure([&] { m.io.disk.openFile("NONE.DIR"); }), dosmsg::fileNotFound);
    m.makeHostFolder("SUB");
    EXPECT_EQ(dosFailure([&] { m.io.disk.openFile("SUB"); }), dosmsg::accessError);
    makeReadOnly(m.root() / "TVX.DIR");
    OpenFile readOnly = m.io.disk.openFile("TVX.DIR");
    EXPECT_EQ(readOnly.readAt(0, 2), " 4") << "a read-only file still reads";
    EXPECT_EQ(dosFailure([&] { readOnly.append("x"); }), dosmsg::permissionDenied);
    EXPECT_EQ(m.readHostFile("TVX.DIR").size(), 162u);
}

TEST(DosDisk, RecordsArePaddedWithBlanks) {
    TestMachine m;
    m.io.disk.writeRecord("TVX.DIR", 1, " 3", 80);
    m.io.disk.writeRecord("TVX.DIR", 3, ".", 80);
    m.io.disk.writeRecord("TVX.DIR", 2, std::string(90, 'z'), 80);
    EXPECT_EQ(m.readHostFile("TVX.DIR"), " 3" + std::string(78, ' ') + std::string(80, 'z') + "." + std::string(79, ' '));
    // A record rewritten in place leaves the others as they were.
    m.io.disk.writeRecord("TVX.DIR", 1, " 4", 80);
    EXPECT_EQ(m.readHostFile("TVX.DIR"), " 4" + std::string(78, ' ') + std::string(80, 'z') + "." + std::string(79, ' '));
}

TEST(TextReader, LineEndsAndReadingPastTheEnd) {
    TextReader r("a\r\nb\nc\rd\r\n\r\ne", "X.TXT");
    for (const char* line : {"a", "b", "c", "d", "", "e"}) EXPECT_EQ(r.readLine(), line);
    EXPECT_TRUE(r.atEnd());
    try {
        r.readLine();
        FAIL();
    } catch (const DosError& e) {
        EXPECT_EQ(e.message, dosmsg::inputPastEnd);
        EXPECT_EQ(e.operation, "read");
        EXPECT_EQ(e.path, "X.TXT");
    }
    TextReader empty("", "E.TXT");
    EXPECT_TRUE(empty.atEnd());
    TextReader oneLine("x\r\n", "O.TXT");
    EXPECT_EQ(oneLine.readLine(), "x");
    EXPECT_TRUE(oneLine.atEnd());
}

// Folder tables are kept between operations; every change, by the program or
// from outside and however soon after the last look, shows at the next one.
TEST(DosDisk, NamesFollowEveryChangeBetweenOperations) {
    TestMachine m;
    DosDisk& disk = m.io.disk;
    const fs::path root = m.root();
    auto dosNames = [&] { return dosNamesIn(root); };
    auto hostOf = [&](const char* dosPath) {
        try {
            return fs::path(disk.hostPath(dosPath)).filename().string();
        } catch (const DosError& e) {
            return e.message;
        }
    };

    fs::create_directory(root / "Long Folder Name");
    EXPECT_EQ(hostOf("LONGFO~1"), "Long Folder Name");
    fs::create_directory(root / "Long Folder Name 2");
    EXPECT_EQ(hostOf("LONGFO~2"), "Long Folder Name 2");
    fs::rename(root / "Long Folder Name", root / "zz");
    EXPECT_EQ(hostOf("LONGFO~1"), "Long Folder Name 2");
    EXPECT_TRUE(isFolder(disk, "ZZ"));
    fs::remove(root / "zz");
    EXPECT_FALSE(isFolder(disk, "ZZ"));
    EXPECT_EQ(dosNames(), (std::vector<std::string>{"LONGFO~1"}));

    disk.writeFile("NEW.TXT", "n");
    EXPECT_TRUE(disk.fileExists("new.txt"));
    fs::rename(root / "NEW.TXT", root / "new file.txt");
    EXPECT_FALSE(disk.fileExists("NEW.TXT"));
    EXPECT_EQ(disk.readFile("NEWFIL~1.TXT"), "n");
    disk.deleteFile("NEWFIL~1.TXT");
    EXPECT_FALSE(disk.fileExists("NEWFIL~1.TXT"));
    disk.writeFile("NEW.TXT", "again");
    EXPECT_EQ(disk.readFile("NEW.TXT"), "again");

    // A case pair made from outside: the one the host lists first keeps the
    // plain name, and a name made later from outside takes its place.
    m.writeHostFile("Music", "m");
    EXPECT_EQ(hostOf("MUSIC"), "Music");
    m.writeHostFile("MUSIC", "M");
    std::string first;
    for (const auto& e : fs::directory_iterator(root))
        if (first.empty() && (e.path().filename() == "Music" || e.path().filename() == "MUSIC"))
            first = e.path().filename().string();
    EXPECT_EQ(hostOf("MUSIC"), first);
    EXPECT_EQ(hostOf("MUSIC~1"), first == "Music" ? "MUSIC" : "Music");
    fs::remove(root / first);
    EXPECT_EQ(hostOf("MUSIC"), first == "Music" ? "MUSIC" : "Music");
    EXPECT_FALSE(disk.fileExists("MUSIC~1"));
    EXPECT_EQ(dosNames(), (std::vector<std::string>{"LONGFO~1", "MUSIC", "NEW.TXT"}));
}

// The program's own creations and deletions are followed in the kept table
// of the folder, not read again; after each step the names must be what a
// fresh reading of the folder (in the host's order) gives, including where a
// change moves other entries' names (a deleted entry whose name another one
// then takes, a numbered one whose removal renumbers the rest), and changes
// from outside right after the program's own must show.
TEST(DosDisk, OwnChangesKeepTheNamesAFreshReadingGives) {
    TestMachine m;
    DosDisk& disk = m.io.disk;
    const fs::path root = m.root();
    auto keptNames = [&] { return dosNamesIn(root); };
    auto freshNames = [&] {
        std::vector<std::string> host;
        DIR* dir = opendir(root.c_str());
        while (dirent* d = readdir(dir)) host.emplace_back(d->d_name);
        closedir(dir);
        std::vector<std::string> names;
        for (const std::string& n : assignDosNames(host))
            if (n != "." && n != ".." && n.back() != '.') names.push_back(n);
        std::sort(names.begin(), names.end());
        return names;
    };
    auto hostOf = [&](const char* dosPath) {
        try {
            return fs::path(disk.hostPath(dosPath)).filename().string();
        } catch (const DosError& e) {
            return e.message;
        }
    };
    m.writeHostFile("Music", "m");
    m.writeHostFile("MUSIC", "M");
    m.writeHostFile("Long Name 1", "1");
    m.writeHostFile("Long Name 2", "2");
    m.writeHostFile("plain.txt", "p");
    ASSERT_EQ(keptNames(), freshNames());

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Step> steps = {
        {"create, append and delete a scratch file", [&] {
             disk.writeFile("TVX.TMP", "");
             EXPECT_TRUE(disk.fileExists("TVX.TMP"));
             disk.appendFile("TVX.TMP", "listing");
             EXPECT_EQ(disk.readFile("tvx.tmp"), "listing");
             disk.deleteFile("TVX.TMP");
             EXPECT_FALSE(disk.fileExists("TVX.TMP"));
         }},
        {"create a pair, then rewrite it", [&] {
             disk.writeFilesTogether({{"Z-Z.ANS", "a"}, {"Z-Z.BAT", "b"}});
             EXPECT_TRUE(disk.fileExists("Z-Z.ANS") && disk.fileExists("Z-Z.BAT"));
             disk.writeFilesTogether({{"Z-Z.ANS", "a2"}, {"Z-Z.BAT", "b2"}});
             EXPECT_EQ(disk.readFile("Z-Z.BAT"), "b2");
         }},
        {"create by a first write at an offset and by appending", [&] {
             disk.writeAt("REC.DAT", 2, "r");
             disk.appendFile("LOG.TXT", "l");
             EXPECT_EQ(disk.readFile("REC.DAT"), std::string("\0\0r", 3));
         }},
        {"delete the entry whose name the other of a case pair then takes", [&] {
             const std::string plain = hostOf("MUSIC");
             disk.deleteFile("MUSIC");
             EXPECT_EQ(hostOf("MUSIC"), plain == "Music" ? "MUSIC" : "Music");
             EXPECT_FALSE(disk.fileExists("MUSIC~1"));
         }},
        {"delete a numbered entry, which renumbers the other", [&] {
             const std::string second = hostOf("LONGNA~2");
             disk.deleteFile("LONGNA~1");
             EXPECT_EQ(hostOf("LONGNA~1"), second);
             EXPECT_FALSE(disk.fileExists("LONGNA~2"));
         }},
        {"a change from outside right after the program's own", [&] {
             disk.writeFile("NEW.TXT", "n");
             EXPECT_TRUE(disk.fileExists("NEW.TXT"));
             m.writeHostFile("new one.txt", "o");
             EXPECT_EQ(disk.readFile("NEWONE~1.TXT"), "o");
             disk.deleteFile("NEW.TXT");
             fs::rename(root / "new one.txt", root / "NEW.TXT");
             EXPECT_EQ(disk.readFile("NEW.TXT"), "o");
             EXPECT_FALSE(disk.fileExists("NEWONE~1.TXT"));
         }},
        {"delete a file the host lists in lower case", [&] {
             disk.deleteFile("PLAIN.TXT");
             EXPECT_FALSE(disk.fileExists("PLAIN.TXT"));
             disk.writeFile("PLAIN.TXT", "P");
             EXPECT_EQ(m.readHostFile("PLAIN.TXT"), "P");
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(keptNames(), freshNames());
    }
}

// In a folder of thousands of entries a plain name is found by trying the
// host names that could hold it instead of reading the folder; what it finds
// must be what a reading gives, case twins and a full stop at the end
// included.
TEST(DosDisk, APlainNameInALargeFolderIsFoundAsAReadingFindsIt) {
    TestMachine m;
    DosDisk& disk = m.io.disk;
    const fs::path root = m.root();
    for (int i = 0; i < 1500; ++i) m.writeHostFile("F" + std::to_string(i) + ".DAT", "");
    struct stat st {};
    ASSERT_EQ(::stat(root.c_str(), &st), 0);
    if (st.st_size < 32768) GTEST_SKIP() << "this file system gives folders no size that grows with their entries";
    struct Case {
        std::vector<std::string> hostNames;
        std::string dosName;
    };
    const std::vector<Case> cases = {
        {{}, "TVX.DIR"},
        {{"tvx.dir"}, "TVX.DIR"},
        {{"Tvx.Dir", "TVX.DIR"}, "TVX.DIR"},
        {{"tvx."}, "TVX"},
        {{"tvx", "TVX."}, "TVX"},
        {{"TVX.DIR."}, "TVX.DIR"},  // numbered by its long extension
    };
    for (const Case& c : cases) {
        for (const auto& e : fs::directory_iterator(root))
            if (upperAscii(e.path().filename().string()).rfind("TVX", 0) == 0) fs::remove(e.path());
        for (const std::string& name : c.hostNames) m.writeHostFile(name, name);
        std::string found;
        try {
            found = disk.fileExists(c.dosName) ? fs::path(disk.hostPath(c.dosName)).filename().string() : "";
        } catch (const DosError& e) {
            found = e.message;
        }
        std::string read;
        for (const auto& e : listDosEntries(root.string()))
            if (e.dosName == c.dosName) read = e.hostName;
        EXPECT_EQ(found, read) << c.dosName << " with " << c.hostNames.size() << " host names";
    }
}

// Folders whose tables are kept are looked into from the folder as it was
// opened; a folder replaced or moved from outside between two operations
// must still be found by its path as it is now, at every depth, even where
// the folders have the same times (as copies made from outside can).
TEST(DosDisk, AFolderReplacedFromOutsideIsFoundByItsPathAsItIsNow) {
    TestMachine m;
    const DosDisk& disk = m.io.disk;
    const fs::path root = m.root();
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto settle = [&](std::initializer_list<const char*> folders) {
        for (const char* f : folders) fs::last_write_time(root / f, longAgo);
    };
    m.makeHostFolder("sub");
    m.makeHostFolder("sub/deep");
    m.writeHostFile("sub/deep/file.txt", "old");
    settle({"sub/deep", "sub"});
    EXPECT_EQ(disk.readFile("SUB\\DEEP\\FILE.TXT"), "old");

    fs::rename(root / "sub", root / "was");
    m.makeHostFolder("sub");
    m.makeHostFolder("sub/deep");
    m.writeHostFile("sub/deep/new.txt", "new");
    settle({"sub/deep", "sub"});
    EXPECT_EQ(disk.readFile("SUB\\DEEP\\NEW.TXT"), "new");
    EXPECT_FALSE(disk.fileExists("SUB\\DEEP\\FILE.TXT"));
    EXPECT_EQ(disk.readFile("WAS\\DEEP\\FILE.TXT"), "old");

    // The middle folder alone swapped for another.
    fs::rename(root / "sub" / "deep", root / "sub" / "gone");
    fs::rename(root / "was" / "deep", root / "sub" / "deep");
    settle({"sub/deep", "sub/gone"});
    EXPECT_EQ(disk.readFile("SUB\\DEEP\\FILE.TXT"), "old");
    EXPECT_FALSE(disk.fileExists("SUB\\DEEP\\NEW.TXT"));
    EXPECT_EQ(disk.readFile("SUB\\GONE\\NEW.TXT"), "new");
    EXPECT_FALSE(isFolder(disk, "WAS\\DEEP"));
    std::vector<std::string> names;
    for (const auto& e : listDosEntries((root / "sub" / "deep").string())) names.push_back(e.dosName);
    EXPECT_EQ(names, (std::vector<std::string>{"FILE.TXT"}));
}

// The program's own changes show at once, inside a disk step as outside
// one; a change from outside shows from the next step on, and a kept table
// that follows many of the program's own creations and deletions stays what
// a fresh reading gives.
TEST(DosDisk, OwnChangesShowAtOnceAndChangesFromOutsideFromTheNextStep) {
    TestMachine m;
    DosDisk& disk = m.io.disk;
    const fs::path root = m.root();
    m.makeHostFolder("sub");
    m.writeHostFile("sub/a.txt", "a");
    {
        DiskStep step = disk.step();
        EXPECT_TRUE(disk.fileExists("SUB\\A.TXT"));
        disk.writeFile("SUB\\B.TXT", "b");
        EXPECT_EQ(disk.readFile("SUB\\B.TXT"), "b");
        disk.deleteFile("SUB\\A.TXT");
        EXPECT_FALSE(disk.fileExists("SUB\\A.TXT"));
        // Later than a clock tick: within one, a change from outside beside
        // the program's own cannot be told from it by the folder's time.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m.writeHostFile("sub/c.txt", "c");
    }
    {
        DiskStep step = disk.step();
        EXPECT_EQ(disk.readFile("SUB\\C.TXT"), "c");
    }
    // Outside a step every operation looks.
    fs::remove(root / "sub" / "c.txt");
    EXPECT_FALSE(disk.fileExists("SUB\\C.TXT"));
    EXPECT_EQ(dosNamesIn(root / "sub"), (std::vector<std::string>{"B.TXT"}));
    for (int i = 0; i < 300; ++i) {
        disk.writeFile("SUB\\TEMP" + std::to_string(i % 7) + ".TMP", "t");
        disk.deleteFile("SUB\\TEMP" + std::to_string(i % 7) + ".TMP");
        if (i == 20) disk.writeFile("SUB\\KEEP.TXT", "k");
    }
    EXPECT_EQ(dosNamesIn(root / "sub"), (std::vector<std::string>{"B.TXT", "KEEP.TXT"}));
    EXPECT_EQ(disk.readFile("SUB\\KEEP.TXT"), "k");
}

namespace {

// A tree of folders F0 ... with a few files each, its times an hour back
// (as a tree unpacked long ago has them), so that every table read is
// trusted while the folder is unchanged.
void makeAgedTree(TestMachine& m, int folders) {
    const fs::path root = m.root();
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (int i = 0; i < folders; ++i) {
        const std::string f = "f" + std::to_string(i);
        m.makeHostFolder(f + "/in");
        m.writeHostFile(f + "/in/x.txt", "x");
        m.writeHostFile(f + "/game.exe", "g");
        fs::last_write_time(root / f / "in", longAgo);
        fs::last_write_time(root / f, longAgo);
    }
    fs::last_write_time(root, longAgo);
}

// A walk over the tree and a pass that makes a menu pair in every folder,
// as the program does them: one command line a folder, each its own step.
// The folder listings (getdents calls) it cost.
std::uint64_t walkAndPass(TestMachine& m, int folders) {
    const std::uint64_t before = hostCallCounts().lists;
    DosDisk& disk = m.io.disk;
    for (int i = 0; i < folders; ++i) {
        m.io.runCommandLine("dir \\F" + std::to_string(i) + "\\*.* /AD > \\TVX.TMP");
        EXPECT_NE(disk.readFile("\\TVX.TMP").find("IN"), std::string::npos);
    }
    disk.deleteFile("\\TVX.TMP");
    for (int i = 0; i < folders; ++i) {
        const std::string f = "\\F" + std::to_string(i);
        m.io.runCommandLine("dir " + f + " > \\TVX.TMP");
        const std::string listing = disk.readFile("\\TVX.TMP");
        EXPECT_NE(listing.find("GAME     EXE"), std::string::npos) << listing;
        disk.writeFilesTogether({{f + "\\Z-Z.ANS", "screen"}, {f + "\\Z-Z.BAT", "batch"}});
        EXPECT_TRUE(disk.fileExists(f + "\\IN\\X.TXT"));
    }
    disk.deleteFile("\\TVX.TMP");
    return hostCallCounts().lists - before;
}

}  // namespace

// Each folder is listed once however many operations look into it: a walk
// and a pass over a tree read each folder (and the root) once, and a second
// pass, the tree unchanged but for the program's own files, reads none.
// With room for only a few tables the folders are read again, as dropped
// for room, and everything comes out the same.
TEST(DosDisk, AWalkAndAPassListEachFolderOnceWithinTheLimits) {
    const int folders = 12;
    // A small folder is listed in two calls: its entries, then the end.
    const std::uint64_t callsPerListing = 2;
    for (const bool roomy : {true, false}) {
        SCOPED_TRACE(roomy ? "room for every table" : "room for a few tables");
        TestMachine m;
        makeAgedTree(m, folders);
        if (!roomy) m.io.disk.setCacheLimits(DiskCacheLimits{2048, 2});
        const std::uint64_t first = walkAndPass(m, folders);
        const std::uint64_t again = walkAndPass(m, folders);
        if (roomy) {
            // The folders, their IN folders (looked into by the pass) and the root.
            EXPECT_EQ(first, callsPerListing * (2 * folders + 1));
            EXPECT_EQ(again, 0u);
        } else {
            EXPECT_GT(again, callsPerListing * folders);
        }
        for (int i = 0; i < folders; ++i) {
            const std::string f = "f" + std::to_string(i);
            EXPECT_EQ(m.readHostFile(f + "/Z-Z.BAT"), "batch");
            EXPECT_EQ(dosNamesIn(m.root() / f), (std::vector<std::string>{"GAME.EXE", "IN", "Z-Z.ANS", "Z-Z.BAT"}));
        }
    }
}

// Tables dropped for room keep the folders that lead on; those still follow
// changes made from outside.
TEST(DosDisk, TablesDroppedForRoomStillSeeChangesFromOutside) {
    TestMachine m;
    DosDisk& disk = m.io.disk;
    const fs::path root = m.root();
    const int folders = 60;
    makeAgedTree(m, folders);
    disk.setCacheLimits(DiskCacheLimits{8192, 4});
    for (int i = 0; i < folders; ++i) EXPECT_TRUE(disk.fileExists("F" + std::to_string(i) + "\\IN\\X.TXT"));
    fs::rename(root / "f0" / "in", root / "f0" / "out");
    EXPECT_FALSE(disk.fileExists("F0\\IN\\X.TXT"));
    EXPECT_TRUE(disk.fileExists("F0\\OUT\\X.TXT"));
    EXPECT_TRUE(disk.fileExists("F1\\IN\\X.TXT"));
    fs::remove(root / "f2" / "in" / "x.txt");
    EXPECT_FALSE(disk.fileExists("F2\\IN\\X.TXT"));
}

// A table read whole is kept at its size; the few names the program then
// adds to it (its menu files) grow it by little, not to twice its size.
TEST(FolderTable, AddingAFewNamesToATableReadWholeGrowsItByLittle) {
    for (const std::size_t entries : {std::size_t{8}, std::size_t{200}, std::size_t{5000}}) {
        SCOPED_TRACE(entries);
        FolderTable table;
        std::size_t nameBytes = 0;
        std::vector<std::string> names;
        for (std::size_t i = 0; i < entries; ++i) {
            names.push_back("FILE" + std::to_string(100000 + i) + ".TXT");
            nameBytes += 2 * (names.back().size() + 1);
        }
        table.reserve(entries, nameBytes);
        for (const std::string& n : names) table.add(n, n, HostKind::file);
        const std::size_t read = table.bytes();
        table.insert(0, "Z-Z.ANS", "Z-Z.ANS", HostKind::file);
        table.insert(1, "Z-Z.BAT", "Z-Z.BAT", HostKind::file);
        EXPECT_LT(table.bytes(), read + read / 8 + 256);
        EXPECT_EQ(table.dosName(1), "Z-Z.BAT");
        EXPECT_EQ(table.hostName(entries + 1), names.back());
        // Cut down to a few entries, it keeps no room for the rest.
        table.keepOnly([](std::size_t i) { return i < 2; });
        EXPECT_LT(table.bytes(), 128u);
    }
}

// A folder reached through a host link and through its own path is one
// folder: within one step, a file written through either spelling is seen,
// read and deleted through the other.
TEST(DosDisk, AFileWrittenThroughALinkIsSeenThroughTheFoldersOwnPath) {
    TestMachine m;
    DosDisk& disk = m.io.disk;
    const fs::path root = m.root();
    m.makeHostFolder("SUB");
    m.writeHostFile("SUB/OLD.TXT", "o");
    fs::create_directory_symlink("SUB", root / "IN");
    ageFolder(root / "SUB");
    ageFolder(root);
    struct Spelling {
        const char* writtenThrough;
        const char* seenThrough;
    };
    for (const Spelling& s : {Spelling{"IN", "SUB"}, Spelling{"SUB", "IN"}}) {
        SCOPED_TRACE(std::string(s.writtenThrough) + " then " + s.seenThrough);
        const std::string written = std::string(s.writtenThrough) + "\\NEW.TXT";
        const std::string seen = std::string(s.seenThrough) + "\\NEW.TXT";
        DiskStep step = disk.step();
        EXPECT_TRUE(disk.fileExists(std::string(s.seenThrough) + "\\OLD.TXT"));
        EXPECT_FALSE(disk.fileExists(seen));
        disk.writeFile(written, "new");
        EXPECT_TRUE(disk.fileExists(seen));
        EXPECT_EQ(disk.readFile(seen), "new");
        disk.deleteFile(seen);
        EXPECT_FALSE(disk.fileExists(written));
        EXPECT_EQ(dosFailure([&] { disk.deleteFile(written); }), dosmsg::fileNotFound);
        disk.writeFilesTogether({{written, "pair"}, {std::string(s.writtenThrough) + "\\Z-Z.BAT", "b"}});
        EXPECT_EQ(disk.readFile(seen), "pair");
        disk.deleteFile(seen);
    }
    EXPECT_FALSE(fs::exists(root / "SUB" / "NEW.TXT"));
}

// Links that lead out of every mapped drive: nothing there is created,
// changed or deleted; links that stay on the drives work as their targets.
TEST(DosDisk, LinksOutOfTheDrivesAreRefused) {
    TestMachine m;
    DosDisk* disk = &m.io.disk;
    const fs::path root = m.root();
    const fs::path outside = root.string() + "-outside";
    fs::create_directory(outside);
    struct Cleanup {
        fs::path p;
        ~Cleanup() { fs::remove_all(p); }
    } cleanup{outside};
    for (const char* f : {"f", "t", "k", "z", "d"}) {
        std::ofstream(outside / f) << "outside " << f;
    }
    const fs::path d = m.mapDrive('D');
    disk = &m.io.disk;
    std::ofstream(d / "ON.TXT") << "on d";
    m.makeHostFolder("SUB");
    fs::create_directory_symlink("..", root / "UP");
    fs::create_directory_symlink(outside, root / "OUT");
    fs::create_directory_symlink("/", root / "SLASH");
    fs::create_directory_symlink("SUB", root / "IN");
    fs::create_directory_symlink(d, root / "OTHER");
    fs::create_symlink(outside / "f", root / "GO.BAT");
    fs::create_symlink(outside / "t", root / "TVX.TMP");
    fs::create_symlink(outside / "k", root / "Z-KEY.COM");
    fs::create_symlink(outside / "z", root / "Z-Z.BAT");
    fs::create_symlink(outside / "d", root / "DEL.TXT");
    fs::create_symlink(d / "ON.TXT", root / "ON.TXT");

    for (const char* path : {"UP", "OUT", "SLASH", "GO.BAT", "TVX.TMP", "OUT\\F", "UP\\X"})
        EXPECT_FALSE(disk->insideDrives(path)) << path;
    for (const char* path : {"SUB", "IN", "OTHER", "ON.TXT", "OTHER\\ON.TXT", "IN\\NEW.TXT", "NOPE"})
        EXPECT_TRUE(disk->insideDrives(path)) << path;

    EXPECT_EQ(dosFailure([&] { disk->appendFile("GO.BAT", "\r\nIF EXIST Z-Z.BAT Z-Z\r\n"); }), dosmsg::accessDenied);
    EXPECT_EQ(dosFailure([&] { disk->openForAppend("GO.BAT"); }), dosmsg::accessDenied);
    EXPECT_EQ(dosFailure([&] { disk->openFile("GO.BAT").append("\r\nIF EXIST Z-Z.BAT Z-Z\r\n"); }),
              dosmsg::accessDenied);
    EXPECT_EQ(dosFailure([&] { disk->openFile("Z-KEY.COM").writeAt(0, "x"); }), dosmsg::accessDenied);
    EXPECT_EQ(dosFailure([&] { disk->writeFile("TVX.TMP", "listing"); }), dosmsg::accessDenied);
    EXPECT_EQ(dosFailure([&] { disk->writeFile("Z-Z.BAT", "menu"); }), dosmsg::accessDenied);
    EXPECT_EQ(dosFailure([&] { disk->writeRecord("Z-KEY.COM", 1, "x", 4); }), dosmsg::accessDenied);
    EXPECT_EQ(dosFailure([&] { disk->writeFile("OUT\\NEW.TXT", "new"); }), dosmsg::accessDenied);
    EXPECT_EQ(dosFailure([&] { disk->deleteFile("OUT\\F"); }), dosmsg::accessDenied);
    for (const char* f : {"f", "t", "k", "z", "d"}) {
        std::ifstream in(outside / f);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, std::string("outside ") + f);
    }
    EXPECT_FALSE(fs::exists(outside / "NEW.TXT"));
    // Deleting a link takes the link away and leaves its target alone.
    disk->deleteFile("DEL.TXT");
    EXPECT_FALSE(fs::is_symlink(root / "DEL.TXT"));
    EXPECT_TRUE(fs::exists(outside / "d"));

    disk->writeFile("IN\\NEW.TXT", "in");
    EXPECT_EQ(m.readHostFile("SUB/NEW.TXT"), "in");
    disk->appendFile("ON.TXT", "+");
    disk->writeFile("OTHER\\MORE.TXT", "more");
    std::ifstream on(d / "ON.TXT");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(on)), std::istreambuf_iterator<char>()), "on d+");
    EXPECT_TRUE(fs::exists(d / "MORE.TXT"));
}

// Whether the walk may go into a folder is asked before the folder is
// listed: the question lists no folder it names (the listing comes once,
// later), and still tells a folder the user may not read.
TEST(DosDisk, AskingWhetherAFolderCanBeReadListsNothing) {
    TestMachine m;
    makeAgedTree(m, 3);
    m.makeHostFolder("shut");
    fs::permissions(m.root() / "shut", fs::perms::owner_read, fs::perm_options::remove);
    DosDisk& disk = m.io.disk;
    const DiskStep step = disk.step();
    // The root and F0, on the way to the folders asked about, are listed.
    EXPECT_TRUE(disk.fileExists("F0\\GAME.EXE"));
    const std::uint64_t before = hostCallCounts().lists;
    for (const char* folder : {"F1", "F2", "F0\\IN", "GONE"}) EXPECT_TRUE(disk.folderAccess(folder).readable) << folder;
    EXPECT_EQ(hostCallCounts().lists - before, 0u);
    if (::geteuid() != 0) {
        EXPECT_FALSE(disk.folderAccess("SHUT").readable);
    }
    fs::permissions(m.root() / "shut", fs::perms::owner_read, fs::perm_options::add);
}

// What a walk asks of a folder before it goes in is answered by one open of
// the folder from the descriptor of the folder it was found in (or through
// its kept table), the identity the folder's own: the same by every path,
// and with no look down the whole host path (at the end the folder above
// has moved on the host since the step found it, so a look by the whole
// path finds nothing).
TEST(DosDisk, AskingBeforeAWalkGoesInOpensTheFolderOnceAndTellsWhichItIs) {
    TestMachine m;
    makeAgedTree(m, 2);
    fs::create_directory_symlink("in", m.root() / "f0" / "also");
    DosDisk& disk = m.io.disk;
    const DiskStep step = disk.step();
    EXPECT_TRUE(disk.fileExists("F0\\GAME.EXE"));  // F0 listed, and held open
    EXPECT_TRUE(disk.fileExists("F1\\IN\\X.TXT"));  // F1\IN's table kept
    auto identityOn = [&m](const char* hostPath) {
        struct stat st {};
        EXPECT_EQ(::stat((m.root() / hostPath).c_str(), &st), 0) << hostPath;
        return FolderIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    };
    struct Case {
        const char* path;
        const char* folder;  // the host folder it reaches, or none
    };
    const Case cases[] = {
        {"F0\\IN", "f0/in"},
        {"F0\\ALSO", "f0/in"},      // a host link to it
        {"F1\\IN", "f1/in"},        // one whose table is kept
        {"F1", "f1"},
        {"F0\\GONE", nullptr},      // nothing there: readable, for whoever goes on to find so
        {"F0\\GAME.EXE", nullptr},  // a file
    };
    for (const Case& c : cases) {
        const DosDisk::FolderAccess got = disk.folderAccess(c.path);
        EXPECT_TRUE(got.readable) << c.path;
        EXPECT_EQ(got.identity, c.folder ? std::optional(identityOn(c.folder)) : std::nullopt) << c.path;
        EXPECT_EQ(disk.folderIdentity(c.path), got.identity) << c.path;
    }

    fs::rename(m.root() / "f0", m.root() / "moved");
    const HostCallCounts before = hostCallCounts();
    const DosDisk::FolderAccess in = disk.folderAccess("F0\\IN");
    const HostCallCounts after = hostCallCounts();
    EXPECT_EQ(after.opens - before.opens, 1u);
    EXPECT_LE(after.stats - before.stats, 1u);
    EXPECT_EQ(after.lists - before.lists, 0u);
    EXPECT_TRUE(in.readable);
    EXPECT_EQ(in.identity, identityOn("moved/in"));
}

// A walk asks whether it may go into a folder in one step and lists the
// folder in a later one: the listing looks at the folder by its path and
// reads it through the descriptor the question opened, with no second open.
// After a key wait (every held folder let go of), a folder whose table is
// kept is looked at and held again by one open, with no look by name first.
TEST(DosDisk, AFolderIsOpenedOnceForTheStepsThatNeedItsDescriptor) {
    TestMachine m;
    makeAgedTree(m, 2);
    DosDisk& disk = m.io.disk;
    auto listF0 = [&disk] {
        const DiskStep step = disk.step();
        std::vector<std::string> names;
        for (const DosEntry& e : disk.listDosEntries("F0")) names.push_back(e.dosName);
        EXPECT_EQ(names, (std::vector<std::string>{"GAME.EXE", "IN"}));
    };
    {
        const DiskStep step = disk.step();
        ASSERT_TRUE(disk.folderAccess("F0").readable);
    }
    HostCallCounts before = hostCallCounts();
    listF0();
    HostCallCounts after = hostCallCounts();
    // The root and F0 looked at by their paths, F0's two entries for the listing.
    EXPECT_EQ(after.opens - before.opens, 0u);
    EXPECT_EQ(after.stats - before.stats, 4u);
    EXPECT_EQ(after.lists - before.lists, 2u);

    disk.cache().letGoOfHeldFolders();
    before = hostCallCounts();
    listF0();
    after = hostCallCounts();
    // The root and F0 each opened and looked at through the descriptor.
    EXPECT_EQ(after.opens - before.opens, 2u);
    EXPECT_EQ(after.stats - before.stats, 4u);
    EXPECT_EQ(after.lists - before.lists, 0u);

    // What a question kept open is let go of at a key wait like the rest.
    auto openDescriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
    };
    disk.cache().letGoOfHeldFolders();
    const auto held = openDescriptors();
    {
        const DiskStep step = disk.step();
        ASSERT_TRUE(disk.folderAccess("F1").readable);
        ASSERT_TRUE(disk.folderAccess("F1\\IN").readable);
    }
    disk.cache().letGoOfHeldFolders();
    EXPECT_EQ(openDescriptors(), held);
}

// A caller that only streams a folder's names through the filter (a digest
// of the folder's names) gets every name the listing shows, in its order,
// and no copy of the folder's entries.
TEST(DosDisk, NamesStreamedThroughTheFilterComeInOrderWithoutACopyOfTheFolder) {
    TestMachine m;
    for (int i = 0; i < 300; ++i) m.writeHostFile("big/File " + std::to_string(i) + ".txt", "x");
    m.makeHostFolder("big/sub");
    DosDisk& disk = m.io.disk;
    std::vector<std::string> listed;
    for (const DosEntry& e : disk.listDosEntries("BIG")) listed.push_back(e.dosName);
    ASSERT_EQ(listed.size(), 301u);
    std::vector<std::string> streamed;
    const std::vector<DosEntry> none = disk.listDosEntries("BIG", [&streamed](std::string_view name, HostKind) {
        streamed.emplace_back(name);
        return false;
    });
    EXPECT_EQ(streamed, listed);
    EXPECT_EQ(none.capacity(), 0u);
    const std::vector<DosEntry> folders =
        disk.listDosEntries("BIG", [](std::string_view, HostKind kind) { return kind == HostKind::folder; });
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].dosName, "SUB");
    EXPECT_TRUE(folders[0].isDirectory);
}
