/*
 * Checks how rows of the command table are matched against stored listing lines and become menu
 * items. The helpers put a table and a listing into a ProgramState; findEntry and addSelection are
 * tested alone first, then matchCommands runs them together, with a pass by extension followed by
 * a pass by file name. findEntry needs a listing already in the order of its pass, while
 * matchCommands sorts the listing itself and leaves it in file-name order. The later tests use
 * host folders, links and the naming rules of DOSBox and DOSBox-X to see which names are withheld.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "builder/capture.h"
#include "builder/matching.h"
#include "builder/tree_sort.h"
#include "core/program_state.h"
#include "platform/dosfs/dos_names.h"
#include "support/listing_lines.h"
#include "support/name_rules_for_test.h"
#include "support/test_machine.h"
#include "workfiles/built_in_commands.h"
#include "workfiles/command_table.h"

namespace {

// A stored listing line: name, extension, then the start of the size or <DIR>
// field, cut to 20 characters as the capture stores it.
std::string entry(const std::string& name, const std::string& ext, bool folder = false) {
    // The line has name and extension in 12 columns and the first 8 characters of what follows, so
    // a file ends in seven blanks and the digit 1 of its size 123, and a folder in a blank, <DIR>
    // and two blanks.
    std::string line = name;
    line.resize(8, ' ');
    std::string e = ext;
    e.resize(3, ' ');
    line += " " + e + (folder ? " <DIR>    " : "       123");
    return line.substr(0, 20);
}

void setListing(ProgramState& s, const std::vector<std::string>& lines) { putListingLines(s.menu, lines); }

[[maybe_unused]] void setTable(ProgramState& s, const std::vector<CommandRow>& rows) {
    // Rows start at slot 1 and are not sorted, so the order given in a test is the order matched.
    // commandCount leaves out rows without a type code: five rows with a blank one among them give
    // 4.
    std::copy(rows.begin(), rows.end(), s.commandTable.begin() + 1);
    s.commandCount = static_cast<int>(std::count_if(rows.begin(), rows.end(), [](auto& r) { return !r.typeCode.empty(); }));
}

// The values are set by position: file name, first command part, the part for the tail, extra
// command, extension and type code. An empty file name makes a row that is matched by extension.
CommandRow use(const std::string& type, const std::string& fileName, const std::string& ext) {
    return {fileName, "", "", "", ext, type};
}

[[maybe_unused]] std::vector<std::string> labels(const ProgramState& s) {
    std::vector<std::string> out;
    // Selections are numbered from 1, and the labels come out in the order in which the selections
    // were added.
    for (int i = 1; i <= s.menu.selectionCount; ++i) out.push_back(s.menu.menuItems[i].label);
    return out;
}

}  // namespace

TEST(Matching, FindEntryProbesOnlyWhatTheSearchLandsOn) {
    // Listings in file-name order.
    const std::vector<std::string> passedBy = {entry("AAA", "BAT"), entry("AUTO", "COM"), entry("AUTOEXEC", "BAT"),
                                               entry("B", "BAT"),   entry("C", "BAT"),    entry("D", "BAT"),
                                               entry("E", "BAT")};
    // With two lines fewer, the middle of the listing is AUTOEXEC at index 2, whereas it is B at
    // index 3 in the listing above. The name AUTO therefore meets the longer name first here.
    const std::vector<std::string> landedOn = {entry("AAA", "BAT"), entry("AUTO", "COM"), entry("AUTOEXEC", "BAT"),
                                               entry("C", "BAT"), entry("D", "BAT")};
    struct Case {
        const std::vector<std::string>* listing;
        std::string fileName, ext;
        FindResult expected;
    };
    // An empty extension takes the named file with whatever extension it has: AUTO finds AUTO.COM
    // at index 1 and not AUTOEXEC. The extension counts when given, so AUTO.BAT is a miss in both
    // listings.
    const Case cases[] = {
        {&passedBy, "AUTOEXEC", "BAT", {true, 2}},
        {&passedBy, "AUTO", "BAT", {false, 0}},  // a leading part, not probed
        {&landedOn, "AUTO", "BAT", {false, 0}},  // probed first, still not the file AUTO
        {&passedBy, "AUTO", "", {true, 1}},
        {&passedBy, "E", "BAT", {true, 6}},
        {&passedBy, "AAA", "", {true, 0}},
        {&passedBy, "NONE", "BAT", {false, 0}},
        {&passedBy, "A", "EXE", {false, 0}},
    };
    for (const auto& c : cases) {
        ProgramState s;
        setListing(s, *c.listing);
        FindResult r = findEntry(s, use("3", c.fileName, c.ext), MatchPass::fileName);
        EXPECT_EQ(r.found, c.expected.found) << c.fileName << "." << c.ext;
        // The index is compared on a hit alone, as after a miss it says nothing. Index 0 is a real
        // hit, which AAA shows, so callers have to ask found and not the index.
        if (c.expected.found) {
            EXPECT_EQ(r.index, c.expected.index) << c.fileName << "." << c.ext;
        }
    }
}

TEST(Matching, FindEntryByExtension) {
    // The order here is the one that the extension pass relies on; a listing in file-name order
    // would send the search the wrong way.
    ProgramState s;
    // In extension order: no extension first, then by extension column.
    setListing(s, {entry("UTIL", "", true), entry("README", ""), entry("GO", "BAT"), entry("X", "EXE"),
                   entry("READ", "ME"), entry("Y", "MEM"), entry("Z", "ZIP")});
    // "ME" lands on MEM first; three blanks match a line without an extension.
    const std::pair<std::string, int> cases[] = {{"BAT", 2}, {"EXE", 3}, {"ZIP", 6}, {"ME", 5}, {"   ", 1}, {"COM", -1}};
    for (const auto& [ext, index] : cases) {
        // An expected index of -1 in the table stands for a miss, because found and index are
        // separate in the result.
        FindResult r = findEntry(s, use("3", "", ext), MatchPass::extension);
        EXPECT_EQ(r.found, index >= 0) << ext;
        if (index >= 0) {
            EXPECT_EQ(r.index, index) << ext;
        }
    }
    // The line is still in the table while the count says there are none. The search must go by
    // dirEntryCount and not take up a line left from before.
    ProgramState empty;
    putListingLines(empty.menu, {entry("STALE", "BAT")});
    empty.menu.dirEntryCount = 0;
    EXPECT_FALSE(findEntry(empty, use("3", "", "BAT"), MatchPass::extension).found);
}

TEST(Matching, AddSelectionFields) {
    struct Case {
        CommandType kind;
        int rowNumber;
        CommandRow row;
        std::string line;
        std::string label, tail;
        int colourClass;
    };
    // For MENU and SWAP the label is the command, a blank, the tail part and 12 blanks. For USE it
    // is the name in 8 columns, a point and the extension. USE1 puts the bare name in the tail, as
    // in "PROG /x", and USE2 the name with its extension, as in "README.DOC | more"; an extension
    // of three blanks also drops the point. The colour class follows the row: row 13 gives (13 -
    // 1) % 5 + 1 = 3.
    const Case cases[] = {
        {CommandType::menu, 5, {"", "Dir", "/p", "Z-key", "", "0"}, "", "Dir /p" + std::string(12, ' '), "/p", 5},
        {CommandType::swap, 7, {"GO", "Go", "", "", "BAT", "2"}, "", "Go " + std::string(12, ' '), "", 2},
        {CommandType::move, 6, {"", "CD", "", "", "<DI", "1"}, entry("..", "", true), "..       <-{", ".. ", 1},
        {CommandType::move, 6, {"", "CD", "", "", "<DI", "1"}, entry("UTIL", "", true), "UTIL     }->", "UTIL ", 1},
        {CommandType::use1, 8, {"", "", "", "", "BAT", "3"}, entry("GO", "BAT").substr(0, 12), "GO      .BAT", "GO ", 3},
        {CommandType::use1, 11, {"", "Basic", "/x", "", "BAS", "3"}, entry("PROG", "BAS"), "PROG    .BAS", "PROG /x", 1},
        {CommandType::use2, 13, {"", "Type", "| more", "Z-key", "DOC", "4"}, entry("README", "DOC").substr(0, 12),
         "README  .DOC", "README.DOC | more", 3},
        {CommandType::use2, 14, {"", "Type", "| more", "", "   ", "4"}, entry("README", "").substr(0, 12),
         "README  .   ", "README | more", 4},
        {CommandType::use2, 12, {"", "Pkxarc -v", "", "", "ARC", "4"}, entry("BACKUP", "ARC"), "BACKUP  .ARC", "BACKUP.ARC ", 2},
    };
    for (const auto& c : cases) {
        ProgramState s;
        s.commandTable[c.rowNumber] = c.row;
        // Three selections are taken to exist already, so the new one has to land in slot 4 and
        // raise the count to 4.
        s.menu.selectionCount = 3;
        addSelection(s, c.kind, c.rowNumber, c.line);
        ASSERT_EQ(s.menu.selectionCount, 4);
        const MenuItem& m = s.menu.menuItems[4];
        SCOPED_TRACE(c.label);
        EXPECT_EQ(m.label, c.label);
        EXPECT_EQ(m.commandTail, c.tail);
        EXPECT_EQ(m.colourClass, c.colourClass);
        EXPECT_EQ(m.commandPart1, c.row.commandPart1);
        EXPECT_EQ(m.extraCommand, c.row.extraCommand);
        EXPECT_EQ(m.extension, c.row.extension);
        EXPECT_EQ(m.typeCode, c.row.typeCode);
        EXPECT_TRUE(s.menu.rowProducedSelection[c.rowNumber]);
    }
}

TEST(Matching, AddSelectionStopsAtNinetyWithoutMarkingTheRow) {
    ProgramState s;
    s.commandTable[1] = {"", "A:", "", "", "", "0"};
    s.commandTable[2] = {"", "B:", "", "", "", "0"};
    // One row may be added again and again, as addSelection does not look for duplicates. That
    // fills the table up to its limit of 90.
    for (int i = 0; i < 90; ++i) addSelection(s, CommandType::menu, 1, "");
    addSelection(s, CommandType::menu, 2, "");
    EXPECT_EQ(s.menu.selectionCount, 90);
    EXPECT_FALSE(s.menu.rowProducedSelection[2]);
    // Slot 91 exists and must stay untouched. Row 2 stays unmarked as well, since a mark would
    // later bring a separator for a row that shows no selection.
    EXPECT_EQ(s.menu.menuItems[91], MenuItem{});
}

namespace {

// The built-in commands as TVX.CNF holds them after its first creation: sorted, 240 rows.
void loadBuiltInTable(ProgramState& s) {
    // The sort covers the rows from 1 to commandRowsInTable, blank ones included. The count is
    // taken from the type codes, as it is the number of rows in use and not the size of the table.
    const auto& rows = builtInCommands();
    std::copy(rows.begin(), rows.end(), s.commandTable.begin() + 1);
    treeSort(s, SortMode::commandRows, 1, commandRowsInTable);
    s.commandCount = static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [](const CommandRow& r) { return !r.typeCode.empty(); }));
}

// A directory with ".." in DIR order, each line as the capture stores it.
std::vector<std::string> gamesDirectory(bool withParent) {
    // The lines are already in file-name order, with the parent entry first if there is one, which
    // lets the test compare the listing after matching with the same sequence.
    std::vector<std::string> lines;
    if (withParent) lines.push_back(entry("..", "", true));
    for (const auto& l : {entry("AUTOEXEC", "BAT"), entry("GAMES", "", true), entry("README", "DOC"),
                          entry("UTIL", "", true), entry("X", "EXE")})
        lines.push_back(l);
    return lines;
}

}  // namespace

TEST(Matching, BuiltInTableOnAGamesDirectory) {
    TestMachine m;
    ProgramState& s = m.state;
    loadBuiltInTable(s);
    setListing(s, gamesDirectory(true));
    matchCommands(s);
    // The selections stand in the order in which the rows made them: MENU commands, then folders,
    // then files. The final sort is left to the layout, so AUTOEXEC.BAT may still come before
    // X.EXE and README.DOC last.
    const std::vector<std::string> expected = {
        "A: " + std::string(12, ' '),
        "B: " + std::string(12, ' '),
        "C: " + std::string(12, ' '),
        "Del Z-Z.Ans " + std::string(12, ' '),
        "Dir /p" + std::string(12, ' '),
        "..       <-{",
        "GAMES    }->",
        "UTIL     }->",
        "AUTOEXEC.BAT",
        "X       .EXE",
        "README  .DOC",
    };
    EXPECT_EQ(labels(s), expected);
    EXPECT_NE(m.rowText(25).find("-=[Checking For Command Matches]=-"), std::string::npos);
    // Selection 11 comes from a USE2 row: the file name keeps its extension and is followed by the
    // row's own tail. AUTOEXEC, selection 9, is a USE1 match and so carries its name alone.
    const MenuItem& readme = s.menu.menuItems[11];
    EXPECT_EQ(readme.commandPart1, "Type");
    EXPECT_EQ(readme.commandTail, "README.DOC | more");
    EXPECT_EQ(s.menu.menuItems[6].commandTail, ".. ");
    EXPECT_EQ(s.menu.menuItems[9].commandTail, "AUTOEXEC ");
    // The listing is left in file-name order.
    EXPECT_EQ(s.menu.dirEntries[0], entry("..", "", true));
    EXPECT_EQ(s.menu.dirEntries[1], entry("AUTOEXEC", "BAT"));
    EXPECT_EQ(s.menu.dirEntries[5], entry("X", "EXE"));

    // A second machine gives a state without selections or marks from the first run.
    TestMachine other;
    ProgramState& noParent = other.state;
    loadBuiltInTable(noParent);
    setListing(noParent, gamesDirectory(false));
    matchCommands(noParent);
    std::vector<std::string> withoutParent = expected;
    // The parent entry is the sixth label, at index 5. Taking it out of the listing must remove
    // that one selection and move no other.
    withoutParent.erase(withoutParent.begin() + 5);
    EXPECT_EQ(labels(noParent), withoutParent);
}

TEST(Matching, RowsAgainstListings) {
    // The row has neither name nor extension. Folders still match it, because MOVE goes by the
    // <DIR> field of a line.
    const CommandRow cd = {"", "CD", "", "", "", "1"};
    struct Case {
        std::string what;
        std::vector<CommandRow> rows;
        std::vector<std::string> listing;
        std::vector<std::string> labels;
    };
    // In extension order these lines become A, GO and ZAP with BAT, then ZED.COM and GOTO.EXE. The
    // search lands on ZAP in the middle, then takes the lines before it, nearest first, which is
    // why ZAP, GO and A are expected below in that order.
    const std::vector<std::string> batches = {entry("A", "BAT"), entry("GO", "BAT"), entry("GOTO", "EXE"),
                                              entry("ZAP", "BAT"), entry("ZED", "COM")};
    // This listing is in neither order on purpose, since matchCommands has to sort it before it
    // searches.
    const std::vector<std::string> mixed = {entry("README", ""), entry("READ", "ME"), entry("X", "MEM"),
                                            entry("Y", "MEX"), entry("Z", "MAP"), entry("W", "NEW"),
                                            entry("UTIL", "", true)};
    // Rows without a file name are matched in the extension pass and rows with one in the
    // file-name pass after it. That is why Zap comes before Go in the SWAP case although Go is the
    // earlier row. Folder labels keep a width of 12: SIMCITY.2K takes ten columns and leaves two
    // for the arrow, SIMCITY2.2K leaves one and ABCDEFGH.XYZ none.
    const Case cases[] = {
        {"MOVE with a leading part of a name",
         {{"UT", "CD", "", "", "", "1"}},
         {entry("..", "", true), entry("GAMES", "", true), entry("UTIL", "", true), entry("X", "EXE")},
         {"UTIL     }->"}},
        {"MOVE with no name offers every folder, those with an extension too",
         {cd},
         {entry("..", "", true), entry("A", "BAT"), entry("OLD", "V1", true), entry("UTIL", "", true)},
         {"..       <-{", "UTIL     }->", "OLD.V1   }->"}},
        {"folders with an extension are offered wherever they sort",
         {cd},
         {entry("..", "", true), entry("OLD", "V1", true), entry("UTIL", "", true), entry("X", "ZIP", true)},
         {"..       <-{", "UTIL     }->", "OLD.V1   }->", "X.ZIP    }->"}},
        // Each folder's label is its own: the extension shows, and the
        // arrow gives way to a long one. A name without one keeps its label.
        {"folders with an extension show it in their label",
         {cd},
         {entry("GAME", "", true), entry("GAME", "1", true), entry("GAME", "2", true), entry("SIM", "", true),
          entry("SIM", "2K", true), entry("SIMCITY", "2K", true), entry("GAMEDISK", "1", true),
          entry("SIMCITY2", "2K", true), entry("ABCDEFGH", "XYZ", true), entry("ABCDE", "XYZ", true)},
         {"GAME     }->", "SIM      }->", "GAME.1   }->", "GAMEDISK.1->", "GAME.2   }->", "SIM.2K   }->",
          "SIMCITY.2K->", "SIMCITY2.2K>", "ABCDEFGH.XYZ", "ABCDE.XYZ}->"}},
        {"USE1 by extension", {use("3", "", "BAT")}, batches, {"ZAP     .BAT", "GO      .BAT", "A       .BAT"}},
        {"USE1 by name and extension", {use("3", "GO", "BAT")}, batches, {"GO      .BAT"}},
        {"two letters match every extension they begin", {use("4", "", "ME")}, mixed,
         {"READ    .ME ", "X       .MEM", "Y       .MEX"}},
        {"three blanks match no extension", {use("3", "", "   ")},
         {entry("README", ""), entry("X", "EXE"), entry("Y", "COM")}, {"README  .   "}},
        {"SWAP gives one selection", {{"GO", "Go", "", "", "BAT", "2"}, {"", "Zap", "", "", "BAT", "2"}}, batches,
         {"Zap " + std::string(12, ' '), "Go " + std::string(12, ' ')}},
        {"SWAP on an absent file", {{"NONE", "No", "", "", "BAT", "2"}}, batches, {}},
        {"an empty listing", {{"", "A:", "", "", "", "0"}, cd, use("3", "", "BAT"), use("4", "GO", "")}, {},
         {"A: " + std::string(12, ' ')}},
        {"a line shorter than ten characters sorts first and is passed over", {cd},
         {entry("..", "", true), "SHORT", entry("UTIL", "", true)}, {"..       <-{", "UTIL     }->"}},
        {"a file name of one blank names no file, not even a header line", {use("3", " ", "")},
         {entry("GO", "BAT"), " Volume in drive C", entry("X", "EXE")}, {}},
        // A row that names a file is used for that file only, the whole
        // 8-character name; the folder prefix rule of MOVE stays.
        {"a name does not match longer names",
         {{"GO", "Run", "", "", "BAT", "3"}, {"AUTO", "Edit", "", "", "", "4"}, {"GO", "Go", "", "", "", "2"}},
         {entry("AUTOEXEC", "BAT"), entry("GOX", "BAT")}, {}},
        {"the named file is found beside longer names",
         {{"GO", "Run", "", "", "BAT", "3"}, {"AUTO", "Edit", "", "", "", "4"}},
         {entry("AUTO", "BAT"), entry("AUTOEXEC", "BAT"), entry("GO", "BAT"), entry("GOX", "BAT"),
          entry("GOXX", "BAT")},
         {"GO      .BAT", "AUTO    .BAT"}},
        {"an 8-character name matches itself only", {use("3", "AUTOEXEC", "")},
         {entry("AUTOEXE", "BAT"), entry("AUTOEXEC", "BAT"), entry("AUTOEXEC", "BAK")}, {"AUTOEXEC.BAK"}},
        {"names DOS refuses in a command, or holding %, are not offered",
         {cd, use("3", "", "BAT"), use("3", "", "Z"), use("4", "", "DOC")},
         {entry("..", "", true), entry("A,B", "", true), entry("LONGFO~1", "", true), entry("[BR]", "", true),
          entry("100%", "BAT"), entry("S;T", "BAT"), entry("X+Y", "BAT"), entry("X=Y", "BAT"), entry("X.Y", "Z"),
          entry("CAF\xc3\xa9", "DOC")},
         {"..       <-{", "LONGFO~1 }->", "X+Y     .BAT"}},
        {"a blank row ends both passes",
         {{"", "A:", "", "", "", "0"}, {}, {"", "B:", "", "", "", "0"}, use("3", "", "BAT"), use("3", "GO", "BAT")},
         batches,
         {"A: " + std::string(12, ' ')}},
    };
    for (const auto& c : cases) {
        // Each case gets a machine of its own, because selections are added to those already in
        // the state and row marks would stay set.
        TestMachine m;
        ProgramState& s = m.state;
        setTable(s, c.rows);
        setListing(s, c.listing);
        matchCommands(s);
        EXPECT_EQ(labels(s), c.labels) << c.what;
    }
}

// A folder's MOVE command names the whole folder: CD SIMCITY would enter
// another folder or none.
TEST(Matching, MoveCommandsCarryTheWholeFolderName) {
    TestMachine m;
    ProgramState& s = m.state;
    setTable(s, {{"", "CD", "", "", "", "1"}});
    // SIMCITY is there both with and without an extension, so a tail cut to the name would give
    // two equal commands for two different folders.
    setListing(s, {entry("..", "", true), entry("SIMCITY", "2K", true), entry("SIMCITY", "", true),
                   entry("WIN", "31", true), entry("GAME", "EXE")});
    matchCommands(s);
    std::vector<std::string> tails;
    // The full command is the first part, a blank and the tail. The tail brings its own closing
    // blank, which is why the expected texts end in one.
    for (int i = 1; i <= s.menu.selectionCount; ++i) tails.push_back(s.menu.menuItems[i].commandPart1 + " " + s.menu.menuItems[i].commandTail);
    const std::vector<std::string> expected = {"CD .. ", "CD SIMCITY ", "CD SIMCITY.2K ", "CD WIN.31 "};
    EXPECT_EQ(tails, expected);
}

TEST(Matching, NinetySelectionsInCreationOrder) {
    TestMachine m;
    ProgramState& s = m.state;
    std::vector<CommandRow> rows;
    for (const char* drive : {"A:", "B:", "C:", "D:", "E:"}) rows.push_back({"", drive, "", "", "", "0"});
    // The TXT row names no file and is matched in the extension pass. The GO row is matched in the
    // file-name pass, when the table is already full.
    rows.push_back(use("3", "", "TXT"));
    rows.push_back(use("3", "GO", "BAT"));
    setTable(s, rows);
    std::vector<std::string> listing = {entry("GO", "BAT")};
    for (int i = 0; i < 100; ++i) listing.push_back(entry("F" + std::to_string(100 + i), "TXT"));
    // Already in extension order: GO.BAT, then F100-F199 at lines 1-100.
    setListing(s, listing);
    // The search is run once before the match to learn which line it lands on, so the test does
    // not fix the way of searching. This works because the listing is already in extension order
    // and the sort in matchCommands does not move its lines.
    FindResult hit = findEntry(s, use("3", "", "TXT"), MatchPass::extension);
    ASSERT_TRUE(hit.found);
    matchCommands(s);
    ASSERT_EQ(s.menu.selectionCount, 90);
    // The TXT row's search lands on one line; then the lines before it, nearest
    // first, then the lines after it.
    std::vector<std::string> expected = {"A: " + std::string(12, ' '), "B: " + std::string(12, ' '),
                                         "C: " + std::string(12, ' '), "D: " + std::string(12, ' '),
                                         "E: " + std::string(12, ' ')};
    auto txt = [](int k) { return "F" + std::to_string(99 + k) + "    .TXT"; };
    expected.push_back(txt(hit.index));
    for (int k = hit.index - 1; k >= 1; --k) expected.push_back(txt(k));
    // Five MENU selections leave room for 85 of the 100 files. The loop ends at 90 expected
    // labels, as the match does.
    for (int k = hit.index + 1; expected.size() < 90; ++k) expected.push_back(txt(k));
    EXPECT_EQ(labels(s), expected);
    // The GO row's match was dropped: it is not marked.
    EXPECT_TRUE(s.menu.rowProducedSelection[6]);
    EXPECT_FALSE(s.menu.rowProducedSelection[7]);
}

TEST(Matching, OnACapturedListingWithItsHeaderLines) {
    TestMachine m;
    m.enterFolder("WORK");
    m.makeHostFolder("WORK/UTIL");
    m.writeHostFile("WORK/GO.BAT", "ECHO GO\r\n");
    loadBuiltInTable(m.state);
    // The capture also stores its own scratch file TVX.TMP as a line, and no row of the built-in
    // table may offer it either.
    captureDirectory(m.state);
    matchCommands(m.state);
    // The header and summary lines are stored too; no row takes them for files.
    const std::vector<std::string> expected = {
        "A: " + std::string(12, ' '), "B: " + std::string(12, ' '),           "C: " + std::string(12, ' '),
        "Del Z-Z.Ans " + std::string(12, ' '), "Dir /p" + std::string(12, ' '), "..       <-{",
        "UTIL     }->",                "GO      .BAT"};
    EXPECT_EQ(labels(m.state), expected);
    EXPECT_EQ(m.state.menu.menuItems[8].commandTail, "GO ");
}

// A folder that a host link takes out of every mapped drive is not offered.
TEST(Matching, MoveOffersNoFolderOutsideTheDrives) {
    TestMachine m;
    // The folder is made beside the root and not in it, since the root is what the machine maps as
    // its drive. A link to it therefore leads off the drive.
    const std::filesystem::path outside = m.root().string() + "-outside";
    std::filesystem::create_directory(outside);
    // The destructor removes the folder even when a step below throws or an assertion leaves the
    // test early. It lies outside the machine's root, so the test has to clear it away itself.
    struct Cleanup {
        std::filesystem::path p;
        ~Cleanup() { std::filesystem::remove_all(p); }
    } cleanup{outside};
    m.makeHostFolder("UTIL");
    // OUT leads to the folder beside the root, UP to the parent of the root and IN to UTIL within
    // it. Just IN ends on the drive, so it is offered like an ordinary folder.
    std::filesystem::create_directory_symlink(outside, m.root() / "OUT");
    std::filesystem::create_directory_symlink("..", m.root() / "UP");
    std::filesystem::create_directory_symlink("UTIL", m.root() / "IN");
    ProgramState& s = m.state;
    setTable(s, {{"", "CD", "", "", "", "1"}});
    // The listing is written by hand here, so the links have to be recognised when matching and
    // not while the folder is being listed.
    setListing(s, {entry("IN", "", true), entry("OUT", "", true), entry("UP", "", true), entry("UTIL", "", true)});
    matchCommands(s);
    EXPECT_EQ(labels(s), (std::vector<std::string>{"IN       }->", "UTIL     }->"}));
    // The same from the folder's own listing, which says the folder holds
    // links (a folder without any has no entry looked at on its own).
    clearPerMenuTables(s);
    captureDirectory(s);
    EXPECT_TRUE(s.menu.folderHoldsLinks);
    matchCommands(s);
    EXPECT_EQ(labels(s), (std::vector<std::string>{"IN       }->", "UTIL     }->"}));
    // UTIL stays, so the folder is not empty at the next capture. The missing links are the one
    // difference, and folderHoldsLinks has to go back to false.
    for (const char* link : {"OUT", "UP", "IN"}) std::filesystem::remove(m.root() / link);
    // The tables of the menu are emptied before each new capture, so that nothing from the match
    // before can pass for a result of this one.
    clearPerMenuTables(s);
    captureDirectory(s);
    EXPECT_FALSE(s.menu.folderHoldsLinks);
}

// DOSBox-X can call two folders MUSIC, and a CD MUSIC then enters either:
// neither is offered, and the status line says so. DOSBox 0.74's duplicates
// (two PROGRA~2) resolve to the first as the program's own do, so they stay.
TEST(Matching, NamesDosboxXGivesTwoEntriesAreNotOffered) {
    const CommandRow cd{"", "CD", "", "", "", "1"};
    // Two entries clash when name and extension are both equal and a row could offer them: folder
    // MUSIC twice and GO.BAT twice. MUSIC.TXT and MUSIC.BAT are other names, so MUSIC.BAT is still
    // offered.
    const std::vector<std::string> listing = {entry("..", "", true),    entry("GAMES", "", true), entry("MUSIC", "", true),
                                              entry("MUSIC", "", true), entry("MUSIC", "TXT"),    entry("GO", "BAT"),
                                              entry("GO", "BAT"),       entry("RUN", "BAT"),      entry("MUSIC", "BAT")};
    struct Case {
        DosNameRules rules;
        std::vector<std::string> labels;
        std::string status;
    };
    // The status line names one of the doubled names and counts the others: GO.BAT is shown and
    // MUSIC is the one more. The result is the same with long file names on or off, because the
    // listing itself holds the equal names.
    const Case cases[] = {
        {{DosNamer::dosboxX, false},
         {"..       <-{", "GAMES    }->", "MUSIC   .BAT", "RUN     .BAT"},
         "-=[GO.BAT Is 2 Entries In DOSBox-X (And 1 More Name), Not Offered]=-"},
        {{DosNamer::dosboxX, true},
         {"..       <-{", "GAMES    }->", "MUSIC   .BAT", "RUN     .BAT"},
         "-=[GO.BAT Is 2 Entries In DOSBox-X (And 1 More Name), Not Offered]=-"},
        {{},
         {"..       <-{", "GAMES    }->", "MUSIC    }->", "MUSIC    }->", "GO      .BAT", "GO      .BAT", "MUSIC   .BAT",
          "RUN     .BAT"},
         "-=[Checking For Command Matches]=-"},
    };
    for (const auto& c : cases) {
        // The rules are put in force before the machine is made and stay until after it is gone,
        // as objects of a block are destroyed in reverse order.
        NameRulesForTest rules(c.rules);
        TestMachine m;
        ProgramState& s = m.state;
        setTable(s, {cd, use("3", "", "BAT")});
        setListing(s, listing);
        matchCommands(s);
        std::vector<std::string> got = labels(s);
        // Both lists are sorted because this test asks which names are offered, not in what order
        // they were found.
        std::sort(got.begin(), got.end());
        std::vector<std::string> expected = c.labels;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << (c.rules.namer == DosNamer::dosboxX ? "DOSBox-X" : "DOSBox");
        EXPECT_EQ(trimmed(m.rowText(25)), c.status);
    }
}

// Whether DOSBox-X without long file names calls "Music" and "MUSIC" MUSIC
// and MUSIC~1 or MUSIC twice depends on where the menu's own files come to
// lie in the folder: neither is offered, whatever the names were when the
// menu was made. With long file names it tells them apart.
TEST(Matching, CaseTwinsAreNotOfferedForDosboxXWithoutLongFileNames) {
    // twinsOffered tells whether folders and files that differ in case alone may appear. It is
    // false just for DOSBox-X without long file names.
    struct Case {
        DosNameRules rules;
        bool twinsOffered;
    };
    for (const Case& c : {Case{{DosNamer::dosboxX, false}, false}, Case{{DosNamer::dosboxX, true}, true},
                          Case{{DosNamer::dosbox, false}, true}}) {
        NameRulesForTest rules(c.rules);
        TestMachine m;
        // The names below differ in case alone, so the test needs a host file system that keeps
        // Music and MUSIC apart; otherwise each pair would be one folder.
        m.enterFolder("WORK");
        // Several pairs, so that in whatever order the host lists them some
        // pair gets two names (MUSIC, MUSIC~1) and not only one twice.
        for (const char* f : {"WORK/Music", "WORK/MUSIC", "WORK/GAMES", "WORK/music.d", "WORK/Tools", "WORK/TOOLS",
                              "WORK/Work", "WORK/WORK", "WORK/Demos", "WORK/DEMOS", "WORK/Art", "WORK/ART"})
            m.makeHostFolder(f);
        m.writeHostFile("WORK/Go.bat", "ECHO GO\r\n");
        m.writeHostFile("WORK/GO.BAT", "ECHO GO\r\n");
        m.writeHostFile("WORK/RUN.BAT", "ECHO RUN\r\n");
        loadBuiltInTable(m.state);
        captureDirectory(m.state);
        matchCommands(m.state);
        std::vector<std::string> got = labels(m.state);
        // Labels are counted by how they begin, so one count takes in MUSIC, MUSIC~1 and MUSIC.D
        // together.
        const auto offered = [&](const std::string& prefix) {
            return std::count_if(got.begin(), got.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
        };
        const char* what = c.rules.lfn ? "lfn" : c.rules.namer == DosNamer::dosboxX ? "DOSBox-X" : "DOSBox";
        // With twins offered the three are MUSIC, MUSIC~1 and MUSIC.D. Without them MUSIC.D is
        // left, since its extension makes it a different name.
        EXPECT_EQ(offered("MUSIC"), c.twinsOffered ? 3 : 1) << what;  // MUSIC.D is no twin
        EXPECT_EQ(offered("GO"), c.twinsOffered ? 2 : 0) << what;
        EXPECT_EQ(offered("GAMES"), 1) << what;
        EXPECT_EQ(offered("RUN"), 1) << what;
        for (const char* twin : {"TOOLS", "WORK", "DEMOS", "ART"}) EXPECT_EQ(offered(twin), c.twinsOffered ? 2 : 0) << what << twin;
        // Where twins are offered, exactly one of the pair must have got a numbered name. Where
        // they are not, the numbered one has to be withheld as well as the plain one.
        EXPECT_EQ(offered("MUSIC~"), c.twinsOffered ? 1 : 0) << what;
        // The status line reports withheld names, so there is nothing to look for when the twins
        // were offered.
        if (c.twinsOffered) continue;
        EXPECT_NE(trimmed(m.rowText(25)).find("In DOSBox-X"), std::string::npos) << trimmed(m.rowText(25));
    }
}

// A selection is made in the table's own item, over whatever the item held
// (a page's selection, a longer label): nothing of that may stay.
TEST(Matching, AddSelectionLeavesNothingOfWhatTheItemHeld) {
    // Every field is filled, and the label and tail are longer than those that the cases make. A
    // field that addSelection forgot to write, or text it overwrote only in part, would then show
    // in the comparison.
    const MenuItem held{"Page 3   }->" + std::string(40, 'x'), "Pkxarc -v -x -y", std::string(30, 't'), "Z-key",
                        "ARC", "4", 5, 3};
    const struct {
        CommandType kind;
        CommandRow row;
        std::string line;
    } cases[] = {
        {CommandType::menu, {"", "Dir", "/p", "", "", "0"}, ""},
        {CommandType::move, {"", "CD", "", "", "<DI", "1"}, entry("UTIL", "", true)},
        {CommandType::use1, {"", "", "", "", "BAT", "3"}, entry("GO", "BAT")},
        {CommandType::use2, {"", "Type", "", "", "   ", "4"}, entry("README", "")},
    };
    for (const auto& c : cases) {
        ProgramState s;
        s.commandTable[6] = c.row;
        // With three selections counted, slot 4 is the next to be used, which is why the old item
        // is put there.
        s.menu.selectionCount = 3;
        s.menu.menuItems[4] = held;
        addSelection(s, c.kind, 6, c.line);
        ASSERT_EQ(s.menu.selectionCount, 4);
        // addSelection also leaves a record at the end of matches. The item made in place has to
        // equal the one that selectionOf builds from that record, in all the fields that the
        // comparison covers.
        EXPECT_EQ(s.menu.menuItems[4], selectionOf(s, s.menu.matches.back())) << c.row.commandPart1;
        // A page number left here would make an ordinary command pass for a selection that opens a
        // page.
        EXPECT_EQ(s.menu.menuItems[4].showsPage, 0);
    }
}
