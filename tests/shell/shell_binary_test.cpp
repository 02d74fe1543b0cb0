// The shell's ways out, through the built binary as a user's script runs it:
// keys on standard input, frames from TVX_SCREEN.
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
        root = fs::temp_directory_path() / ("tvx-shell-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        drive = root / "c";
        fs::create_directories(drive);
    }
    ~Scratch() { fs::remove_all(root); }
    TvxRun run(const std::string& keys, std::vector<std::string> args = {}) {
        return runTvx({drive, std::move(args),
                       {{"TVX_DRIVE_C", drive.string()}, {"TVX_SCREEN", (root / "screen").string()}}, keys, 60});
    }
    std::vector<ScreenFrame> frames() const { return readScreenFrames(root / "screen"); }
    fs::path root, drive;
};

}  // namespace

TEST(ShellBinary, AFileThatCannotBeOpenedEndsInTheErrorReport) {
    Scratch s;
    // The configuration file's place is taken by a folder: choice 5 cannot
    // open it and the run ends in the report, after one key.
    fs::create_directories(s.drive / "TVX.CNF");
    const TvxRun run = s.run("5x");
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    // Three lines: the DOS message, where (naming the file), the last words.
    std::vector<std::string> lines;
    for (std::size_t from = 0, at; (at = run.err.find('\n', from)) != std::string::npos; from = at + 1)
        lines.push_back(run.err.substr(from, at - from));
    // After them, the summary of what the run wrote before the error.
    ASSERT_GE(lines.size(), 3u) << run.err;
    for (std::size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("tvx: ", 0), 0u) << lines[i];
    EXPECT_FALSE(lines[0].empty());
    EXPECT_NE(lines[1].find("TVX.CNF"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "Hit any key to return to system");
    const auto frames = s.frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frames.back().contains(lines[0])) << frames.back().text();
    EXPECT_TRUE(frames.back().contains("Hit any key to return to system")) << frames.back().text();
    // The report still ends with 1 when no key is left for it.
    Scratch again;
    fs::create_directories(again.drive / "TVX.CNF");
    const TvxRun noKey = again.run("5");
    EXPECT_EQ(noKey.exitStatus, 1);
    EXPECT_EQ(noKey.err.find("key input ended"), std::string::npos) << noKey.err;
}

TEST(ShellBinary, HelpThenRestartThenQuit) {
    Scratch s;
    // Item 0, Escape at the first screen break, then quit from the
    // restarted main menu: frames at the menu, the break, the menu, the exit.
    const TvxRun run = s.run(std::string("0") + "\x1b" + "6x");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const auto frames = s.frames();
    ASSERT_GE(frames.size(), 4u);
    EXPECT_TRUE(frames[1].contains("-=< [ESC] To Quit or [ENTER] to Continue >=-")) << frames[1].text();
    EXPECT_TRUE(frames[2].contains("Describe what TVX is and how to use it")) << frames[2].text();
    EXPECT_EQ(frames[2].attrAt(16, 8), 0x4F) << "the restarted menu highlights item 0";
    EXPECT_TRUE(frames.back().contains("Thank You For Using Kalvorin To Make Menus!"));
    EXPECT_EQ(frames.back().beeps, 0);
}

TEST(ShellBinary, TheErrorReportBlanksEachRowItWrites) {
    Scratch s;
    // A folder in the place of the listing's scratch file: the capture of a
    // single menu fails, and the report scrolls up over the style questions
    // and the status line that the search for TVX.EXE left on row 25.
    fs::create_directories(s.drive / "TVX.TMP");
    const TvxRun run = s.run("1ANx");
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    const auto frames = s.frames();
    ASSERT_FALSE(frames.empty());
    const ScreenFrame& report = frames.back();
    const std::string lines[] = {"Path/File access error", "while trying to open for writing TVX.TMP",
                                 "Hit any key to return to system"};
    int row = 1;
    while (row <= 25 && report.row(row).rfind(lines[0], 0) != 0) ++row;
    ASSERT_LE(row + 2, 25) << report.text();
    for (const std::string& line : lines) {
        EXPECT_EQ(report.row(row), line + std::string(80 - line.size(), ' ')) << "row " << row;
        for (int col = 1; col <= 80; ++col) ASSERT_EQ(report.attrAt(row, col), 0x07) << "row " << row << " col " << col;
        ++row;
    }
    EXPECT_EQ(run.err, lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
}
