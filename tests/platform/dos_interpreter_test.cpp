#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/machine/interpreter.h"
#include "platform/machine/listing_format.h"
#include "platform/dosfs/disk_cache.h"
#include "platform/dosfs/dos_names.h"
#include "support/disk_checks.h"
#include "support/name_rules_for_test.h"
#include "support/test_machine.h"

namespace fs = std::filesystem;

namespace {

// Listings show local time; the tests read them in UTC.
class UtcClock {
public:
    UtcClock() {
        const char* tz = std::getenv("TZ");
        if (tz) saved_ = tz, hadTz_ = true;
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    ~UtcClock() {
        if (hadTz_) setenv("TZ", saved_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string saved_;
    bool hadTz_ = false;
};

std::time_t utc(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return timegm(&t);
}

void setModified(const fs::path& p, std::time_t when) {
    timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0) << p;
}

// Splits listing text into its lines, each without its CR LF; fails on a bare LF.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

void expectSummary(const std::string& line, int count) {
    static const std::regex shape(R"(^ {0,8}\d+ File\(s\) +\d+ bytes free$)");
    EXPECT_TRUE(std::regex_match(line, shape)) << line;
    EXPECT_EQ(line.substr(0, 17), std::string(8 - std::to_string(count).size(), ' ') + " " + std::to_string(count) + " File(s)")
        << line;
    EXPECT_EQ(line.find("bytes free"), 29u) << "bytes free right-aligned in 11 columns: " << line;
}

// True when the host lists entry a of a folder before entry b: of two names
// that differ only in case, the first one listed keeps the plain DOS name.
bool listedBefore(const fs::path& folder, const std::string& a, const std::string& b) {
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().filename() == a) return true;
        if (e.path().filename() == b) return false;
    }
    return false;
}

// The fixture folder C:\GAMES with every date fixed.
struct GamesFolder {
    explicit GamesFolder(TestMachine& m) {
        const fs::path g = m.root() / "games";
        m.makeHostFolder("games/Util");
        m.makeHostFolder("games/arc");
        m.writeHostFile("games/AUTOEXEC.BAT", std::string(123, 'a'));
        m.writeHostFile("games/readme.doc", std::string(4711, 'r'));
        m.writeHostFile("games/a very long name.txt", "12345");
        m.writeHostFile("games/makefile", "0123456789");
        m.writeHostFile("games/NOTES.TXT", "1");
        m.writeHostFile("games/Notes.txt", "22");
        m.writeHostFile("games/.hidden", "h");
        EXPECT_EQ(symlink("nowhere", (g / "gone").c_str()), 0);
        const std::time_t morning = utc(2026, 12, 22, 9, 5), evening = utc(2026, 12, 22, 21, 5),
                          later = utc(2027, 1, 3, 11, 40), midnight = utc(2026, 12, 22, 0, 7),
                          noon = utc(2026, 12, 22, 12, 0);
        setModified(g / "Util", morning);
        setModified(g / "arc", later);
        setModified(g / "AUTOEXEC.BAT", evening);
        setModified(g / "readme.doc", later);
        setModified(g / "a very long name.txt", midnight);
        setModified(g / "makefile", noon);
        setModified(g / "NOTES.TXT", morning);
        setModified(g / "Notes.txt", evening);
        setModified(g / ".hidden", noon);
        setModified(g, morning);
        setModified(m.root(), evening);
    }
};

}  // namespace

