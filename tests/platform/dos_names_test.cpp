#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/dosfs/dos_disk.h"
#include "platform/dosfs/dos_folder_tables.h"
#include "platform/dosfs/dos_name_setting.h"
#include "platform/dosfs/dos_names.h"
#include "support/name_rules_for_test.h"
#include "support/run_tvx.h"
#include "support/test_machine.h"

namespace {

struct Named {
    const char* host;
    const char* dos;
};

// Host names in the order the host folder listed them, and the DOS names
// DOSBox 0.74 gave them when the folder was mounted there (read back with
// DIR, and each numbered name opened with TYPE to see which file it is).
void expectDosBoxNames(const std::vector<Named>& folder) {
    std::vector<std::string> hostNames;
    for (const auto& n : folder) hostNames.push_back(n.host);
    std::vector<std::string> got = assignDosNames(hostNames);
    ASSERT_EQ(got.size(), folder.size());
    for (std::size_t i = 0; i < folder.size(); ++i) EXPECT_EQ(got[i], folder[i].dos) << "host name " << folder[i].host;
}

}  // namespace

TEST(DosNames, AsDosBoxGivesThem) {
    // "~N" numbers follow the listing order, not the byte order; characters
    // are kept (a-z upper-cased), blanks dropped; the extension is what
    // follows the last full stop, and the base is cut at the first one.
    expectDosBoxNames({
        {"x.", "X"},
        {"a,b", "A,B"},
        {"readme.txt", "README.TXT"},
        {"longname1.txt", "LONGNA~1.TXT"},
        {"broken", "BROKEN"},
        {"Mixed.Bat", "MIXED.BAT"},
        {"longname3.txt", "LONGNA~2.TXT"},
        {"s;t", "S;T"},
        {"Music", "MUSIC"},
        {"Long.Folder.Name", "LONG~1.NAM"},
        {"ver1.2.3", "VER1.2.3"},
        {"pipe", "PIPE"},
        {"x=y", "X=Y"},
        {"caf\xc3\xa9.doc", "CAF\xc3\xa9.DOC"},
        {"longname7.txt", "LONGNA~3.TXT"},
        {".", "."},
        {"longname4.txt", "LONGNA~4.TXT"},
        {"a b", "AB~1"},
        {"longname9.txt", "LONGNA~5.TXT"},
        {"Long Folder Name", "LONGFO~1"},
        {"longname11.txt", "LONGNA~6.TXT"},
        {"longname8.txt", "LONGNA~7.TXT"},
        {"Long Folder Name 2", "LONGFO~2"},
        {"installdisk.bat", "INSTAL~1.BAT"},
        {".profile", "PROFIL~1"},
        {"installvideo.bat", "INSTAL~2.BAT"},
        {"longname5.txt", "LONGNA~8.TXT"},
        {".ab", ".AB"},
        {"My File.HTML", "MYFILE~1.HTM"},
        {"longname10.txt", "LONGNA~9.TXT"},
        {"name.with.dots.jpeg", "NAME~1.JPE"},
        {"longname6.txt", "LONGN~10.TXT"},
        {"go.bat", "GO.BAT"},
        {"..", ".."},
        {"100%.txt", "100%.TXT"},
        {"installsound.bat", "INSTAL~3.BAT"},
        {"\xc3\x89T\xc3\x89", "\xc3\x89T\xc3\x89"},
        {"a.b.cdef", "A~1.CDE"},
        // "AB~1" shares its first two characters with this one's base.
        {"ABC.DEFG", "ABC~2.DEF"},
        {"abcdefghi", "ABCDEF~1"},
        {"lower.c", "LOWER.C"},
        {"longname2.txt", "LONGN~11.TXT"},
        // The other one of a case pair came first in the listing.
        {"MUSIC", "MUSIC~1"},
        {"[br]", "[BR]"},
        {"installgame.bat", "INSTAL~4.BAT"},
        {"%x%", "%X%"},
        {"X+Y", "X+Y"},
    });
    expectDosBoxNames({
        {"readme.txt", "README.TXT"},
        {"a..b", "A..B"},
        {"very long name with spaces.document", "VERYLO~1.DOC"},
        {".x", ".X"},
        {"README.TXT", "README~1.TXT"},
        {"\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9"},
        {"ab.cdef.gh", "AB~1.GH"},
        {"longname.txt", "LONGNAME.TXT"},
        {".", "."},
        {"GAMES", "GAMES"},
        {"12345678", "12345678"},
        {"Readme.Txt", "README~2.TXT"},
        {"progra~2", "PROGRA~2"},
        {"tail ", "TAIL~1"},
        {"1234567890", "123456~1"},
        {"Program Files", "PROGRA~1"},
        {"b..", "B."},
        {"longnamefile.txt", "LONGNA~1.TXT"},
        {"\xc3\xa7.txt", "\xc3\xa7.TXT"},
        {"UPPER.TXT", "UPPER.TXT"},
        {"x y.txt", "XY~1.TXT"},
        {"..", ".."},
        {"...dots", "DOTS~1"},
        {"x.y.z", "X.Y.Z"},
        {"Games", "GAMES~1"},
        {"abcdefghij.txt", "ABCDEF~1.TXT"},
        {"a b c", "ABC~2"},
        {"abcdefgh.ij", "ABCDEFGH.IJ"},
        // Numbers are not checked against the names kept as they are: DOSBox
        // too has two PROGRA~2 here, and finds the first.
        {"PROGRA~1", "PROGRA~2"},
        {"games", "GAMES~2"},
        {"ab", "AB"},
        {"a.b", "A.B"},
        {"LONGNA~1.TXT", "LONGNA~2.TXT"},
        {"...", "~1"},
        {".hidden.txt", "HIDDEN~1.TXT"},
    });
}

