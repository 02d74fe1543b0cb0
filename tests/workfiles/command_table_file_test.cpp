/*
 * Checks how the command table travels between TVX.CNF and memory, comparing the exact bytes on
 * disk with the rows and count held in the machine's state. A load first looks at the file: a
 * missing or very short one is replaced by the built-in list, which is then read back, while a
 * longer one is read and left untouched. A load that throws leaves the table marked as not loaded.
 * Saving goes the other way, sorting the rows and padding with blank ones to a fixed 240, so a
 * save, a load and another save give identical bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dosfs/dos_error.h"
#include "support/test_machine.h"
#include "workfiles/command_table.h"

namespace {

// TVX.CNF as created from the built-in list, written out by hand: 21 rows of
// six lines (fileName, commandPart1, commandPart2, extraCommand, extension,
// typeCode) in the order of their places, the blank row last.
const std::string defaultConfig =
    "\r\n" "A:\r\n" "\r\n" "\r\n" "\r\n" "0\r\n"
    "\r\n" "B:\r\n" "\r\n" "\r\n" "\r\n" "0\r\n"
    "\r\n" "C:\r\n" "\r\n" "\r\n" "\r\n" "0\r\n"
    "\r\n" "Del Z-Z.Ans\r\n" "\r\n" "\r\n" "\r\n" "0\r\n"
    "\r\n" "Dir\r\n" "/p\r\n" "Z-key\r\n" "\r\n" "0\r\n"
    "\r\n" "CD\r\n" "\r\n" "\r\n" "<DI\r\n" "1\r\n"
    "\r\n" "Basic\r\n" "\r\n" "\r\n" "BAS\r\n" "3\r\n"
    "\r\n" "\r\n" "\r\n" "\r\n" "BAT\r\n" "3\r\n"
    "\r\n" "\r\n" "\r\n" "\r\n" "COM\r\n" "3\r\n"
    "\r\n" "\r\n" "\r\n" "\r\n" "EXE\r\n" "3\r\n"
    "\r\n" "Type\r\n" "\r\n" "Z-key\r\n" "ANS\r\n" "4\r\n"
    "\r\n" "Pkxarc -v\r\n" "\r\n" "Z-key\r\n" "ARC\r\n" "4\r\n"
    "\r\n" "Type\r\n" "| more\r\n" "Z-key\r\n" "DOC\r\n" "4\r\n"
    "\r\n" "Ice l\r\n" "\r\n" "Z-key\r\n" "ICE\r\n" "4\r\n"
    "\r\n" "Type\r\n" "| More\r\n" "Z-key\r\n" "LOG\r\n" "4\r\n"
    "\r\n" "Lharc l\r\n" "\r\n" "Z-key\r\n" "LZH\r\n" "4\r\n"
    "\r\n" "Type\r\n" "| more\r\n" "Z-key\r\n" "ME\r\n" "4\r\n"
    "\r\n" "Type\r\n" "| more\r\n" "Z-key\r\n" "PAD\r\n" "4\r\n"
    "\r\n" "Type\r\n" "| more\r\n" "Z-key\r\n" "TXT\r\n" "4\r\n"
    "\r\n" "Pkunzip -v\r\n" "\r\n" "Z-key\r\n" "ZIP\r\n" "4\r\n"
    "\r\n" "\r\n" "\r\n" "\r\n" "\r\n" "\r\n";

// Six empty lines, one for each field, make 12 bytes.
const std::string blankRow = "\r\n\r\n\r\n\r\n\r\n\r\n";

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// With the root as homeDir, TVX.CNF lands where config() looks for it. A test that sets another
// homeDir has to read the file by its own path, as the first test does.
struct ConfigMachine : TestMachine {
    ConfigMachine() { state.homeDir = "\\"; }
    std::string config() const { return readHostFile("TVX.CNF"); }
    std::string status() const { return trimmed(rowText(25)); }
};

}  // namespace

TEST(CommandTableFile, NoFileWritesTheDefaultsAndReadsThemBack) {
    ConfigMachine m;
    m.makeHostFolder("UTIL");
    m.state.homeDir = "C:\\UTIL\\";
    loadCommandTable(m.state);
    EXPECT_EQ(m.readHostFile("UTIL/TVX.CNF"), defaultConfig);
    // The message still says Saving after the defaults were read back, so the second half of the
    // load does not announce itself.
    EXPECT_EQ(m.status(), "-=[Saving C:\\UTIL\\TVX.CNF]=-");
    // Of the 21 rows in the new file the last is blank, and blank rows are not counted.
    EXPECT_EQ(m.state.commandCount, 20);
    EXPECT_TRUE(m.state.commandTableLoaded);
    // Rows are numbered from 1, so row 17 below is the seventeenth group of six lines in
    // defaultConfig, the one for ME.
    EXPECT_EQ(m.state.commandTable[1], (CommandRow{"", "A:", "", "", "", "0"}));
    EXPECT_EQ(m.state.commandTable[17], (CommandRow{"", "Type", "| more", "Z-key", "ME", "4"}));
    // Row 21 is the blank row from the file. Row 241 lies one past the 240 that a file can fill,
    // and must stay blank as well.
    for (int i = 21; i <= 241; ++i) EXPECT_EQ(m.state.commandTable[i], CommandRow{}) << "row " << i;
}

TEST(CommandTableFile, RowsLeftInMemoryDoNotMixWithTheDefaults) {
    ConfigMachine m;
    // All 240 rows are filled with leftovers that are not blank, so one that survived would show
    // up in the written file or raise the count above 20.
    for (int i = 1; i <= 240; ++i) m.state.commandTable[i] = {"OLD", "Old", "", "", "AAA", "0"};
    loadCommandTable(m.state);
    EXPECT_EQ(m.config(), defaultConfig);
    EXPECT_EQ(m.state.commandCount, 20);
}

TEST(CommandTableFile, AFileOfTenBytesOrMoreIsReadAsItIs) {
    ConfigMachine m;
    // Two rows, not in key order, the second blank: read, never rewritten.
    const std::string file = "GAME\r\nPlay\r\n\r\n\r\nEXE\r\n3\r\n" + blankRow;
    m.writeHostFile("TVX.CNF", file);
    loadCommandTable(m.state);
    EXPECT_EQ(m.config(), file);
    // The path is homeDir with the file name put straight after it, so homeDir has to end in a
    // backslash.
    EXPECT_EQ(m.status(), "-=[Loading \\TVX.CNF]=-");
    EXPECT_EQ(m.state.commandCount, 1);
    EXPECT_EQ(m.state.commandTable[1], (CommandRow{"GAME", "Play", "", "", "EXE", "3"}));
    EXPECT_EQ(m.state.commandTable[2], CommandRow{});
}

TEST(CommandTableFile, LoneLineFeedsEndLinesToo) {
    ConfigMachine crlf;
    crlf.writeHostFile("TVX.CNF", defaultConfig);
    loadCommandTable(crlf.state);
    std::string lfOnly;
    for (char c : defaultConfig)
        if (c != '\r') lfOnly += c;
    ConfigMachine lf;
    lf.writeHostFile("TVX.CNF", lfOnly);
    loadCommandTable(lf.state);
    EXPECT_EQ(lf.state.commandTable, crlf.state.commandTable);
    EXPECT_EQ(lf.state.commandCount, 20);

    ConfigMachine m;
    // Line endings are mixed within one file. The lone CR LF after the 3 is the empty fileName of
    // the second row, and the three bare line feeds after CD are its commandPart2, extraCommand
    // and extension. The blanks in " -x " and "EX " must survive, as fields are not trimmed.
    m.writeHostFile("TVX.CNF", "GAME\nPlay\n -x \nZ-key\nEX \n3\n\r\nCD\r\n\n\n\n1\n");
    loadCommandTable(m.state);
    EXPECT_EQ(m.state.commandCount, 2);
    EXPECT_EQ(m.state.commandTable[1], (CommandRow{"GAME", "Play", " -x ", "Z-key", "EX ", "3"}));
    EXPECT_EQ(m.state.commandTable[2], (CommandRow{"", "CD", "", "", "", "1"}));
}

// Nine bytes is the longest file that is still replaced; the first file of the next test has
// exactly ten and is read.
TEST(CommandTableFile, ANineByteFileIsReplacedByTheDefaults) {
    ConfigMachine m;
    m.writeHostFile("TVX.CNF", "123456789");
    loadCommandTable(m.state);
    EXPECT_EQ(m.config(), defaultConfig);
    EXPECT_EQ(m.state.commandCount, 20);
}

TEST(CommandTableFile, AFileEndingInsideARowIsAnErrorAndStaysAsItWas) {
    // The first text is 2 + 4 + 2 + 2 = 10 bytes, just long enough to be read, and runs out after
    // four of six lines. The second holds one whole row and breaks off in the next.
    for (const std::string& file : {std::string("\r\nA:\r\n\r\n\r\n"), std::string("\r\nA:\r\n\r\n\r\n\r\n0\r\n\r\nB:\r\n")}) {
        ConfigMachine m;
        m.writeHostFile("TVX.CNF", file);
        try {
            loadCommandTable(m.state);
            FAIL() << "no error for a file of " << file.size() << " bytes";
        } catch (const DosError& e) {
            EXPECT_EQ(e.message, dosmsg::inputPastEnd);
        }
        EXPECT_EQ(m.config(), file);
        EXPECT_FALSE(m.state.commandTableLoaded);
        // The count stays 0 even for the second text, whose first row was complete: a failed load
        // does not report part of a table.
        EXPECT_EQ(m.state.commandCount, 0);
    }
}

TEST(CommandTableFile, OnlyTheFirst240RowsAreRead) {
    ConfigMachine m;
    std::string file;
    for (int i = 1; i <= 300; ++i) file += "F" + std::to_string(i) + "\r\nRun\r\n\r\n\r\nEXE\r\n3\r\n";
    m.writeHostFile("TVX.CNF", file);
    loadCommandTable(m.state);
    EXPECT_EQ(m.state.commandCount, 240);
    EXPECT_EQ(m.state.commandTable[240].fileName, "F240");
    EXPECT_EQ(m.state.commandTable[241], CommandRow{});
    // Loading leaves rows 241 to 300 in the file, though they never reach memory.
    EXPECT_EQ(m.config(), file);
}

TEST(CommandTableFile, BlankRowsBetweenCommandsAreCountedOutAndSavedLast) {
    ConfigMachine m;
    m.writeHostFile("TVX.CNF", "\r\nZ:\r\n\r\n\r\n\r\n0\r\n" + blankRow + "\r\nCD\r\n\r\n\r\n\r\n1\r\n" + blankRow +
                                   "\r\nA:\r\n\r\n\r\n\r\n0\r\n");
    loadCommandTable(m.state);
    // Five rows are read and the two blank ones are not counted. Saving then puts the type code
    // first and the command next: A: and Z: with code 0, CD with code 1, and 240 - 3 = 237 blank
    // rows.
    EXPECT_EQ(m.state.commandCount, 3);
    saveCommandTable(m.state);
    EXPECT_EQ(m.config(), "\r\nA:\r\n\r\n\r\n\r\n0\r\n"
                          "\r\nZ:\r\n\r\n\r\n\r\n0\r\n"
                          "\r\nCD\r\n\r\n\r\n\r\n1\r\n" +
                              repeated(blankRow, 237));
}

TEST(CommandTableFile, SaveWritesAll240RowsInKeyOrder) {
    ConfigMachine m;
    loadCommandTable(m.state);
    // An edit: a new SWAP row after the defaults, one erased row.
    m.state.commandTable[21] = {"SETUP", "Install", "", "", "BAT", "2"};
    // Clearing a row is how a command is erased. The save closes the gap, because blank rows sort
    // to the end.
    m.state.commandTable[2] = {};
    saveCommandTable(m.state);
    std::string want = defaultConfig;
    const std::string rowB = "\r\nB:\r\n\r\n\r\n\r\n0\r\n";
    // The match begins at the empty fileName line before B:, so exactly one whole row is cut out.
    // The search for Basic below likewise lands on a row boundary.
    want.erase(want.find(rowB), rowB.size());
    const std::string swap = "SETUP\r\nInstall\r\n\r\n\r\nBAT\r\n2\r\n";
    want.insert(want.find("\r\nBasic\r\n"), swap);  // after MOVE, before USE1
    // One row went and one came, so 20 commands remain. The single blank row at the end is
    // exchanged for 220 to reach 240.
    want = want.substr(0, want.size() - blankRow.size()) + repeated(blankRow, 240 - 20);
    EXPECT_EQ(m.config(), want);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m.root()), {}), 1);

    // Read back, the table is the same and the next save writes the same bytes.
    CommandTable saved = m.state.commandTable;
    loadCommandTable(m.state);
    EXPECT_EQ(m.state.commandTable, saved);
    EXPECT_EQ(m.state.commandCount, 20);
    saveCommandTable(m.state);
    EXPECT_EQ(m.config(), want);
}

TEST(CommandTableFile, AReadOnlyFileIsPermissionDeniedAndNothingChanges) {
    ConfigMachine m;
    // Five bytes is short enough for the defaults to be written, so this load needs write access
    // and has to fail without it.
    m.writeHostFile("TVX.CNF", "12345");
    std::filesystem::permissions(m.root() / "TVX.CNF", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    const std::string statusBefore = m.rowText(25);
    try {
        loadCommandTable(m.state);
        FAIL() << "a read-only TVX.CNF was opened for appending";
    } catch (const DosError& e) {
        EXPECT_EQ(e.message, dosmsg::permissionDenied);
    }
    EXPECT_EQ(m.config(), "12345");
    // The error must come before the Saving message is put on the screen.
    EXPECT_EQ(m.rowText(25), statusBefore);
    EXPECT_FALSE(m.state.commandTableLoaded);
}

TEST(CommandTableFile, AnEndOfFileMarkEndsTheTable) {
    // As COPY CON and DOS editors leave it: the rows, then Ctrl-Z (byte 26).
    const std::string rows = "GAME\r\nPlay\r\n\r\n\r\nEXE\r\n3\r\n" + blankRow;
    // Reading past the mark would start another row, and neither ending has the six lines for one,
    // so the load would fail with inputPastEnd instead of returning one command.
    for (const std::string& file : {rows + "\x1a", rows + "\x1a" "junk after the mark\r\n"}) {
        ConfigMachine m;
        m.writeHostFile("TVX.CNF", file);
        loadCommandTable(m.state);
        EXPECT_EQ(m.state.commandCount, 1);
        EXPECT_EQ(m.state.commandTable[1], (CommandRow{"GAME", "Play", "", "", "EXE", "3"}));
        EXPECT_EQ(m.config(), file) << "read, never rewritten";
    }
}
