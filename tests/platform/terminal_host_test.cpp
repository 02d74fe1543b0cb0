// The host entry point, run as the built binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "support/run_tvx.h"
#include "support/screen_frames.h"
#include "version.h"

namespace {

// A fresh, empty folder for one test, removed with its contents when the object goes out of scope.
// The process id keeps test processes running side by side apart, and the counter keeps folders
// within one process apart.
class ScratchFolder {
public:
    ScratchFolder() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("tvx-host-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }
    bool isEmpty() const { return std::filesystem::is_empty(path_); }

private:
    std::filesystem::path path_;
};

}  // namespace

TEST(TvxHost, HelpAndVersionPrintAndEndWithoutTouchingAnything) {
    ScratchFolder folder;
    // The fields are the start folder, the arguments, the environment and the keys on standard
    // input; here no drive variable is set.
    const TvxRun help = runTvx({folder.path(), {"--help"}, {}, "", 30});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("Usage: tvx"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("TVX_DRIVE_A"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const TvxRun version = runTvx({folder.path(), {"--version"}, {}, "", 30});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, std::string("tvx ") + kalvorinVersion + "\n");
    EXPECT_EQ(version.err, "");
    EXPECT_TRUE(folder.isEmpty());
}

TEST(TvxHost, AFolderOnNoDriveEndsWithStatus2AndOneLine) {
    ScratchFolder drive, outside;
    const TvxRun run = runTvx({outside.path(), {}, {{"TVX_DRIVE_C", drive.path().string()},
                                                    {"TVX_SCREEN", (outside.path() / "s").string()}},
                               "1\r", 30});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    // Needed before the newline check: on an empty string size() - 1 wraps round to npos, which is
    // also what find returns, and the check would pass.
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.rfind("tvx: ", 0), 0u) << run.err;
    // The first newline is also the last character, so there is exactly one line and it is ended.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find("TVX_DRIVE_"), std::string::npos) << run.err;
    EXPECT_TRUE(drive.isEmpty());
    EXPECT_TRUE(outside.isEmpty());  // not even the screen dump
}

namespace {

struct HeadlessRun {
    TvxRun run;
    std::vector<ScreenFrame> frames;
};

// Runs tvx in an empty drive C with the given keys. The dump lies in a second folder so that it
// doesn't appear on the drive, and it is read before both folders vanish at the return.
HeadlessRun runHeadless(const std::string& keys, std::vector<std::string> args = {}) {
    ScratchFolder drive, outside;
    const auto screen = outside.path() / "screen.txt";
    HeadlessRun r;
    r.run = runTvx({drive.path(), std::move(args),
                    {{"TVX_DRIVE_C", drive.path().string()}, {"TVX_SCREEN", screen.string()}}, keys, 60});
    r.frames = readScreenFrames(screen);
    return r;
}

// Item 0 of the main menu is on row 16, so item 1 is on row 17. 0x4F is 15 on 4.
bool highlighted(const ScreenFrame& f, int item) { return f.attrAt(16 + item, 8) == 0x4F; }

}  // namespace

TEST(TvxHost, HeadlessFramesFollowTheKeyWaitsAndTheEnd) {
    // Down arrives as the three bytes ESC [ B. The next ESC is followed by x, so it must count as
    // Escape alone, and x then answers the exit screen.
    const HeadlessRun r = runHeadless(std::string("\x1b[B") + "\x1b" + "x");
    EXPECT_EQ(r.run.exitStatus, 0) << r.run.err;
    EXPECT_EQ(r.run.err, "");
    EXPECT_EQ(r.run.out, "");
    // The main menu twice (before and after Down), the exit screen, the end.
    ASSERT_EQ(r.frames.size(), 4u);
    for (std::size_t i = 0; i < r.frames.size(); ++i) EXPECT_EQ(r.frames[i].number, int(i) + 1);
    const ScreenFrame& menu = r.frames[0];
    // Strings count from 0 and columns from 1, so offset 7 is column 8, the column that
    // highlighted looks at.
    EXPECT_EQ(menu.row(16).substr(7, 67), " [0] ...................... Describe what TVX is and how to use it ")
        << menu.text();
    EXPECT_TRUE(highlighted(menu, 0));
    EXPECT_EQ(menu.attrAt(17, 8), 0x1E);
    EXPECT_EQ(menu.beeps, 0);
    EXPECT_TRUE(highlighted(r.frames[1], 1));
    EXPECT_FALSE(highlighted(r.frames[1], 0));
    EXPECT_TRUE(r.frames[2].contains("Thank You For Using Kalvorin To Make Menus!")) << r.frames[2].text();
    EXPECT_EQ(r.frames[3].rows, r.frames[2].rows);  // the screen is left as it was
}

// Input that runs out at the main menu gives status 3, but at the exit screen's wait it is a
// normal end. Ctrl-C gives 130, which is 128 + SIGINT (2).
TEST(TvxHost, HeadlessWaysToEnd) {
    struct Case {
        std::string keys;
        int status;
        std::string err;
        const char* what;
    } cases[] = {
        {"", 3, "tvx: key input ended\n", "no keys at the main menu"},
        {"7", 3, "tvx: key input ended\n", "a refused key, then the end"},
        {"\x1b", 0, "", "the input ends at the exit screen's wait"},
        {"\x03", 130, "", "Ctrl-C"},
        {"\x1b[B\x03", 130, "", "Ctrl-C after a move"},
    };
    for (const auto& c : cases) {
        const HeadlessRun r = runHeadless(c.keys);
        EXPECT_EQ(r.run.exitStatus, c.status) << c.what;
        EXPECT_EQ(r.run.err, c.err) << c.what;
        ASSERT_FALSE(r.frames.empty()) << c.what;
        // Numbers start at 1, so the last one equals the count when no frame is missing or
        // repeated.
        EXPECT_EQ(r.frames.back().number, int(r.frames.size())) << c.what;
    }
    EXPECT_EQ(runHeadless("7").frames.back().beeps, 1);
}