namespace {

// Host names in the order the folder lists them, and the DOS names DOSBox-X
// (2025.05.03) gave them when the folder was mounted there, with [dos] lfn
// off and on (read back with DIR; each file's size told which it was).
void expectDosboxXNames(const std::vector<Named>& folder, bool lfn) {
    std::vector<std::string> hostNames;
    for (const auto& n : folder) hostNames.push_back(n.host);
    std::vector<std::string> got = assignDosNames(hostNames, DosNameRules{DosNamer::dosboxX, lfn});
    ASSERT_EQ(got.size(), folder.size());
    for (std::size_t i = 0; i < folder.size(); ++i)
        EXPECT_EQ(got[i], folder[i].dos) << "host name " << folder[i].host << (lfn ? " with lfn" : "");
}

}  // namespace

TEST(DosNames, AsDosboxXGivesThem) {
    // Names that are not 8.3 or hold , ; = [ ] + are numbered, those
    // characters made "_"; so are names starting with a full stop. Without
    // long file names a plain name is looked for by halves in the names so
    // far in listing order: "MUSIC" is missed behind "ZZZ", and "Music" and
    // "MUSIC" are both MUSIC (DIR shows the same file twice).
    expectDosboxXNames({
        {".", "."},
        {"..", ".."},
        {"x.", "X"},
        {"a,b", "A_B~1"},
        {"readme.txt", "README.TXT"},
        {"longname1.txt", "LONGNA~1.TXT"},
        {"broken", "BROKEN"},
        {"Mixed.Bat", "MIXED.BAT"},
        {"longname3.txt", "LONGNA~2.TXT"},
        {"s;t", "S_T~1"},
        {"zzz", "ZZZ"},
        {"Music", "MUSIC"},
        {"MUSIC", "MUSIC"},
        {"Long.Folder.Name", "LONG~1.NAM"},
        {"ver1.2.3", "VER1~1.3"},
        {"pipe", "PIPE"},
        {"x=y", "X_Y~1"},
        {"longname7.txt", "LONGNA~3.TXT"},
        {"longname4.txt", "LONGNA~4.TXT"},
        {"a b", "AB~1"},
        {"longname9.txt", "LONGNA~5.TXT"},
        {"Long Folder Name", "LONGFO~1"},
        {"[x]", "_X_~1"},
        {"a+b", "A_B~2"},
        {"Long Folder Name 2", "LONGFO~2"},
        {"installdisk.bat", "INSTAL~1.BAT"},
        {".profile", "PROFIL~1"},
        {"installvideo.bat", "INSTAL~2.BAT"},
        {".ab", "AB~2"},
        {"My File.HTML", "MYFILE~1.HTM"},
        {"name.with.dots.jpeg", "NAME~1.JPE"},
        {"go.bat", "GO.BAT"},
        {"100%.txt", "100%.TXT"},
        {"a.b.cdef", "A~1.CDE"},
        {"ABC.DEFG", "ABC~2.DEF"},
        {"abcdefghi", "ABCDEF~1"},
        {"lower.c", "LOWER.C"},
        {"music.txt", "MUSIC.TXT"},
        {"MUSIC.TXT", "MUSIC~1.TXT"},
        {"...", "~1"},
        {".git", "GIT~1"},
        {"a;b.c,d", "A_B~2.C_D"},
        {"ab.c;d", "AB~3.C_D"},
        {"x.y.z", "X~1.Z"},
        {"abc..d", "ABC~4.D"},
    }, false);
    // With long file names the host names are compared in any case too, so
    // the case pair is MUSIC and MUSIC~1, and the numbers after it move on.
    expectDosboxXNames({
        {".", "."},
        {"..", ".."},
        {"x.", "X"},
        {"a,b", "A_B~1"},
        {"readme.txt", "README.TXT"},
        {"longname1.txt", "LONGNA~1.TXT"},
        {"broken", "BROKEN"},
        {"Mixed.Bat", "MIXED.BAT"},
        {"longname3.txt", "LONGNA~2.TXT"},
        {"s;t", "S_T~1"},
        {"zzz", "ZZZ"},
        {"Music", "MUSIC"},
        {"MUSIC", "MUSIC~1"},
        {"Long.Folder.Name", "LONG~1.NAM"},
        {"ver1.2.3", "VER1~1.3"},
        {"pipe", "PIPE"},
        {"x=y", "X_Y~1"},
        {"longname7.txt", "LONGNA~3.TXT"},
        {"longname4.txt", "LONGNA~4.TXT"},
        {"a b", "AB~1"},
        {"longname9.txt", "LONGNA~5.TXT"},
        {"Long Folder Name", "LONGFO~1"},
        {"[x]", "_X_~1"},
        {"a+b", "A_B~2"},
        {"Long Folder Name 2", "LONGFO~2"},
        {"installdisk.bat", "INSTAL~1.BAT"},
        {".profile", "PROFIL~1"},
        {"installvideo.bat", "INSTAL~2.BAT"},
        {".ab", "AB~2"},
        {"My File.HTML", "MYFILE~1.HTM"},
        {"name.with.dots.jpeg", "NAME~1.JPE"},
        {"go.bat", "GO.BAT"},
        {"100%.txt", "100%.TXT"},
        {"a.b.cdef", "A~1.CDE"},
        {"ABC.DEFG", "ABC~3.DEF"},
        {"abcdefghi", "ABCDEF~1"},
        {"lower.c", "LOWER.C"},
        {"music.txt", "MUSIC.TXT"},
        {"MUSIC.TXT", "MUSIC~2.TXT"},
        {"...", "~1"},
        {".git", "GIT~1"},
        {"a;b.c,d", "A_B~2.C_D"},
        {"ab.c;d", "AB~3.C_D"},
        {"x.y.z", "X~1.Z"},
        {"abc..d", "ABC~4.D"},
    }, true);
    expectDosboxXNames({
        {".", "."},
        {"..", ".."},
        {"readme.txt", "README.TXT"},
        {"a..b", "A~1.B"},
        {"very long name with spaces.document", "VERYLO~1.DOC"},
        {".x", "X~1"},
        {"README.TXT", "README~1.TXT"},
        {"ab.cdef.gh", "AB~2.GH"},
        {"longname.txt", "LONGNAME.TXT"},
        {"GAMES", "GAMES"},
        {"12345678x", "123456~1"},
        {"Readme.Txt", "README~2.TXT"},
        {"progra~2", "PROGRA~2"},
        {"tail", "TAIL"},
        {"1234567890x", "123456~2"},
        {"Program Files", "PROGRA~1"},
        {"b..", "B~1"},
        {"longnamefile.txt", "LONGNA~1.TXT"},
        {"UPPER.TXT", "UPPER.TXT"},
        {"x y.txt", "XY~2.TXT"},
        {"...dots", "DOTS~1"},
        {"Games", "GAMES"},
        {"abcdefghij.txt", "ABCDEF~1.TXT"},
        {"a b c", "ABC~1"},
        {"abcdefgh.ij", "ABCDEFGH.IJ"},
        {"PROGRA~1", "PROGRA~1"},
        {"games", "GAMES"},
        {"ab", "AB"},
        {"a.b", "A.B"},
        {"LONGNA~1.TXT", "LONGNA~1.TXT"},
        {".hidden.txt", "HIDDEN~1.TXT"},
        {"Music", "MUSIC"},
        {"MUSIC", "MUSIC"},
    }, false);
    expectDosboxXNames({
        {".", "."},
        {"..", ".."},
        {"readme.txt", "README.TXT"},
        {"a..b", "A~1.B"},
        {"very long name with spaces.document", "VERYLO~1.DOC"},
        {".x", "X~1"},
        {"README.TXT", "README~1.TXT"},
        {"ab.cdef.gh", "AB~2.GH"},
        {"longname.txt", "LONGNAME.TXT"},
        {"GAMES", "GAMES"},
        {"12345678x", "123456~1"},
        {"Readme.Txt", "README~2.TXT"},
        {"progra~2", "PROGRA~2"},
        {"tail", "TAIL"},
        {"1234567890x", "123456~2"},
        {"Program Files", "PROGRA~1"},
        {"b..", "B~1"},
        {"longnamefile.txt", "LONGNA~1.TXT"},
        {"UPPER.TXT", "UPPER.TXT"},
        {"x y.txt", "XY~2.TXT"},
        {"...dots", "DOTS~1"},
        {"Games", "GAMES~1"},
        {"abcdefghij.txt", "ABCDEF~1.TXT"},
        {"a b c", "ABC~2"},
        {"abcdefgh.ij", "ABCDEFGH.IJ"},
        {"PROGRA~1", "PROGRA~1"},
        {"games", "GAMES~2"},
        {"ab", "AB"},
        {"a.b", "A.B"},
        {"LONGNA~1.TXT", "LONGNA~1.TXT"},
        {".hidden.txt", "HIDDEN~1.TXT"},
        {"Music", "MUSIC"},
        {"MUSIC", "MUSIC~1"},
    }, true);
}

