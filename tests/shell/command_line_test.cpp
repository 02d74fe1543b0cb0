// The host command line as a script uses it: -h, a wrong option, --yes for
// a pass without a key, and the word on stderr about drive C.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "support/run_tvx.h"
#include "support/screen_frames.h"

namespace fs = std::filesystem;

namespace {

struct Scratch {
    Scratch() {
        static int counter = 0;
        root = fs::temp_directory_path() / ("tvx-cmdline-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        drive = root / "c";
        fs::create_directories(drive);
    }
    ~Scratch() { fs::remove_all(root); }
    TvxRun run(std::vector<std::string> args, const std::string& keys = "") const {
        return runTvx({drive, std::move(args),
                       {{"TVX_DRIVE_C", drive.string()}, {"TVX_SCREEN", (root / "screen").string()}}, keys, 60});
    }
    std::vector<ScreenFrame> frames() const { return readScreenFrames(root / "screen"); }
    void makeTree() const {
        for (const char* folder : {"GAMES/DOOM", "GAMES/KEEN", "UTIL"}) fs::create_directories(drive / folder);
        std::ofstream(drive / "GAMES" / "DOOM" / "DOOM.EXE") << "x";
    }
    fs::path root, drive;
};

}  // namespace

TEST(CommandLine, DashHIsHelp) {
    Scratch s;
    const TvxRun longForm = s.run({"--help"});
    const TvxRun shortForm = s.run({"-h"});
    EXPECT_EQ(shortForm.exitStatus, 0);
    EXPECT_EQ(shortForm.out, longForm.out);
    EXPECT_EQ(shortForm.err, "");
    EXPECT_TRUE(fs::is_empty(s.drive)) << "-h was taken as DOS command text";
}

TEST(CommandLine, AnOptionTvxDoesNotHaveIsAUsageError) {
    struct Case {
        std::vector<std::string> args;
        const char* firstLine;
    } cases[] = {
        {{"--frobnicate"}, "tvx: unknown option --frobnicate"},
        {{"--yes", "--colour"}, "tvx: unknown option --colour"},
        {{"--", "1", "A", "N"}, "tvx: unknown option --"},
        {{"--yes", "--yes"}, "tvx: --yes does not go with other words here"},
        {{"--help", "me"}, "tvx: --help does not go with other words here"},
    };
    for (const Case& c : cases) {
        Scratch s;
        const TvxRun run = s.run(c.args, "1AN");
        EXPECT_EQ(run.exitStatus, 2) << c.firstLine;
        EXPECT_EQ(run.out, "") << c.firstLine;
        EXPECT_EQ(run.err, std::string(c.firstLine) + "\nUsage: tvx [--yes] [DOS command text]  (tvx --help tells more)\n");
        EXPECT_TRUE(fs::is_empty(s.drive)) << c.firstLine << ": something was written";
        EXPECT_FALSE(fs::exists(s.root / "screen")) << c.firstLine << ": the program ran";
    }
}

TEST(CommandLine, YesMakesTheMenusOfTheWholeTreeWithoutAKey) {
    Scratch s;
    s.makeTree();
    // No key on standard input at all: any wait for one would end the run
    // with status 3.
    const TvxRun run = s.run({"--yes", "3", "A", "N"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err.find("key input ended"), std::string::npos) << run.err;
    for (const char* folder : {".", "GAMES", "GAMES/DOOM", "GAMES/KEEN", "UTIL"}) {
        EXPECT_TRUE(fs::exists(s.drive / folder / "Z-Z.BAT")) << folder;
        EXPECT_TRUE(fs::exists(s.drive / folder / "Z-Z.ANS")) << folder;
    }
    EXPECT_FALSE(fs::exists(s.drive / "TVX.DIR")) << "the pass left its progress file";
    // Not one wait for a key: the only frame is the one written at the end.
    EXPECT_EQ(s.frames().size(), 1u);
    // Each menu of a colour pass remakes itself as a single colour menu.
    std::ifstream batch(s.drive / "GAMES" / "DOOM" / "Z-Z.BAT", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(batch)), {});
    EXPECT_NE(bytes.find("TVX 1 "), std::string::npos) << bytes;

    // Black and white, in the style and answer the text names.
    Scratch bw;
    bw.makeTree();
    const TvxRun second = bw.run({"--yes", "4", "B", "Y"});
    EXPECT_EQ(second.exitStatus, 0) << second.err;
    std::ifstream bwBatch(bw.drive / "UTIL" / "Z-Z.BAT", std::ios::binary);
    const std::string bwBytes((std::istreambuf_iterator<char>(bwBatch)), {});
    EXPECT_NE(bwBytes.find("TVX 2 "), std::string::npos) << bwBytes;

    // Without --yes the same command line waits at the main menu for a key.
    Scratch asked;
    asked.makeTree();
    const TvxRun waits = asked.run({"3", "A", "N"});
    EXPECT_EQ(waits.exitStatus, 3);
    EXPECT_FALSE(fs::exists(asked.drive / "Z-Z.BAT"));
}

TEST(CommandLine, YesStillAnswersWhenTheChoiceIsTyped) {
    // --yes with keys: the walk's question is answered, the rest typed.
    Scratch s;
    s.makeTree();
    const TvxRun run = s.run({"--yes"}, "3AN");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(fs::exists(s.drive / "GAMES" / "KEEN" / "Z-Z.BAT"));
    const auto frames = s.frames();
    ASSERT_FALSE(frames.empty());
    // A frame is written at every wait for a key: none shows the question.
    bool waitedAtQuestion = false;
    for (const ScreenFrame& f : frames)
        waitedAtQuestion = waitedAtQuestion || f.contains("Shall Kalvorin Auto-Creation Proceed (Y/n)");
    EXPECT_FALSE(waitedAtQuestion) << "the question waited for a key";
    EXPECT_TRUE(frames.back().contains("Thank You For Using Kalvorin To Make Menus!"));
}

TEST(CommandLine, AHeadlessRunWithoutDrivesSaysWhichFolderIsDriveC) {
    Scratch s;
    const TvxRun run = runTvx({s.drive, {"1", "A", "N"}, {}, "", 60});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // The notice comes first, before the summary of what was written.
    const std::string notice = "tvx: drive C was " + fs::canonical(s.drive).string() +
                               ", the folder tvx started in; set TVX_DRIVE_C to choose another\n";
    EXPECT_EQ(run.err.substr(0, notice.size()), notice);
    EXPECT_TRUE(fs::exists(s.drive / "Z-Z.BAT"));
    // A drive variable set: not a word of drive C.
    EXPECT_EQ(s.run({"1", "A", "N"}).err.find("drive C"), std::string::npos);
}
