// tvx --view run as the built binary without a terminal: the screen as text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "support/run_tvx.h"

namespace {

namespace fs = std::filesystem;

// The process ID in the name keeps test programs that run at once apart, but two Scratch objects
// alive in one process would share the folder, and the first destroyed would delete it for both.
// MENU starts empty, which the error cases rely on.
struct Scratch {
    fs::path path = fs::temp_directory_path() / ("tvx-view-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(path / "MENU"); }
    ~Scratch() { fs::remove_all(path); }
    void write(const std::string& relative, const std::string& bytes) const {
        std::ofstream(path / relative, std::ios::binary) << bytes;
    }
};

}  // namespace

TEST(ViewCommand, WritesTheScreenFileOfAFileOrFolderAsText) {
    Scratch s;
    // A lower-case name, as DOS itself may have written it.
    s.write("MENU/z-z.ans", "\x1b[1;1H\x1b[;1;37;41m\xc9\xcd\xbb\r\n\x1b[2;1H\x1b[;0;30;47m\xb0 Go\xfb");
    for (const char* where : {"MENU", "MENU/z-z.ans"}) {
        SCOPED_TRACE(where);
        const TvxRun plain = runTvx({s.path, {"--view", where}, {}, "", 30});
        EXPECT_EQ(plain.exitStatus, 0) << plain.err;
        // Blanks right of the text and rows below it are left out, and the CP437 bytes C9 CD BB
        // become the box corners and bar.
        EXPECT_EQ(plain.out, "╔═╗\n░ Go√\n");
        EXPECT_EQ(plain.err, "");
    }
    const TvxRun coloured = runTvx({s.path / "MENU", {"--view", "--color"}, {}, "", 30});
    EXPECT_EQ(coloured.exitStatus, 0) << coloured.err;
    // The file's bold white, 1;37, comes out as bright white, 97. Searching backwards from
    // position 0 matches only at the very start.
    EXPECT_EQ(coloured.out.rfind("\x1b[0;97;41m╔═╗\x1b[0;37;40m ", 0), 0u) << coloured.out;
    EXPECT_NE(coloured.out.find("\x1b[0;30;47m░ Go√\x1b[0;37;40m "), std::string::npos);
}

TEST(ViewCommand, ReportsWhatItCannotShowInOneLine) {
    Scratch s;
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"--view", "MENU"}, 1, "no menu screen file Z-Z.ANS in MENU"},
        {{"--view", "NOTHERE.ANS"}, 1, "NOTHERE.ANS"},
        {{"--view", "--bold"}, 2, "--bold"},
        {{"--view", "A", "B"}, 2, "\"B\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const TvxRun run = runTvx({s.path, c.args, {}, "", 30});
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("tvx: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // The first newline must be the last byte. Empty output would also pass, as npos equals 0
        // - 1, so the prefix check above is needed too.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

// Without a terminal nobody reads a note about drive C: scripts stay quiet.
TEST(ViewCommand, AHeadlessRunWithoutDriveVariablesSaysNothingOfDriveC) {
    Scratch s;
    const TvxRun run = runTvx({s.path, {"1", "A", "N"}, {}, "", 30});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err.find("drive C"), std::string::npos) << run.err;
    // The written screen file shows that the run did its work and was not quiet merely because it
    // stopped early.
    EXPECT_TRUE(fs::exists(s.path / "Z-Z.ANS"));
}