TEST(DosNames, DosboxXFindsAPlainNameDependingOnTheListingOrder) {
    // Right after "." and ".." the search finds "MUSIC"; behind "ZZZ" it
    // looks at ".." and "ZZZ" only.
    const DosNameRules x{DosNamer::dosboxX, false};
    EXPECT_EQ(assignDosNames({".", "..", "Music", "MUSIC"}, x), (std::vector<std::string>{".", "..", "MUSIC", "MUSIC~1"}));
    EXPECT_EQ(assignDosNames({".", "..", "zzz", "Music", "MUSIC"}, x),
              (std::vector<std::string>{".", "..", "ZZZ", "MUSIC", "MUSIC"}));
    EXPECT_EQ(assignDosNames({".", "..", "zzz", "Music", "MUSIC"}, DosNameRules{DosNamer::dosboxX, true}),
              (std::vector<std::string>{".", "..", "ZZZ", "MUSIC", "MUSIC~1"}));
    // DOSBox 0.74 finds every name taken, whatever the order.
    EXPECT_EQ(assignDosNames({".", "..", "zzz", "Music", "MUSIC"}, DosNameRules{}),
              (std::vector<std::string>{".", "..", "ZZZ", "MUSIC", "MUSIC~1"}));
}

TEST(DosNames, DosboxXTakesANameWineWouldGiveAnEarlierEntry) {
    // Wine calls "longfilename.txt" LONG~LMQ.TXT and "Program Files"
    // PROG~FBU; DOSBox-X finds those entries by them, so a later entry of
    // that name is numbered (LONG~LMR.TXT, a hash no entry has, is not).
    for (bool lfn : {false, true})
        EXPECT_EQ(assignDosNames({".", "..", "longfilename.txt", "LONG~LMQ.TXT", "LONG~LMR.TXT", "Program Files", "prog~fbu"},
                                 DosNameRules{DosNamer::dosboxX, lfn}),
                  (std::vector<std::string>{".", "..", "LONGFI~1.TXT", "LONG~L~1.TXT", "LONG~LMR.TXT", "PROGRA~1",
                                            "PROG~F~1"}))
            << (lfn ? "with lfn" : "");
}

