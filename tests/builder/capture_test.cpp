/*
 * Exercises the step that turns the text of a directory listing into stored lines and a menu
 * title. Most cases build the text by hand with entryLine, header and listingText, pass it to
 * storeListingLines and look at the dirEntries and menuTitle left in a ProgramState; the line
 * splitter, the line filter and the title rule are also checked alone. The last two tests run
 * captureDirectory on host files, so there the listing and the change made to batch files are
 * checked together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "builder/capture.h"
#include "builder/capture_listing.h"
#include "core/program_state.h"
#include "platform/dosfs/text_reader.h"
#include "support/test_machine.h"

namespace {

// An entry line as the interpreter writes it: name, extension, size or <DIR>, date, time.
std::string entryLine(const std::string& name, const std::string& ext, const std::string& sizeOrDir) {
    // Name and extension are padded or cut to 8 and 3 columns and the size is set to the right of
    // a 9-column field that starts at column 14. A stored entry keeps 20 characters, hence the
    // first 7 of that field: size 4711 gives five blanks and 47. The size text may have at most
    // nine characters, because 9 minus its length is unsigned.
    std::string line = name;
    line.resize(8, ' ');
    std::string e = ext;
    e.resize(3, ' ');
    std::string field = sizeOrDir == "<DIR>" ? "<DIR>    " : std::string(9 - sizeOrDir.size(), ' ') + sizeOrDir;
    return line + " " + e + " " + field + " 12-22-26   9:05a";
}

// The directory line stands third because the title is taken from the third line of the listing.
// The two empty lines do not pass the filter, so a header adds two stored lines.
std::vector<std::string> header(const std::string& directoryLine) {
    return {"", " Volume in drive C has no label", directoryLine, ""};
}

// The text of a listing of these lines, each ended with CR LF as the
// interpreter ends them.
std::string listingText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::vector<std::string> stored(const ProgramState& s) {
    return {s.menu.dirEntries.begin(), s.menu.dirEntries.begin() + s.menu.dirEntryCount};
}

}  // namespace

// The listing is read in place as TextReader reads the file: the same
// lines for every kind of line end, a last line without one and a Ctrl-Z.
TEST(Capture, ListingLinesAreTheLinesTextReaderReads) {
    // The samples mix CR LF, LF CR, lone CR, lone LF and a Ctrl-Z before, inside and behind text.
    // The expected lines come from TextReader itself, so the test ties the two readers together
    // without writing down how each odd sample is split.
    const std::string texts[] = {
        "", "a", "a\r\n", "a\r\nb", "a\r\n\r\n", "a\n\rb", "\r\r\n\n", "a\rb\nc\r\n", "\r", "\n\n",
        "x\x1ay\r\n", "\x1a", "ab\r\n\x1a\r\n", " Volume\r\n Directory of  C:\\\r\n\r\nA        BAT       1\r\n",
    };
    for (const std::string& text : texts) {
        std::vector<std::string> expected;
        TextReader reader(text, "TVX.TMP");
        while (!reader.atEnd()) expected.push_back(reader.readLine());
        std::vector<std::string> read;
        ListingLines lines(text);
        // Each view is copied into a string of its own at once, so the comparison does not depend
        // on what the next call does to it.
        for (std::string_view line; lines.next(line);) read.emplace_back(line);
        EXPECT_EQ(read, expected) << ::testing::PrintToString(text);
    }
}

TEST(Capture, FilterTable) {
    // A leading part of a dropped name does not drop a line: Z-K.COM stays although Z-KEY.COM
    // goes. One blank alone is dropped, but text behind a blank saves the line, which is what
    // keeps the header and summary lines.
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {" ", false},
        {"\t", false},                       // below the blank
        {" x", true},                        // a blank followed by anything
        {"\xE9TUDE   TXT", true},            // bytes compare unsigned
        {".            <DIR>  ", false},     // the directory itself
        {"..           <DIR>  ", true},      // its parent
        {"Z-KEY    COM       1", false},
        {"Z-Z      BAT       1", false},
        {"Z-ZTOP   EXE       1", false},
        {"Z-K      COM       1", true},
        {"TVX      TMP       0", true},
    };
    for (const auto& [line, kept] : cases) EXPECT_EQ(keepListingLine(line), kept) << '"' << line << '"';
}

TEST(Capture, KeepsListingOrderCutsToTwentyAndTakesTitle) {
    ProgramState s;
    std::vector<std::string> lines = header(" Directory of  C:\\WORK\\A-LONGER-NAME");
    for (const auto& l : std::vector<std::string>{
             entryLine(".", "", "<DIR>"), entryLine("..", "", "<DIR>"), entryLine("GAMES", "", "<DIR>"),
             entryLine("UTIL", "", "<DIR>"), entryLine("AUTOEXEC", "BAT", "123"), entryLine("README", "DOC", "4711"),
             entryLine("TVX", "TMP", "0"), entryLine("X", "EXE", "10"), entryLine("Z-KEY", "COM", "10"),
             entryLine("Z-ZTOP", "EXE", "99"), entryLine("Z-Z", "BAT", "800")})
        lines.push_back(l);
    lines.push_back("        8 File(s)  123456789 bytes free");
    s.menu.selectionCount = 7;
    storeListingLines(s, listingText(lines));

    // Eleven entries go in and seven come out: the single dot, Z-KEY, Z-ZTOP and Z-Z are filtered.
    // Entries and the summary are cut after 20 characters, so size 123 shows one digit, 4711 shows
    // two and 0 and 10 show none.
    const std::vector<std::string> expected = {
        " Volume in drive C has no label",         // header lines are stored whole
        " Directory of  C:\\WORK\\A-LONGER-NAME",
        "..           <DIR>  ",
        "GAMES        <DIR>  ",
        "UTIL         <DIR>  ",
        "AUTOEXEC BAT       1",
        "README   DOC      47",
        "TVX      TMP        ",
        "X        EXE        ",
        "        8 File(s)  1",
    };
    EXPECT_EQ(stored(s), expected);
    EXPECT_EQ(s.menuTitle, " -=[C:\\WORK\\A-LONGER-NAME]=- ");
}

TEST(Capture, TitleFromTheThirdLine) {
    // The path starts behind the first pair of blanks and at most 70 characters of it are taken,
    // so 75 letters lose their last five. An empty line gives an empty path between the brackets.
    const std::pair<std::string, std::string> cases[] = {
        {" Directory of  C:\\UTIL", " -=[C:\\UTIL]=- "},
        {" Directory of  C:\\", " -=[C:\\]=- "},
        {"XC:\\PLAIN", " -=[C:\\PLAIN]=- "},         // no double blank: from the second character
        {"A  B  C", " -=[B  C]=- "},                 // the first pair decides
        {"", " -=[]=- "},
        {"  " + std::string(75, 'p'), " -=[" + std::string(70, 'p') + "]=- "},
    };
    for (const auto& [line, title] : cases) EXPECT_EQ(titleFromDirectoryLine(line), title) << line;
}

TEST(Capture, KeepsEveryLineOfABigListing) {
    ProgramState s;
    s.menu.dirEntries[201] = "stale";
    std::vector<std::string> lines = header(" Directory of  C:\\BIG");
    for (int i = 0; i < 300; ++i) lines.push_back(entryLine("F" + std::to_string(1000 + i), "TXT", "1"));
    lines.push_back(entryLine("SUB", "", "<DIR>"));
    storeListingLines(s, listingText(lines));
    // Two header lines, files F1000 to F1299, then SUB.
    ASSERT_EQ(s.menu.dirEntryCount, 303);
    // Index 201 is two header lines plus 199 files, which is F1199. The stale text put there
    // beforehand must have been overwritten.
    EXPECT_EQ(s.menu.dirEntries[201].substr(0, 12), "F1199    TXT");
    EXPECT_EQ(s.menu.dirEntries[302].substr(0, 12), "SUB         ");
    // The slot after the last line is free for the sort.
    ASSERT_GE(s.menu.dirEntries.size(), 304u);
    EXPECT_EQ(s.menu.dirEntries[303], "");
    EXPECT_EQ(s.menuTitle, " -=[C:\\BIG]=- ");

    // A small listing afterwards leaves nothing of the big one behind.
    storeListingLines(s, listingText(header(" Directory of  C:\\SMALL")));
    EXPECT_EQ(s.menu.dirEntryCount, 2);
    // The loop runs over the whole table and not just up to dirEntryCount, since the count alone
    // would hide a leftover line.
    for (std::size_t i = 2; i < s.menu.dirEntries.size(); ++i) EXPECT_EQ(s.menu.dirEntries[i], "") << i;
}

TEST(Capture, ParentDirName) {
    const std::string label = "..       <-{";
    const std::pair<std::string, std::string> cases[] = {
        {" -=[C:\\UTIL]=- ", "C:\\      <-{"},
        {" -=[C:\\UTIL\\GAMES]=- ", "UTIL     <-{"},
        {" -=[C:\\A\\B\\C]=- ", "B        <-{"},
        {" -=[D:\\TOOLS\\ARC\\OLD\\X]=- ", "OLD      <-{"},
        // Not a directory line: nothing to name, the label is left as it is.
        {" -=[Volume in drive C]=- ", label},
        {"", label},
    };
    for (const auto& [title, shown] : cases) {
        ProgramState s;
        s.menuTitle = title;
        EXPECT_EQ(parentDirName(s, label), shown) << title;
    }
}

TEST(Capture, ListsTheTargetThroughTheInterpreterAndHooksItsBatchFiles) {
    TestMachine m;
    m.enterFolder("WORK");
    for (const char* folder : {"WORK/GAMES", "WORK/UTIL"}) m.makeHostFolder(folder);
    for (const char* file : {"WORK/README.DOC", "WORK/X.EXE", "WORK/Z-ZTOP.EXE", "WORK/Z-KEY.COM", "WORK/Z-Z.BAT"})
        m.writeHostFile(file, "x");
    m.writeHostFile("WORK/AUTOEXEC.BAT", "ECHO\r\n");
    // A count other than zero, so that the check for 0 below proves that the capture resets it.
    m.state.menu.selectionCount = 5;
    captureDirectory(m.state);

    std::vector<std::string> names;
    for (const auto& line : stored(m.state)) names.push_back(line.substr(0, 12));
    // TVX.TMP is in the list although the test never wrote it: the capture's scratch file lies in
    // the folder while the folder is being listed.
    const std::vector<std::string> expected = {" Volume in d", " Directory o", "..          ", "AUTOEXEC BAT",
                                               "GAMES       ", "README   DOC", "TVX      TMP", "UTIL        ",
                                               "X        EXE"};
    // This stops the test on a wrong count, because back and pop_back below need at least one
    // line.
    ASSERT_EQ(names.size(), expected.size() + 1);
    // The summary line follows the entries.
    EXPECT_EQ(names.back().substr(0, 7), std::string(7, ' '));
    names.pop_back();
    EXPECT_EQ(names, expected);
    EXPECT_EQ(m.state.menu.dirEntries[1], " Directory of  C:\\WORK");
    EXPECT_EQ(m.state.menu.dirEntries[4], "GAMES        <DIR>  ");
    EXPECT_EQ(m.state.menuTitle, " -=[C:\\WORK]=- ");
    EXPECT_EQ(m.state.menu.selectionCount, 0);
    // The hook goes behind the file's own text, with a line end before it, and the old contents
    // stay as they were. Z-Z.BAT, checked next, gets no hook, or it would call itself.
    EXPECT_EQ(m.readHostFile("WORK/AUTOEXEC.BAT"), "ECHO\r\n\r\nIF EXIST Z-Z.BAT Z-Z\r\n");
    EXPECT_EQ(m.readHostFile("WORK/Z-Z.BAT"), "x");
}

TEST(Capture, AReadOnlyBatchFileIsReportedAndTheListingStillRead) {
    TestMachine m;
    m.writeHostFile("GO.BAT", "ECHO GO\r\n");
    // Write permission is taken from owner, group and others, which makes the file read-only for
    // the capture.
    std::filesystem::permissions(m.root() / "GO.BAT",
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    captureDirectory(m.state);
    EXPECT_EQ(m.io.console.beepCount(), 1);
    EXPECT_NE(m.rowText(25).find("-=[.\\GO.BAT File Write Protected, Z-Z Not Added]=-"), std::string::npos);
    // A refused hook must leave the file exactly as it was, not half written.
    EXPECT_EQ(m.readHostFile("GO.BAT"), "ECHO GO\r\n");
    std::vector<std::string> names;
    for (const auto& line : stored(m.state)) names.push_back(line.substr(0, 12));
    EXPECT_NE(std::find(names.begin(), names.end(), "GO       BAT"), names.end());
}
