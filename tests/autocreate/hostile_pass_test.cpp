// A pass against a progress file it did not write, or one that a pass in
// another tvx is working from.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

#include "autocreate/auto_pass.h"
#include "autocreate/progress_file.h"
#include "pass_fixture.h"

namespace {

struct Pass {
    TestMachine m;
    Pass() {
        m.state.homeDir = "\\";
        m.state.commandTableLoaded = true;
        m.state.commandCount = 1;
        m.state.commandTable[1] = {"", "CD", "", "", "", "1"};
    }
};

}  // namespace

// Every directory record is a path the walk could have written: "." or
// ".\" and folder names. One that names a drive, the root or a way up is
// damage, deleted with its reason, and no menu is made from it.
TEST(HostilePass, DirectoryRecordsThatLeaveTheStartFolderAreDamage) {
    const char* outside[] = {"\\", "..", "C:", "D:\\X", ".\\..\\X", ".\\A\\..\\..", "..\\X", ".\\", ".\\A\\\\B",
                             "C:.", "\\X", ".\\A/../B"};
    for (const char* path : outside) {
        SCOPED_TRACE(path);
        Pass p;
        p.m.writeHostFile("TVX.DIR", rec(" 4") + settings(" 3", " 2", " 1") + startRec() + rec(path));
        EXPECT_EQ(detectPass(p.m.state), PassFound::none);
        EXPECT_FALSE(p.m.state.autoPass);
        EXPECT_FALSE(p.m.hostFileExists("TVX.DIR"));
        EXPECT_TRUE(screenHas(p.m, "Progress File Damaged, Deleted: Directory Record Leaves Its Folder"));
    }
    for (const char* path : {".\\A", ".\\A\\B.2K\\C", ".\\A.B"}) {
        SCOPED_TRACE(path);
        Pass p;
        p.m.writeHostFile("TVX.DIR", rec(" 4") + settings(" 3", " 2", " 1") + startRec() + rec(path));
        EXPECT_EQ(detectPass(p.m.state), PassFound::directory);
        EXPECT_EQ(p.m.state.targetDir, path);
    }
}

// The progress file of a pass that another tvx runs (it holds the file's
// lock) is neither taken up nor deleted by a start elsewhere, which says so;
// once that pass has ended, the file is one begun elsewhere, as always.
TEST(HostilePass, AStartLeavesTheProgressFileOfARunningPassAlone) {
    Pass p;
    p.m.makeHostFolder("SUB");
    const std::string bytes = rec(" 4") + settings(" 3", " 2", " 1") + startRec() + rec(".\\SUB");
    p.m.writeHostFile("TVX.DIR", bytes);
    const int running = ::open((p.m.root() / "TVX.DIR").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX | LOCK_NB), 0);
    p.m.enterFolder("SUB");  // elsewhere: a start here would delete the file
    EXPECT_EQ(detectPass(p.m.state), PassFound::none);
    EXPECT_EQ(p.m.readHostFile("TVX.DIR"), bytes);
    EXPECT_TRUE(screenHas(p.m, passRunningElsewhere));
    ::close(running);
    EXPECT_EQ(detectPass(p.m.state), PassFound::none);
    EXPECT_FALSE(p.m.hostFileExists("TVX.DIR"));
    EXPECT_TRUE(screenHas(p.m, "TVX.DIR Deleted: Its Pass Began In C:\\"));
}

// Each step reads the progress file through the descriptor its lock is on;
// one put in its place from outside between two steps is locked and read as
// it is now, and the step's advance goes into it, not into the old one.
TEST(HostilePass, AProgressFileReplacedBetweenStepsIsLockedAndReadAnew) {
    Pass p;
    for (const char* folder : {"A", "B", "C"}) p.m.makeHostFolder(folder);
    const std::string head = settings(" 3", " 2", " 1") + startRec();
    p.m.writeHostFile("TVX.DIR", rec(" 4") + head + rec(".\\A") + rec(".\\B") + rec(".\\C"));
    ASSERT_EQ(detectPass(p.m.state), PassFound::directory);
    EXPECT_EQ(p.m.state.targetDir, ".\\A");
    const std::filesystem::path file = p.m.root() / "TVX.DIR", replacement = p.m.root() / "NEW.DIR";
    const int kept = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);  // the old file stays, unlinked
    ASSERT_GE(kept, 0);
    std::ofstream(replacement, std::ios::binary) << rec(" 6") + head + rec(".\\A") + rec(".\\B") + rec(".\\C");
    std::filesystem::rename(replacement, file);
    ASSERT_EQ(detectPass(p.m.state), PassFound::directory);
    EXPECT_EQ(p.m.state.targetDir, ".\\C");
    EXPECT_EQ(p.m.readHostFile("TVX.DIR").substr(0, 80), rec(" 7"));
    char first[3] = {};
    ASSERT_EQ(::pread(kept, first, 2, 0), 2);
    EXPECT_EQ(std::string(first), " 5") << "the old file has the first step's advance only";
    ::close(kept);
    // The new file's lock is this process's: another cannot take it.
    const int other = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
}

// A run killed inside a folder's menu leaves that menu's temporaries there
// and the pass's scratch listing in the start folder; the start that takes
// the pass up (at the next folder, or at its end) removes both.
TEST(HostilePass, TakingUpAPassTidiesWhatAKilledRunLeft) {
    for (const bool atTheEnd : {false, true}) {
        SCOPED_TRACE(atTheEnd ? "no folder left" : "a folder left");
        Pass p;
        p.m.makeHostFolder("A");
        p.m.makeHostFolder("B");
        p.m.writeHostFile("A/.tvx-AbCd1234", "half a menu");
        p.m.writeHostFile("B/.tvx-EfGh5678", "not the pass's");
        p.m.writeHostFile("TVX.TMP", "a listing");
        std::string bytes = rec(" 5") + settings(" 3", " 2", " 1") + startRec() + rec(".\\A");
        if (!atTheEnd) bytes += rec(".\\B");
        p.m.writeHostFile("TVX.DIR", bytes);
        const PassFound found = detectPass(p.m.state);
        // A folder outside the pass is not tidied from a record nobody checked.
        Pass outside;
        outside.m.writeHostFile(".tvx-IjKl9012", "elsewhere");
        outside.m.makeHostFolder("B");
        outside.m.writeHostFile("TVX.DIR", rec(" 5") + settings(" 3", " 2", " 1") + startRec() + rec("\\") +
                                               rec(".\\B"));
        EXPECT_EQ(detectPass(outside.m.state), PassFound::directory);
        EXPECT_TRUE(outside.m.hostFileExists(".tvx-IjKl9012"));
        EXPECT_FALSE(p.m.hostFileExists("A/.tvx-AbCd1234"));
        EXPECT_TRUE(p.m.hostFileExists("B/.tvx-EfGh5678"));
        if (atTheEnd) {
            EXPECT_EQ(found, PassFound::finished);
            EXPECT_FALSE(p.m.hostFileExists("TVX.TMP"));
        } else {
            EXPECT_EQ(found, PassFound::directory);
            EXPECT_EQ(p.m.state.targetDir, ".\\B");
            EXPECT_TRUE(p.m.state.listingKept);
        }
    }
}