TEST(DosNames, NumbersPastNineTakeACharacterMore) {
    std::vector<std::string> many;
    for (int i = 0; i < 12; ++i) many.push_back("longname" + std::to_string(100 + i));
    std::vector<std::string> got = assignDosNames(many);
    EXPECT_EQ(got[8], "LONGNA~9");
    EXPECT_EQ(got[9], "LONGN~10");
    EXPECT_EQ(got[11], "LONGN~12");
}

TEST(DosNames, WhatDosTakesAndWhatTheProgramMayCreate) {
    struct Case {
        const char* dosName;
        bool taken;      // DOS takes its characters in a command, and a batch file can hold them
        bool creatable;  // the program may make a file of this name
    };
    // As tried in DOSBox: TYPE finds X+Y and .AB, and answers "File not found"
    // for A,B S;T X=Y [BR] VER1.2.3 and CAFé.DOC.
    const Case cases[] = {
        {"AUTOEXEC.BAT", true, true}, {"LONGFO~1", true, true},    {"X+Y", true, false},
        {"A,B", false, false},        {"S;T", false, false},       {"X=Y", false, false},
        {"[BR]", false, false},       {"100%.TXT", false, false},  {".AB", true, false},
        {"CAF\xc3\xa9.DOC", false, false}, {"LONG~1.NAM", true, true}, {"A<B", false, false},
        {"TOOLONGNAME", true, false}, {"A.TOOL", true, false},     {"", true, false},
        {"$#'()-@^.{}~", true, true}, {"!&`_", true, true},        {"A*B", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dosTakesCharacters(c.dosName), c.taken) << c.dosName;
        EXPECT_EQ(creatableDosName(c.dosName), c.creatable) << c.dosName;
    }
    EXPECT_EQ(dosNameFields("VER1.2.3").name, "VER1.2");
    EXPECT_EQ(dosNameFields("VER1.2.3").extension, "3");
    EXPECT_EQ(dosNameFields(".AB").name, ".AB");
    EXPECT_EQ(dosNameFields("GO.BAT").extension, "BAT");
}

