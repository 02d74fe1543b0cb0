// The disk against a tree that others change while the program works in it,
// and against programs killed half-way: nothing written outside the drives,
// a menu's pair whole, nothing left behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dosfs/dos_disk.h"
#include "platform/dosfs/dos_error.h"
#include "platform/dosfs/dos_folder_tables.h"
#include "platform/dosfs/host_primitives.h"
#include "platform/dosfs/whole_files.h"
#include "support/disk_checks.h"
#include "support/test_machine.h"

namespace fs = std::filesystem;

namespace {

// Puts a folder's times an hour back, as a tree unpacked or copied long ago
// has them: its table is then trusted while those times stay.
void ageFolder(const fs::path& folder) {
    fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// A folder beside the drive's root, outside every drive, removed at the end.
struct Outside {
    fs::path path;
    explicit Outside(const fs::path& root, const char* name) : path(root.string() + "-" + name) {
        fs::create_directories(path);
    }
    ~Outside() { fs::remove_all(path); }
};

// What the naming seam does, set by each test: the errno to give the call
// of that number, or 0.
std::function<int(int)>& atNamingCall() {
    static std::function<int(int)> f;
    return f;
}
int runAtNamingCall(int call) { return atNamingCall() ? atNamingCall()(call) : 0; }
struct NamingCallsWatched {
    explicit NamingCallsWatched(std::function<int(int)> f) {
        atNamingCall() = std::move(f);
        watchNamingCalls(runAtNamingCall);
    }
    ~NamingCallsWatched() {
        watchNamingCalls(nullptr);
        atNamingCall() = nullptr;
    }
};

// The state a menu's pair is in: both old, both new, only a batch file
// (which makes its screen again), or something else.
std::string pairState(TestMachine& m) {
    const bool screen = m.hostFileExists("Z-Z.ANS");
    const std::string batch = m.hostFileExists("Z-Z.BAT") ? m.readHostFile("Z-Z.BAT") : "none";
    const std::string shown = screen ? m.readHostFile("Z-Z.ANS") : "none";
    if (shown == "old screen" && batch == "old batch") return "old";
    if (shown == "new screen" && batch == "new batch") return "new";
    if (shown == "none" && batch != "none") return "batch only";
    return "screen " + shown + " beside batch " + batch;
}

}  // namespace

// A sub-folder swapped for a link to a folder outside the drive while the
// program writes beside it: the change is not taken for the program's own,
// and no later write goes through the link.
TEST(HostileTree, AFolderSwappedForALinkOutsideDuringAWriteIsNeverWrittenThrough) {
    TestMachine m;
    DosDisk& disk = m.io.disk;
    const fs::path root = m.root();
    Outside out(root, "out"), away(root, "away");
    m.makeHostFolder("V");
    m.writeHostFile("V/GAME.EXE", "game");
    m.writeHostFile("V/GAME.BAT", "game");
    std::ofstream(out.path / "GAME.BAT") << "outside";
    ageFolder(root / "V");
    ageFolder(root);
    {
        DiskStep step = disk.step();
        EXPECT_TRUE(disk.fileExists("V\\GAME.EXE"));
        NamingCallsWatched swap([&](int call) {
            if (call == 0) {
                fs::rename(root / "V", away.path / "V");
                fs::create_directory_symlink(out.path, root / "V");
            }
            return 0;
        });
        disk.writeFilesTogether({{"Z-Z.ANS", "screen"}, {"Z-Z.BAT", "batch"}});
    }
    for (int stepNo = 0; stepNo < 2; ++stepNo) {
        DiskStep step = disk.step();
        EXPECT_NE(dosFailure([&] { disk.writeFilesTogether({{"V\\Z-Z.ANS", "s"}, {"V\\Z-Z.BAT", "b"}}); }), "");
        EXPECT_NE(dosFailure([&] { disk.appendFile("V\\GAME.BAT", "x"); }), "");
        EXPECT_NE(dosFailure([&] { disk.openFile("V\\GAME.BAT").append("x"); }), "");
        EXPECT_NE(dosFailure([&] { disk.openForOutput("V\\GAME.BAT", true); }), "");
        EXPECT_NE(dosFailure([&] { disk.writeAt("V\\GAME.BAT", 0, "x"); }), "");
        EXPECT_NE(dosFailure([&] { disk.deleteFile("V\\GAME.BAT"); }), "");
        EXPECT_NE(dosFailure([&] { disk.writeFile("V\\GAME.BAT", ""); }), "");
        EXPECT_NE(dosFailure([&] { disk.appendFile("V\\NEW.BAT", "x"); }), "");
        EXPECT_NE(dosFailure([&] { disk.writeFile("V\\TVX.TMP", "listing"); }), "");
    }
    EXPECT_EQ(namesIn(out.path), (std::set<std::string>{"GAME.BAT"}));
    std::ifstream left(out.path / "GAME.BAT");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(left)), std::istreambuf_iterator<char>()), "outside");
    EXPECT_EQ(namesIn(away.path / "V"), (std::set<std::string>{"GAME.BAT", "GAME.EXE"}));
}

