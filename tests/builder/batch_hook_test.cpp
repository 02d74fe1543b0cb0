#include <gtest/gtest.h>

#include <filesystem>

#include "builder/batch_hook.h"
#include "support/test_machine.h"

namespace {

const std::string hook = "IF EXIST Z-Z.BAT Z-Z\r\n";

std::string listingLine(const std::string& name, const std::string& ext, bool folder = false) {
    std::string line = name;
    line.resize(8, ' ');
    std::string e = ext;
    e.resize(3, ' ');
    return line + " " + e + (folder ? " <DIR>     12-22-26   9:05a" : "       123 12-22-26   9:05p");
}

// TVX.TMP as the interpreter writes it, with the given entry lines.
void writeListing(TestMachine& m, const std::vector<std::string>& entries) {
    std::string text = "\r\n Volume in drive C has no label\r\n Directory of  C:\\\r\n\r\n";
    for (const auto& e : entries) text += e + "\r\n";
    text += "        " + std::to_string(entries.size()) + " File(s)   1000000 bytes free\r\n";
    m.writeHostFile("TVX.TMP", text);
}

bool statusShown(const TestMachine& m, const std::string& text) {
    return m.rowText(25).find(text) != std::string::npos;
}

void makeReadOnly(TestMachine& m, const std::string& name) {
    std::filesystem::permissions(m.root() / name,
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
}

}  // namespace

TEST(BatchHook, AppendsTheCallOnceToBatchFilesThatLackIt) {
    TestMachine m;
    struct File {
        std::string name, before, after;
    };
    const File files[] = {
        {"AUTOEXEC.BAT", "ECHO HI\r\n", "ECHO HI\r\n\r\n" + hook},  // an empty line, then the call
        {"GO.BAT", "CD GAMES", "CD GAMES\r\n" + hook},              // the line end completes the last line
        {"HOOKED.BAT", "@echo off\r\nif exist z-z.bat z-z\r\n", "@echo off\r\nif exist z-z.bat z-z\r\n"},
        {"MENTION.BAT", "rem back to the Z-z menu", "rem back to the Z-z menu"},
        {"EMPTY.BAT", "", "\r\n" + hook},
        {"Z-Z.BAT", "@echo off\r\n", "@echo off\r\n"},            // the menu itself is not examined
        {"Z-ZED.BAT", "echo\r\n", "echo\r\n"},
        {"NOTES.TXT", "text\r\n", "text\r\n"},
        {"MARK.BAT", "ECHO A\r\n\x1a", "ECHO A\r\n\r\n" + hook + "\x1a"},  // DOS stops at the mark
        // A call behind the mark is never run, so it does not count.
        {"BEHIND.BAT", "ECHO B\r\n\x1a" + hook, "ECHO B\r\n\r\n" + hook + "\x1a" + hook},
    };
    for (const auto& f : files) m.writeHostFile(f.name, f.before);
    m.makeHostFolder("X.BAT");
    writeListing(m, {listingLine("AUTOEXEC", "BAT"), listingLine("BEHIND", "BAT"), listingLine("EMPTY", "BAT"), listingLine("GO", "BAT"),
                     listingLine("HOOKED", "BAT"), listingLine("MARK", "BAT"), listingLine("MENTION", "BAT"),
                     listingLine("NOTES", "TXT"), listingLine("TVX", "TMP"), listingLine("X", "BAT", true),
                     listingLine("Z-Z", "BAT"), listingLine("Z-ZED", "BAT")});

    for (int run = 1; run <= 2; ++run) {
        hookBatchFiles(m.state);
        for (const auto& f : files) EXPECT_EQ(m.readHostFile(f.name), f.after) << f.name << " run " << run;
    }
    EXPECT_TRUE(std::filesystem::is_directory(m.root() / "X.BAT"));
    EXPECT_EQ(m.io.console.beepCount(), 0);
    // The last batch file examined was MENTION.BAT.
    EXPECT_TRUE(statusShown(m, "-=[Checking .\\MENTION.BAT for Z-Z Command]=-")) << m.rowText(25);
}

TEST(BatchHook, ReadOnlyFileIsReportedAndTheRestStillHooked) {
    TestMachine m;
    m.writeHostFile("A.BAT", "ECHO A\r\n");
    m.writeHostFile("LOCKED.BAT", "ECHO L\r\n");
    m.writeHostFile("Z.BAT", "ECHO Z\r\n");
    makeReadOnly(m, "LOCKED.BAT");
    writeListing(m, {listingLine("A", "BAT"), listingLine("LOCKED", "BAT"), listingLine("Z", "BAT")});

    hookBatchFile(m.state, listingLine("LOCKED", "BAT"));
    EXPECT_TRUE(statusShown(m, "-=[.\\LOCKED.BAT File Write Protected, Z-Z Not Added]=-")) << m.rowText(25);
    EXPECT_EQ(m.io.console.beepCount(), 1);

    hookBatchFiles(m.state);
    EXPECT_EQ(m.readHostFile("LOCKED.BAT"), "ECHO L\r\n");
    EXPECT_EQ(m.readHostFile("A.BAT"), "ECHO A\r\n\r\n" + hook);
    EXPECT_EQ(m.readHostFile("Z.BAT"), "ECHO Z\r\n\r\n" + hook);
    EXPECT_EQ(m.io.console.beepCount(), 2);
}

TEST(BatchHook, PathIsTheTargetDirectory) {
    TestMachine m;
    m.writeHostFile("GAMES/START.BAT", "ECHO S\r\n");
    m.state.targetDir = "C:\\GAMES";
    hookBatchFile(m.state, listingLine("START", "BAT"));
    EXPECT_TRUE(statusShown(m, "-=[Checking C:\\GAMES\\START.BAT for Z-Z Command]=-")) << m.rowText(25);
    EXPECT_EQ(m.readHostFile("GAMES/START.BAT"), "ECHO S\r\n\r\n" + hook);
}