TEST(DosNames, WhatDosIsShown) {
    TestMachine m;
    m.writeHostFile("b.txt", "12345");
    m.writeHostFile(".profile", "");
    m.writeHostFile("b..", "");
    m.makeHostFolder("Sub");
    ASSERT_EQ(symlink("Sub", (m.root() / "linkdir").c_str()), 0);
    ASSERT_EQ(symlink("b.txt", (m.root() / "link.txt").c_str()), 0);
    ASSERT_EQ(symlink("missing", (m.root() / "broken").c_str()), 0);
    ASSERT_EQ(mkfifo((m.root() / "pipe").c_str(), 0600), 0);
    auto entries = listDosEntries(m.root().string());
    std::vector<std::string> shown;
    for (const auto& e : entries) shown.push_back(e.dosName + (e.isDirectory ? "/" : "") + ":" + std::to_string(e.size));
    // A name starting with a full stop is shown, as DOSBox shows it; a
    // broken link and a name that keeps a full stop at its end ("B.") are
    // not, nor (unlike DOSBox) a pipe, which would hang whoever reads it.
    EXPECT_EQ(shown, (std::vector<std::string>{"B.TXT:5", "LINK.TXT:5", "LINKDIR/:0", "PROFIL~1:0", "SUB/:0"}));
}

// A folder read under one set of rules is read again under another.
TEST(DosNames, FolderTablesFollowTheRulesInForce) {
    TestMachine m;
    m.writeHostFile("a,b", "");
    m.writeHostFile("ver1.2.3", "");
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& e : listDosEntries(m.root().string())) out.push_back(e.dosName);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"A,B", "VER1.2.3"}));
    {
        NameRulesForTest x({DosNamer::dosboxX, false});
        EXPECT_EQ(names(), (std::vector<std::string>{"A_B~1", "VER1~1.3"}));
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"A,B", "VER1.2.3"}));
}

TEST(DosNames, RulesFromTheirSettings) {
    struct Case {
        const char* names;
        const char* lfn;
        std::optional<DosNameRules> rules;
    };
    const Case cases[] = {
        {"", "", DosNameRules{}},
        {"dosbox", "", DosNameRules{}},
        {"DOSBox-X", "", DosNameRules{DosNamer::dosboxX, false}},
        {"dosbox-x", "true", DosNameRules{DosNamer::dosboxX, true}},
        {"dosbox-x", "1", DosNameRules{DosNamer::dosboxX, true}},
        {"dosbox-x", "FALSE", DosNameRules{DosNamer::dosboxX, false}},
        {"dosbox-x", "0", DosNameRules{DosNamer::dosboxX, false}},
        {"dosboxx", "", std::nullopt},
        {"staging", "", std::nullopt},
        {"dosbox-x", "auto", std::nullopt},
        {"dosbox-x", "yes", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string whyNot;
        const std::optional<DosNameRules> got = dosNameRulesFrom(c.names, c.lfn, whyNot);
        EXPECT_EQ(got, c.rules) << c.names << " " << c.lfn;
        EXPECT_EQ(whyNot.empty(), c.rules.has_value()) << whyNot;
    }
}

// A setting tvx does not know stops it before it touches the disk.
TEST(DosNames, TvxRefusesRulesItDoesNotKnow) {
    TestMachine m;
    for (const auto& [variable, value] : {std::pair{"TVX_DOS_NAMES", "dosboxx"}, std::pair{"TVX_DOS_LFN", "auto"}}) {
        const TvxRun run = runTvx({m.root(), {"2", "A"}, {{"TVX_DRIVE_C", m.root().string()}, {variable, value}}, "", 30});
        EXPECT_EQ(run.exitStatus, 2) << variable;
        EXPECT_EQ(run.err.rfind(std::string("tvx: ") + variable + " is \"" + value + "\"; use ", 0), 0u) << run.err;
        EXPECT_TRUE(std::filesystem::is_empty(m.root())) << variable;
    }
}