TEST(DosInterpreter, DirListsAFolderInDosLayout) {
    UtcClock clock;
    TestMachine m;
    GamesFolder games(m);
    std::vector<std::string> lines = linesOf(commandOutput(m.io.disk, "DIR c:\\Games"));
    const bool upperFirst = listedBefore(m.root() / "games", "NOTES.TXT", "Notes.txt");
    const std::vector<std::string> expected = {
        "",
        " Volume in drive C has no label",
        " Directory of  C:\\GAMES",
        "",
        ".            <DIR>     12-22-26   9:05a",
        "..           <DIR>     12-22-26   9:05p",
        "ARC          <DIR>      1-03-27  11:40a",
        "AUTOEXEC BAT       123 12-22-26   9:05p",
        "AVERYL~1 TXT         5 12-22-26  12:07a",
        // Shown as DOSBox shows it, though the host hides it.
        "HIDDEN~1             1 12-22-26  12:00p",
        "MAKEFILE            10 12-22-26  12:00p",
        upperFirst ? "NOTES    TXT         1 12-22-26   9:05a" : "NOTES    TXT         2 12-22-26   9:05p",
        upperFirst ? "NOTES~1  TXT         2 12-22-26   9:05p" : "NOTES~1  TXT         1 12-22-26   9:05a",
        "README   DOC      4711  1-03-27  11:40a",
        "UTIL         <DIR>     12-22-26   9:05a",
    };
    ASSERT_EQ(lines.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    expectSummary(lines.back(), 11);
    for (std::size_t i = 4; i < expected.size(); ++i) EXPECT_EQ(lines[i].find('.', 2), std::string::npos) << lines[i];

    // The same folder reached from inside it, by "." and by a relative name
    // (bytes free may move between listings).
    auto withoutSummary = [](std::vector<std::string> l) {
        if (!l.empty()) l.pop_back();
        return l;
    };
    const std::vector<std::string> body = withoutSummary(lines);
    m.enterFolder("games");
    EXPECT_EQ(withoutSummary(linesOf(commandOutput(m.io.disk, "dir ."))), body);
    EXPECT_EQ(withoutSummary(linesOf(commandOutput(m.io.disk, "DIR"))), body);
    m.enterFolder("");
    EXPECT_EQ(withoutSummary(linesOf(commandOutput(m.io.disk, "DIR GAMES\\*.*"))), body);
}

TEST(DosInterpreter, DirPatternOfEntriesWithoutExtension) {
    UtcClock clock;
    TestMachine m;
    GamesFolder games(m);
    std::vector<std::string> lines = linesOf(commandOutput(m.io.disk, "dir .\\GAMES\\*."));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[2], " Directory of  C:\\GAMES");
    const char* names[] = {".       ", "..      ", "ARC     ", "HIDDEN~1", "MAKEFILE", "UTIL    "};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(lines[4 + i].substr(0, 8), names[i]);
    expectSummary(lines.back(), 6);
}

// DIR /AD lists the folders alone, those with an extension too, in any
// spelling of the switch.
TEST(DosInterpreter, DirFoldersOnly) {
    UtcClock clock;
    TestMachine m;
    GamesFolder games(m);
    m.makeHostFolder("games/SIMCITY.2K");
    for (const char* command : {"dir .\\GAMES\\*.* /AD", "DIR GAMES /ad", "dir /A:D games\\*.*"}) {
        std::vector<std::string> lines = linesOf(commandOutput(m.io.disk, command));
        ASSERT_EQ(lines.size(), 10u) << command;
        EXPECT_EQ(lines[2], " Directory of  C:\\GAMES");
        const char* names[] = {".        ", "..       ", "ARC      ", "SIMCITY  2K", "UTIL     "};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(lines[4 + i].substr(0, std::string(names[i]).size()), names[i]) << command;
            EXPECT_NE(lines[4 + i].find("<DIR>"), std::string::npos) << command;
        }
        expectSummary(lines.back(), 5);
    }
}

TEST(DosInterpreter, RedirectedFileShowsInItsOwnListing) {
    UtcClock clock;
    TestMachine m;
    GamesFolder games(m);
    m.writeHostFile("TVX.TMP", "old contents that must go");
    runCommandLine(m.io.disk, "DIR \\ > TVX.TMP");
    std::vector<std::string> lines = linesOf(m.readHostFile("TVX.TMP"));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2], " Directory of  C:\\");
    EXPECT_EQ(lines[4], "GAMES        <DIR>     12-22-26   9:05a");
    EXPECT_EQ(lines[5].substr(0, 23), "TVX      TMP         0 ");
    expectSummary(lines[6], 2);

    runCommandLine(m.io.disk, "vol>tvx.tmp");
    EXPECT_EQ(m.readHostFile("TVX.TMP"), "\r\n Volume in drive C has no label\r\n");
    runCommandLine(m.io.disk, "FORMAT C: > TVX.TMP");
    EXPECT_EQ(m.readHostFile("TVX.TMP"), "Bad command or file name\r\n");
}

