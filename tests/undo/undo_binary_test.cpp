// tvx --undo and tvx --list run as the built binary over a tree a pass made
// menus for, as a user's script would, and the files compared byte by byte.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "support/run_tvx.h"

namespace {

namespace fs = std::filesystem;

// Drive C holds the tree; TVX.EXE on the DOS PATH in D:\BIN keeps the
// program's own files (TVX.CNF, Z-KEY.COM) off it.
struct Tree {
    Tree() {
        static int counter = 0;
        root = fs::temp_directory_path() / ("tvx-undo-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(root / "c");
        fs::create_directories(root / "d" / "BIN");
        std::ofstream(root / "d" / "BIN" / "TVX.EXE") << "MZ";
    }
    ~Tree() { fs::remove_all(root); }
    fs::path c() const { return root / "c"; }
    void write(const std::string& relative, const std::string& bytes) const {
        fs::create_directories((c() / relative).parent_path());
        std::ofstream(c() / relative, std::ios::binary) << bytes;
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(c() / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every entry of drive C, relative path to bytes ("<folder>" for one).
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(c()))
            files[fs::relative(e.path(), c()).string()] = e.is_directory() ? std::string("<folder>") : read(fs::relative(e.path(), c()).string());
        return files;
    }
    TvxRun tvx(std::vector<std::string> args, const std::string& keys = "") const {
        return runTvx({c(), std::move(args),
                       {{"TVX_DRIVE_C", c().string()}, {"TVX_DRIVE_D", (root / "d").string()}, {"TVX_PATH", "D:\\BIN"}},
                       keys, 60});
    }
    // A colour pass over the whole tree, agreed to, with this style letter.
    TvxRun pass(char style) const { return tvx({}, std::string("3") + style + "Ny\rx"); }
    fs::path root;
};

}  // namespace

// The first originals come back byte for byte after two passes of different
// styles and a hand edit between them: hooked batch files (with and without
// a last line end, with an end-of-file mark), a screen file and batch file of
// the user's own that a menu replaced, and a Z-Z.BAT edited after tvx wrote
// it, which stays as the user left it.
TEST(UndoBinary, APassAndUndoGiveTheTreeBackByteForByte) {
    Tree t;
    t.write("AUTOEXEC.BAT", "@echo off\r\npath C:\\DOS\r\n");
    t.write("GAMES/START.BAT", "echo start");
    t.write("GAMES/MARKED.BAT", "cls\r\n\x1a");
    t.write("GAMES/DOOM/DOOM.EXE", "MZdoom");
    t.write("GAMES/OLD/Z-Z.ANS", "my own screen\x1a");
    t.write("GAMES/OLD/Z-Z.BAT", "@echo my own menu\r\n");
    const auto before = t.snapshot();

    const TvxRun first = t.pass('A');
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    EXPECT_EQ(first.err,
              "tvx: wrote 17 files\n"
              "tvx:   4 menus (Z-Z.ANS and Z-Z.BAT) in C:\\ and below\n"
              "tvx:   3 batch files given the line \"IF EXIST Z-Z.BAT Z-Z\": C:\\AUTOEXEC.BAT, C:\\GAMES\\MARKED.BAT, "
              "C:\\GAMES\\START.BAT\n"
              "tvx:   D:\\BIN\\TVX.CNF, D:\\BIN\\Z-KEY.COM\n"
              "tvx:   4 undo records (Z-Z.UND), keeping what those files held before\n"
              "tvx: look with tvx --list or tvx --view FOLDER; take back with tvx --undo\n");
    ASSERT_EQ(t.read("AUTOEXEC.BAT"), "@echo off\r\npath C:\\DOS\r\n\r\nIF EXIST Z-Z.BAT Z-Z\r\n");
    ASSERT_EQ(t.read("GAMES/MARKED.BAT"), "cls\r\n\r\nIF EXIST Z-Z.BAT Z-Z\r\n\x1a");

    t.write("GAMES/DOOM/Z-Z.BAT", "echo edited by hand\r\n");
    const TvxRun second = t.pass('B');
    ASSERT_EQ(second.exitStatus, 0) << second.err;
    // A third pass like the second changes nothing, the records included.
    const std::string record = t.read("GAMES/Z-Z.UND");
    const auto afterSecond = t.snapshot();
    ASSERT_EQ(t.pass('B').exitStatus, 0);
    EXPECT_EQ(t.snapshot(), afterSecond);
    EXPECT_EQ(t.read("GAMES/Z-Z.UND"), record);

    const TvxRun undo = t.tvx({"--undo"});
    EXPECT_EQ(undo.exitStatus, 0) << undo.err;
    EXPECT_EQ(undo.err, "");
    EXPECT_EQ(undo.out,
              "C:\\: AUTOEXEC.BAT given back its earlier bytes, Z-Z.ANS removed, Z-Z.BAT removed, Z-Z.UND removed\n"
              "C:\\GAMES: MARKED.BAT given back its earlier bytes, START.BAT given back its earlier bytes, "
              "Z-Z.ANS removed, Z-Z.BAT removed, Z-Z.UND removed\n"
              "C:\\GAMES\\DOOM: Z-Z.ANS removed, Z-Z.BAT given back its earlier bytes, Z-Z.UND removed\n"
              "C:\\GAMES\\OLD: Z-Z.ANS given back its earlier bytes, Z-Z.BAT given back its earlier bytes, "
              "Z-Z.UND removed\n");
    auto expected = before;
    expected["GAMES/DOOM/Z-Z.BAT"] = "echo edited by hand\r\n";
    EXPECT_EQ(t.snapshot(), expected);

    const TvxRun again = t.tvx({"--undo", "GAMES"});
    EXPECT_EQ(again.exitStatus, 0);
    // The user's own menu files are menus too, but none of tvx's.
    EXPECT_EQ(again.out,
              "C:\\GAMES\\DOOM: a menu without an undo record (one tvx did not make, or whose record is gone), left as "
              "it is\n"
              "C:\\GAMES\\OLD: a menu without an undo record (one tvx did not make, or whose record is gone), left as "
              "it is\n"
              "tvx: no undo record in C:\\GAMES or below, nothing to take back\n");
    EXPECT_EQ(t.snapshot(), expected);
}

// What the user changed after tvx is not thrown away: a hooked batch file
// changed since loses only the hook's lines, and a screen file edited since
// stays, its record entry kept, until it is gone.
TEST(UndoBinary, FilesChangedSinceTvxWroteThemKeepTheUsersWork) {
    Tree t;
    t.write("GO.BAT", "echo go\r\n");
    ASSERT_EQ(t.tvx({"1", "A", "N"}).exitStatus, 0);
    t.write("GO.BAT", t.read("GO.BAT") + "echo more\r\n");
    t.write("Z-Z.ANS", "drawn by hand");

    const TvxRun undo = t.tvx({"--undo"});
    EXPECT_EQ(undo.exitStatus, 0) << undo.err;
    EXPECT_EQ(undo.out,
              "C:\\: GO.BAT without the hook line (changed since, the rest kept), Z-Z.ANS changed since tvx wrote it, "
              "left as it is (its earlier bytes stay in Z-Z.UND), Z-Z.BAT removed\n");
    EXPECT_EQ(t.read("GO.BAT"), "echo go\r\necho more\r\n");
    EXPECT_EQ(t.read("Z-Z.ANS"), "drawn by hand");
    EXPECT_FALSE(fs::exists(t.c() / "Z-Z.BAT"));
    ASSERT_TRUE(fs::exists(t.c() / "Z-Z.UND"));

    fs::remove(t.c() / "Z-Z.ANS");
    const TvxRun last = t.tvx({"--undo"});
    EXPECT_EQ(last.out, "C:\\: Z-Z.UND removed\n");
    EXPECT_EQ(t.snapshot(), (std::map<std::string, std::string>{{"GO.BAT", "echo go\r\necho more\r\n"}}));
}

// A damaged record is never written over: the menu is not made, nor undone.
TEST(UndoBinary, ADamagedRecordStopsTheMenuAndTheUndo) {
    Tree t;
    t.write("Z-Z.UND", "TVX UNDO 1\r\nFOLDER \r\nFILE Z-Z.BAT\r\n");
    const TvxRun run = t.tvx({"1", "A", "N"}, "x");
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.err.find("Z-Z.UND"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(t.c() / "Z-Z.BAT"));
    const TvxRun undo = t.tvx({"--undo"});
    EXPECT_EQ(undo.exitStatus, 1);
    EXPECT_EQ(undo.out, "C:\\: Z-Z.UND is no undo record, left as it is\n");
    EXPECT_EQ(t.read("Z-Z.UND"), "TVX UNDO 1\r\nFOLDER \r\nFILE Z-Z.BAT\r\n");
}

// Every menu of the tree with its keys and commands; a folder that gained an
// entry is older than its contents, and so is a menu without a record (made
// before records were kept) beside a file newer than it.
TEST(MenuListBinary, ListsEveryMenuFreshAndStale) {
    Tree t;
    t.write("GO.BAT", "echo go\r\n");
    t.write("SUB/A.EXE", "MZ");
    t.write("SUB/DEEP/B.COM", "\xc3");
    ASSERT_EQ(t.pass('A').exitStatus, 0);
    const std::string fresh =
        "C:\\: 7 selections, up to date\n"
        "  !  A: \n"
        "  \"  B: \n"
        "  #  C: \n"
        "  $  Del Z-Z.Ans \n"
        "  %  Dir /p / Z-key\n"
        "  '  CD SUB \n"
        "  )  GO \n"
        "C:\\SUB: 8 selections, up to date\n"
        "  !  A: \n"
        "  \"  B: \n"
        "  #  C: \n"
        "  $  Del Z-Z.Ans \n"
        "  %  Dir /p / Z-key\n"
        "  '  CD .. \n"
        "  (  CD DEEP \n"
        "  *  A \n";
    const std::string deep =
        "C:\\SUB\\DEEP: 7 selections, STATE\n"
        "  !  A: \n"
        "  \"  B: \n"
        "  #  C: \n"
        "  $  Del Z-Z.Ans \n"
        "  %  Dir /p / Z-key\n"
        "  '  CD .. \n"
        "  )  B \n";
    auto withState = [&](const std::string& state) { return deep.substr(0, deep.find("STATE")) + state + deep.substr(deep.find("STATE") + 5); };
    const TvxRun listed = t.tvx({"--list"});
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    EXPECT_EQ(listed.out, fresh + withState("up to date") + "tvx: 3 menus in C:\\ and below, 0 older than their folder's contents\n");

    t.write("SUB/DEEP/README.TXT", "new");
    fs::last_write_time(t.c() / "SUB" / "DEEP" / "README.TXT", fs::file_time_type::clock::now() - std::chrono::hours(24));
    fs::last_write_time(t.c() / "GO.BAT", fs::file_time_type::clock::now() + std::chrono::hours(1));
    fs::last_write_time(t.c() / "SUB" / "A.EXE", fs::file_time_type::clock::now() + std::chrono::hours(1));
    fs::remove(t.c() / "Z-Z.UND");
    const TvxRun stale = t.tvx({"--list", "."});
    std::string expected = fresh + withState("older than the folder's contents (entries came or went since it was made)") +
                           "tvx: 3 menus in C:\\ and below, 2 older than their folder's contents\n";
    expected.replace(expected.find("up to date"), 10, "older than the folder's contents (GO.BAT is newer than it)");
    EXPECT_EQ(stale.out, expected);

    const TvxRun wrong = t.tvx({"--list", "SUB", "DEEP"});
    EXPECT_EQ(wrong.exitStatus, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, "tvx: --list takes at most one folder (see tvx --help)\n");
}
