#include <gtest/gtest.h>

#include <algorithm>

#include "builder/matching.h"
#include "builder/tree_sort.h"
#include "shell/program_state.h"
#include "workfiles/command_table.h"

namespace {

// A stored listing line: name, extension, then the start of the size or <DIR>
// field, cut to 20 characters as the capture stores it.
std::string entry(const std::string& name, const std::string& ext, bool folder = false) {
    std::string line = name;
    line.resize(8, ' ');
    std::string e = ext;
    e.resize(3, ' ');
    line += " " + e + (folder ? " <DIR>    " : "       123");
    return line.substr(0, 20);
}

void setListing(ProgramState& s, const std::vector<std::string>& lines) {
    std::copy(lines.begin(), lines.end(), s.dirEntries.begin());
    s.dirEntryCount = static_cast<int>(lines.size());
}

[[maybe_unused]] void setTable(ProgramState& s, const std::vector<CommandRow>& rows) {
    std::copy(rows.begin(), rows.end(), s.commandTable.begin() + 1);
    s.commandCount = static_cast<int>(std::count_if(rows.begin(), rows.end(), [](auto& r) { return !r.typeCode.empty(); }));
}

CommandRow use(const std::string& type, const std::string& fileName, const std::string& ext) {
    return {fileName, "", "", "", ext, type};
}

[[maybe_unused]] std::vector<std::string> labels(const ProgramState& s) {
    std::vector<std::string> out;
    for (int i = 1; i <= s.selectionCount; ++i) out.push_back(s.menuItems[i].label);
    return out;
}

}  // namespace

TEST(Matching, FindEntryProbesOnlyWhatTheSearchLandsOn) {
    // Listings in file-name order.
    const std::vector<std::string> passedBy = {entry("AAA", "BAT"), entry("AUTO", "COM"), entry("AUTOEXEC", "BAT"),
                                               entry("B", "BAT"),   entry("C", "BAT"),    entry("D", "BAT"),
                                               entry("E", "BAT")};
    const std::vector<std::string> landedOn = {entry("AAA", "BAT"), entry("AUTO", "COM"), entry("AUTOEXEC", "BAT"),
                                               entry("C", "BAT"), entry("D", "BAT")};
    struct Case {
        const std::vector<std::string>* listing;
        std::string fileName, ext;
        FindResult expected;
    };
    const Case cases[] = {
        {&passedBy, "AUTOEXEC", "BAT", {true, 2}},
        {&passedBy, "AUTO", "BAT", {false, 0}},  // a leading part, not probed
        {&landedOn, "AUTO", "BAT", {true, 2}},   // the same, probed first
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
        if (c.expected.found) {
            EXPECT_EQ(r.index, c.expected.index) << c.fileName << "." << c.ext;
        }
    }
}

TEST(Matching, FindEntryByExtension) {
    ProgramState s;
    // In extension order: no extension first, then by extension column.
    setListing(s, {entry("UTIL", "", true), entry("README", ""), entry("GO", "BAT"), entry("X", "EXE"),
                   entry("READ", "ME"), entry("Y", "MEM"), entry("Z", "ZIP")});
    // "ME" lands on MEM first; three blanks match a line without an extension.
    const std::pair<std::string, int> cases[] = {{"BAT", 2}, {"EXE", 3}, {"ZIP", 6}, {"ME", 5}, {"   ", 1}, {"COM", -1}};
    for (const auto& [ext, index] : cases) {
        FindResult r = findEntry(s, use("3", "", ext), MatchPass::extension);
        EXPECT_EQ(r.found, index >= 0) << ext;
        if (index >= 0) {
            EXPECT_EQ(r.index, index) << ext;
        }
    }
    ProgramState empty;
    empty.dirEntries[0] = entry("STALE", "BAT");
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
        s.selectionCount = 3;
        addSelection(s, c.kind, c.rowNumber, c.line);
        ASSERT_EQ(s.selectionCount, 4);
        const MenuItem& m = s.menuItems[4];
        SCOPED_TRACE(c.label);
        EXPECT_EQ(m.label, c.label);
        EXPECT_EQ(m.commandTail, c.tail);
        EXPECT_EQ(m.colourClass, c.colourClass);
        EXPECT_EQ(m.commandPart1, c.row.commandPart1);
        EXPECT_EQ(m.extraCommand, c.row.extraCommand);
        EXPECT_EQ(m.extension, c.row.extension);
        EXPECT_EQ(m.typeCode, c.row.typeCode);
        EXPECT_TRUE(s.rowProducedSelection[c.rowNumber]);
    }
}

TEST(Matching, AddSelectionStopsAtNinetyWithoutMarkingTheRow) {
    ProgramState s;
    s.commandTable[1] = {"", "A:", "", "", "", "0"};
    s.commandTable[2] = {"", "B:", "", "", "", "0"};
    for (int i = 0; i < 90; ++i) addSelection(s, CommandType::menu, 1, "");
    addSelection(s, CommandType::menu, 2, "");
    EXPECT_EQ(s.selectionCount, 90);
    EXPECT_FALSE(s.rowProducedSelection[2]);
    EXPECT_EQ(s.menuItems[91], MenuItem{});
}