// Output that cannot show its file is written over what the file held;
// every listing that could show it (its own folder, by any path) shows it
// empty, and the file holds exactly the output either way.
TEST(DosInterpreter, RedirectedFileHoldsJustTheOutputAndShowsEmptyWhereverItsFolderIsListed) {
    UtcClock clock;
    TestMachine m;
    GamesFolder games(m);
    m.makeHostFolder("SUB");
    ASSERT_EQ(symlink("SUB", (m.root() / "IN").c_str()), 0);
    const std::string longer(5000, 'x');
    struct Case {
        const char* command;
        const char* file;  // host path of the output file
        const char* shownAs;  // its line in the listing, when the listing is of its folder
    };
    const Case cases[] = {
        {"DIR GAMES > SUB\\OUT.TXT", "SUB/OUT.TXT", nullptr},
        {"DIR GAMES\\*.BAT > OUT.TXT", "OUT.TXT", nullptr},
        {"DIR SUB > SUB\\OUT.TXT", "SUB/OUT.TXT", "OUT      TXT         0 "},
        {"DIR IN > SUB\\OUT.TXT", "SUB/OUT.TXT", "OUT      TXT         0 "},
        {"DIR *.TXT > OUT.TXT", "OUT.TXT", "OUT      TXT         0 "},
        {"DIR SUB > IN\\OUT.TXT", "SUB/OUT.TXT", "OUT      TXT         0 "},
    };
    for (const Case& c : cases) {
        for (const std::string& before : {longer, std::string("short")}) {
            m.writeHostFile(c.file, before);
            const std::string output = runCommandLine(m.io.disk, c.command);
            EXPECT_EQ(m.readHostFile(c.file), output) << c.command;
            if (c.shownAs) EXPECT_NE(output.find(c.shownAs), std::string::npos) << c.command << "\n" << output;
            else EXPECT_EQ(output.find("OUT      TXT"), std::string::npos) << c.command;
        }
        // A file DOS sees as read-only takes no output, written over or not.
        m.writeHostFile(c.file, "kept");
        ::chmod((m.root() / c.file).c_str(), 0444);
        EXPECT_EQ(dosFailure([&] { runCommandLine(m.io.disk, c.command); }), dosmsg::permissionDenied) << c.command;
        EXPECT_EQ(m.readHostFile(c.file), "kept") << c.command;
        ::chmod((m.root() / c.file).c_str(), 0644);
    }
}

TEST(DosInterpreter, VolumeLineCarriesTheDriveLetterAt18) {
    TestMachine m;
    m.mapDrive('D');
    for (auto [command, letter] : {std::pair{"VOL", 'C'}, {"vol d:", 'D'}, {"DIR D:\\", 'D'}}) {
        std::vector<std::string> lines = linesOf(commandOutput(m.io.disk, command));
        ASSERT_GE(lines.size(), 2u) << command;
        EXPECT_EQ(lines[0], "");
        ASSERT_GE(lines[1].size(), 18u);
        EXPECT_EQ(lines[1][17], letter) << command;
        EXPECT_EQ(lines[1], std::string(" Volume in drive ") + letter + " has no label");
    }
    EXPECT_EQ(linesOf(commandOutput(m.io.disk, "VOL")).size(), 2u);
}

TEST(DosInterpreter, WhatCannotBeListed) {
    TestMachine m;
    m.makeHostFolder("EMPTY");
    m.writeHostFile("A.TXT", "a");
    const std::string header = "\r\n Volume in drive C has no label\r\n Directory of  ";
    const std::pair<const char*, std::string> cases[] = {
        {"DIR Q:\\", "Invalid drive specification\r\n"},
        {"VOL Q:", "Invalid drive specification\r\n"},
        {"DIR NOPE", header + "C:\\\r\n\r\nFile not found\r\n"},
        {"DIR NOPE\\DEEPER", header + "C:\\NOPE\r\n\r\nFile not found\r\n"},
        {"DIR *.XYZ", header + "C:\\\r\n\r\nFile not found\r\n"},
        {"COPY A.TXT B.TXT", "Bad command or file name\r\n"},
        {"DIRX", "Bad command or file name\r\n"},
        {"", ""},
    };
    for (const auto& [command, output] : cases) EXPECT_EQ(commandOutput(m.io.disk, command), output) << command;
    // A folder with nothing but "." and ".." still lists those two.
    std::vector<std::string> lines = linesOf(commandOutput(m.io.disk, "DIR EMPTY"));
    ASSERT_EQ(lines.size(), 7u);
    expectSummary(lines.back(), 2);
}