// A folder changed with its time put back (cp -a, rsync -a, tar x, touch
// -r): the change is seen all the same.
TEST(HostileTree, AChangeWithTheFolderTimePutBackIsSeen) {
    TestMachine m;
    DosDisk& disk = m.io.disk;
    const fs::path root = m.root();
    m.makeHostFolder("G");
    m.writeHostFile("G/LONGNAME1.TXT", "1");
    m.writeHostFile("G/LONGNAME2.TXT", "2");
    m.writeHostFile("G/OLD.EXE", "old");
    ageFolder(root / "G");
    const auto aged = fs::last_write_time(root / "G");
    {
        DiskStep step = disk.step();
        EXPECT_TRUE(disk.fileExists("G\\LONGNA~2.TXT"));
        EXPECT_TRUE(disk.fileExists("G\\OLD.EXE"));
    }
    fs::remove(root / "G/LONGNAME1.TXT");
    fs::rename(root / "G/OLD.EXE", root / "G/NEW.EXE");
    fs::last_write_time(root / "G", aged);
    DiskStep step = disk.step();
    EXPECT_FALSE(disk.fileExists("G\\LONGNA~2.TXT"));
    EXPECT_EQ(disk.readFile("G\\LONGNA~1.TXT"), "2");
    EXPECT_FALSE(disk.fileExists("G\\OLD.EXE"));
    EXPECT_EQ(disk.readFile("G\\NEW.EXE"), "old");
}

// The pair is replaced as a pair: a refusal of any of its naming calls (a
// full disk, a batch file of another user in a sticky folder), or a kill
// there, leaves the old pair, the new pair, or the batch file without a
// screen; never a new screen beside an old batch file. A refusal before the
// batch file is replaced puts the old screen back.
TEST(HostileTree, APairInterruptedAnywhereIsOldNewOrABatchFileWithoutScreen) {
    for (int endAt = 0; endAt < 8; ++endAt) {
        for (const bool killed : {false, true}) {
            SCOPED_TRACE(std::to_string(endAt) + (killed ? " killed" : " refused"));
            TestMachine m;
            m.writeHostFile("Z-Z.ANS", "old screen");
            m.writeHostFile("Z-Z.BAT", "old batch");
            const auto write = [&] {
                NamingCallsWatched end([&](int call) {
                    if (call == endAt && killed) ::_exit(9);
                    return call == endAt ? EIO : 0;
                });
                m.io.disk.writeFilesTogether({{"Z-Z.ANS", "new screen"}, {"Z-Z.BAT", "new batch"}});
            };
            if (killed) {
                const pid_t child = ::fork();
                if (child == 0) {
                    try {
                        write();
                    } catch (...) {
                        ::_exit(1);
                    }
                    ::_exit(0);
                }
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                EXPECT_TRUE(WIFEXITED(status));
            } else {
                const std::string failure = dosFailure(write);
                // Either the whole pair is in place or the failure is told.
                EXPECT_EQ(failure.empty(), pairState(m) == "new") << failure;
                if (!failure.empty() && m.readHostFile("Z-Z.BAT") == "old batch") {
                    EXPECT_EQ(pairState(m), "old");
                }
                for (const std::string& name : namesIn(m.root()))
                    EXPECT_EQ(name.rfind(".tvx-", 0), std::string::npos) << name;
            }
            const std::string state = pairState(m);
            EXPECT_TRUE(state == "old" || state == "new" || state == "batch only") << state;
            // What a kill left behind goes with the next write there.
            m.io.disk.writeFilesTogether({{"Z-Z.ANS", "new screen"}, {"Z-Z.BAT", "new batch"}});
            EXPECT_EQ(namesIn(m.root()), (std::set<std::string>{"Z-Z.ANS", "Z-Z.BAT"}));
        }
    }
}

// A program killed between making a temporary and renaming it leaves a
// hidden ".tvx-" file: the next write in that folder removes it, and leaves
// hidden files of other names alone.
TEST(HostileTree, TemporariesLeftByAKilledProgramGoAtTheNextWrite) {
    TestMachine m;
    DosDisk& disk = m.io.disk;
    m.writeHostFile(".tvx-Ab3dE6g8", "left by a kill");
    m.writeHostFile(".tvx-x1Y2z3", "left by a kill, named");
    m.writeHostFile(".tvx-keep-me", "someone else's");
    m.writeHostFile(".hidden", "h");
    disk.writeFilesTogether({{"Z-Z.ANS", "s"}, {"Z-Z.BAT", "b"}});
    EXPECT_EQ(namesIn(m.root()), (std::set<std::string>{".tvx-keep-me", ".hidden", "Z-Z.ANS", "Z-Z.BAT"}));
}
