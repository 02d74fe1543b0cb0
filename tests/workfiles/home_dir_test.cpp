/*
 * Checks how the program finds its home folder and current drive, and where it puts its small key
 * reader, Z-KEY.COM. The PATH is searched from left to right for a usable TVX.EXE, with the root
 * as the fallback, and the drive letter is taken from a scratch listing in the current directory.
 * A home folder and a drive letter together decide where the key reader goes. Each test builds its
 * own folders on a TestMachine and then inspects the files left there, since several of these
 * calls also create or delete files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "builder/capture.h"
#include "platform/dosfs/dos_error.h"
#include "support/full_disk.h"
#include "support/test_machine.h"
#include "workfiles/home_dir.h"

namespace {

// The content does not matter but the length does: a TVX.EXE of zero bytes is passed over and
// deleted.
const std::string program = "MZ program";

std::string homeDirFor(TestMachine& m, const std::string& dosPath) {
    m.io.dosPath = dosPath;
    return findHomeDir(m.state);
}

}  // namespace

// The answer is the PATH entry as written, with a backslash added if it lacks one. Its case
// matters later, since keyReaderPath compares the drive letter byte for byte. Entries that cannot
// be searched are skipped without an error.
TEST(FindHomeDir, TheFirstPathEntryHoldingTheProgram) {
    TestMachine m;
    m.makeHostFolder("DOS");
    m.writeHostFile("UTIL/TVX.EXE", program);
    m.writeHostFile("GAMES/TVX.EXE", program);
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\DOS;C:\\UTIL", "C:\\UTIL\\"},
        {"C:\\UTIL\\", "C:\\UTIL\\"},             // its backslash is not doubled
        {"C:\\DOS;C:\\GAMES;C:\\UTIL", "C:\\GAMES\\"},
        {"c:\\util", "c:\\util\\"},               // used as written, case and all
        {"UTIL", "UTIL\\"},                       // a relative entry
        {"", "\\"},                               // no PATH
        {"C:\\DOS", "\\"},
        {"Q:\\TOOLS;C:\\NOWHERE;C:\\UTIL", "C:\\UTIL\\"},  // unmapped drive, missing folder
        {"C:\\UTIL\\TVX.EXE;C:\\UTIL", "C:\\UTIL\\"},      // a file named as a folder
    };
    for (const auto& [dosPath, home] : cases) EXPECT_EQ(homeDirFor(m, dosPath), home) << "PATH " << dosPath;
}

TEST(FindHomeDir, TheCurrentDirectoryIsNotSearched) {
    TestMachine m;
    m.writeHostFile("WORK/TVX.EXE", program);
    m.enterFolder("WORK");
    EXPECT_EQ(homeDirFor(m, "C:\\DOS"), "\\");
    EXPECT_EQ(homeDirFor(m, ".;C:\\DOS"), ".\\");  // unless the PATH names it
}

TEST(FindHomeDir, AnEmptyEntryTestsTheRoot) {
    TestMachine m;
    m.writeHostFile("TVX.EXE", program);
    m.writeHostFile("UTIL/TVX.EXE", program);
    // The empty middle entry plus a backslash gives \TVX.EXE, which is found before UTIL is
    // reached. Without a program in the root the search would go on to UTIL.
    EXPECT_EQ(homeDirFor(m, "C:\\DOS;;C:\\UTIL"), "\\");
}

TEST(FindHomeDir, AZeroLengthProgramDoesNotCountAndIsDeleted) {
    TestMachine m;
    m.writeHostFile("DOS/TVX.EXE", "");
    m.writeHostFile("UTIL/TVX.EXE", program);
    m.writeHostFile("TVX.EXE", "");
    // DOS comes first, so its empty program is deleted on the way and the search carries on to
    // UTIL.
    EXPECT_EQ(homeDirFor(m, "C:\\DOS;C:\\UTIL"), "C:\\UTIL\\");
    EXPECT_FALSE(m.hostFileExists("DOS/TVX.EXE"));
    EXPECT_TRUE(m.hostFileExists("TVX.EXE"));  // not on the PATH: untouched
    EXPECT_EQ(m.readHostFile("UTIL/TVX.EXE"), program);

    m.writeHostFile("DOS/TVX.EXE", "");
    // Now no entry is left that holds a program, so the root is returned as the fallback, without
    // a look at the empty TVX.EXE lying there.
    EXPECT_EQ(homeDirFor(m, "C:\\DOS"), "\\");
    EXPECT_FALSE(m.hostFileExists("DOS/TVX.EXE"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m.root() / "DOS"), {}), 0);
}

TEST(ReadCurrentDrive, TheLetterFromVolAndTheScratchFileDeleted) {
    TestMachine m;
    m.enterFolder("GAMES");
    // With false the scratch file is gone again on return, and listingKept stays false so that no
    // later step expects one.
    EXPECT_EQ(readCurrentDrive(m.state, false), 'C');
    EXPECT_FALSE(m.hostFileExists("GAMES/TVX.TMP"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m.root() / "GAMES"), {}), 0);
    EXPECT_FALSE(m.state.listingKept);
}

// Kept for the listing that follows, the scratch file is the run's one: it
// goes with the next removal of a kept listing.
TEST(ReadCurrentDrive, AKeptScratchFileGoesWithTheKeptListing) {
    TestMachine m;
    m.enterFolder("GAMES");
    EXPECT_EQ(readCurrentDrive(m.state, true), 'C');
    // The drive letter comes from this text. The file lies in the current directory, GAMES, not in
    // the root.
    EXPECT_EQ(m.readHostFile("GAMES/TVX.TMP"), "\r\n Volume in drive C has no label\r\n");
    EXPECT_TRUE(m.state.listingKept);
    removeKeptListing(m.state);
    EXPECT_FALSE(m.hostFileExists("GAMES/TVX.TMP"));
    EXPECT_FALSE(m.state.listingKept);
}

TEST(WriteKeyReader, TenBytesWhereThePlacementRulesSay) {
    // The length is given because the sixth byte is zero; without it the string would end after
    // five bytes.
    const std::string bytes("\xB4\x08\xCD\x21\x2C\x00\xB4\x4C\xCD\x21", 10);
    {
        TestMachine m;  // fixed disk, HomeDir the root
        // Being in GAMES keeps the current directory apart from the root, so the test can tell
        // which of the two was chosen.
        m.enterFolder("GAMES");
        writeKeyReader(m.state, "\\", 'C');
        EXPECT_EQ(m.readHostFile("Z-KEY.COM"), bytes);
        EXPECT_FALSE(m.hostFileExists("GAMES/Z-KEY.COM"));
    }
    {
        TestMachine m;  // fixed disk, HomeDir on another drive
        auto d = m.mapDrive('D');
        std::filesystem::create_directories(d / "X");
        writeKeyReader(m.state, "D:\\X\\", 'C');
        EXPECT_TRUE(std::filesystem::exists(d / "X" / "Z-KEY.COM"));
        EXPECT_EQ(std::filesystem::file_size(d / "X" / "Z-KEY.COM"), 10u);
    }
    {
        TestMachine m;  // diskette off HomeDir: the current directory
        m.makeHostFolder("UTIL");
        m.enterFolder("MENUS");
        // Drive A is not the drive of C:\UTIL\, so homeDir is ignored and the file goes to the
        // current directory, MENUS.
        writeKeyReader(m.state, "C:\\UTIL\\", 'A');
        EXPECT_EQ(m.readHostFile("MENUS/Z-KEY.COM"), bytes);
        EXPECT_FALSE(m.hostFileExists("UTIL/Z-KEY.COM"));
    }
    {
        TestMachine m;  // diskette that holds HomeDir
        auto a = m.mapDrive('A');
        std::filesystem::create_directories(a / "BIN");
        writeKeyReader(m.state, "A:\\BIN\\", 'A');
        EXPECT_EQ(std::filesystem::file_size(a / "BIN" / "Z-KEY.COM"), 10u);
        EXPECT_FALSE(m.hostFileExists("Z-KEY.COM"));
    }
}

TEST(WriteKeyReader, AnExistingLongerFileKeepsItsTail) {
    TestMachine m;
    m.writeHostFile("Z-KEY.COM", "abcdefghij0123456789");
    writeKeyReader(m.state, "\\", 'C');
    // The ten bytes are written over the start of the file without cutting it, so 20 bytes stay
    // 20.
    EXPECT_EQ(m.readHostFile("Z-KEY.COM"), std::string("\xB4\x08\xCD\x21\x2C\x00\xB4\x4C\xCD\x21", 10) + "0123456789");
}

TEST(WriteKeyReader, AFirstWriteThatFailsLeavesNoFile) {
    TestMachine m;
    {
        // The inner block ends the full disk before the folder is examined. A partial file must
        // not remain, because a later run could find it in place of a complete key reader.
        FullDiskAfter full(4);
        try {
            writeKeyReader(m.state, "\\", 'C');
            FAIL() << "no error on a full disk";
        } catch (const DosError& e) {
            EXPECT_EQ(e.message, dosmsg::diskFull);
        }
    }
    EXPECT_FALSE(m.hostFileExists("Z-KEY.COM"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m.root()), std::filesystem::directory_iterator()), 0);
}

TEST(WriteKeyReader, AKeyReaderInPlaceIsNotWrittenAgain) {
    TestMachine m;
    writeKeyReader(m.state, "\\", 'C');
    // Setting the time two days back makes a second write visible; with a fresh time, both writes
    // might carry nearly the same stamp.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    std::filesystem::last_write_time(m.root() / "Z-KEY.COM", old);
    writeKeyReader(m.state, "\\", 'C');
    EXPECT_EQ(std::filesystem::last_write_time(m.root() / "Z-KEY.COM"), old);
}