// Each entry line carries its DOS name in the name and extension fields as
// dosNameFields splits it, under every set of name rules, for names with
// no full stop, with one, with several and with one in front.
TEST(DosInterpreter, EntryLinesSplitTheirNamesAsDosNameFieldsDoes) {
    for (const DosNameRules rules : {DosNameRules{}, DosNameRules{DosNamer::dosboxX, false},
                                     DosNameRules{DosNamer::dosboxX, true}}) {
        NameRulesForTest inForce(rules);
        TestMachine m;
        for (const char* name :
             {"plain", "GAME.EXE", "a.b.c", "ver1.2.3", ".hidden", "x..y", "trail.", "ab.cdef", "..dots"})
            m.writeHostFile(name, "x");
        const std::vector<std::string> lines = linesOf(commandOutput(m.io.disk, "DIR"));
        const std::vector<DosEntry> entries = m.io.disk.cache().listDosEntries(m.root().string());
        // The root has no "." and ".." lines: its entries follow the header.
        ASSERT_EQ(lines.size(), entries.size() + 5);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const DosNameFields fields = dosNameFields(entries[i].dosName);
            std::string expected = fields.name;
            expected.resize(8, ' ');
            expected += ' ' + fields.extension;
            expected.resize(12, ' ');
            EXPECT_EQ(lines[4 + i].substr(0, 12), expected) << entries[i].dosName;
        }
    }
}

TEST(ListingFormat, SummaryAlignsCountAndBytesFree) {
    EXPECT_EQ(summaryLine(5, 123456789), "        5 File(s)  123456789 bytes free\r\n");
    EXPECT_EQ(summaryLine(123, 0), "      123 File(s)          0 bytes free\r\n");
    EXPECT_EQ(summaryLine(1, 85'677'264'896), "        1 File(s) 9999999999 bytes free\r\n");
}

// A folder bigger than the part of it that is made into lines at a time:
// every entry is listed once, in order, whatever the pattern, with an entry
// the pattern lets through but the disk does not show (a broken link) on
// the way.
TEST(DosInterpreter, ABigFolderIsListedWholeAndOnce) {
    TestMachine m;
    m.makeHostFolder("big");
    char name[16];
    for (int i = 0; i < 5000; ++i) {
        std::snprintf(name, sizeof name, "big/F%04d.TXT", i);
        m.writeHostFile(name, "x");
    }
    for (const char* folder : {"big/F1000.D", "big/F2500.D", "big/F4999.D"}) m.makeHostFolder(folder);
    for (const char* batch : {"big/F0100.BAT", "big/F2100.BAT", "big/F4100.BAT"}) m.writeHostFile(batch, "@echo");
    ASSERT_EQ(symlink("nowhere", (m.root() / "big" / "F3000.BAD").c_str()), 0);

    struct Case {
        const char* command;
        std::vector<std::string> some;  // entries it shows, among others
        std::size_t entries;            // entry lines, "." and ".." with them
    };
    const Case cases[] = {
        {"DIR BIG", {"F0000    TXT", "F2047    TXT", "F2048    TXT", "F2500    D  ", "F4999    TXT"}, 5008},
        {"DIR BIG\\*.BAT", {"F0100    BAT", "F2100    BAT", "F4100    BAT"}, 3},
        {"DIR BIG /AD", {".           ", "..          ", "F1000    D  ", "F2500    D  ", "F4999    D  "}, 5},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = linesOf(commandOutput(m.io.disk, c.command));
        ASSERT_EQ(lines.size(), c.entries + 5) << c.command;
        std::vector<std::string> shown;
        for (std::size_t i = 4; i + 1 < lines.size(); ++i) shown.push_back(lines[i].substr(0, 12));
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_LT(shown[i - 1], shown[i]) << c.command << ": line " << i + 5;
        for (const std::string& entry : c.some)
            EXPECT_NE(std::find(shown.begin(), shown.end(), entry), shown.end()) << c.command << ": " << entry;
        expectSummary(lines.back(), static_cast<int>(c.entries));
    }
}
