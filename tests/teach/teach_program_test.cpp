// The teaching editor inside the whole program, run as the built binary:
// main-menu choice 5, a command taught, and the next menu built with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "support/run_tvx.h"
#include "support/screen_frames.h"

namespace {

namespace fs = std::filesystem;

class ScratchDrive {
public:
    ScratchDrive() {
        static int counter = 0;
        path_ = fs::temp_directory_path() / ("tvx-teach-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(path_);
    }
    ~ScratchDrive() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }

private:
    fs::path path_;
};

const std::string down = std::string("\0P", 2);

std::string times(int n, const std::string& keys) {
    std::string out;
    for (int i = 0; i < n; ++i) out += keys;
    return out;
}

bool hasLine(const std::string& text, const std::string& line) {
    return text.find("\r\n" + line + "\r\n") != std::string::npos;
}

}  // namespace

TEST(TeachingInTheProgram, ATaughtUse2CommandAppearsOnTheNextSingleMenu) {
    ScratchDrive drive;
    drive.write("README.TXT", "read me\r\n");
    // Choice 5: down to the blank row 21, teach USE2 "Edit" for .TXT files,
    // confirm, leave; the restart shows the main menu again, where choice 1
    // with style A and answer N makes the menu of the current directory.
    const std::string teach = "5" + times(20, down) + "\r" + "4" + "\r" + "txt\r" + "Edit\r" + "\r" + "Z-key\r" + "\r" + "\x1b";
    const std::string menu = "1AN";
    const fs::path dump = drive.path() / "screen.txt";
    const TvxRun run = runTvx({drive.path(), {}, {{"TVX_DRIVE_C", drive.path().string()}, {"TVX_SCREEN", dump.string()}},
                               teach + menu + "x", 60});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0) << run.err;

    const std::string cnf = drive.read("TVX.CNF");
    EXPECT_EQ(std::count(cnf.begin(), cnf.end(), '\n'), 240 * 6);
    // Row 19 the new command, row 20 the default "Type" row for TXT.
    EXPECT_NE(cnf.find("4\r\n\r\nEdit\r\n\r\nZ-key\r\nTXT\r\n4\r\n\r\nType\r\n| more\r\nZ-key\r\nTXT\r\n4\r\n"),
              std::string::npos)
        << "the new row is not in its place";

    const std::string bat = drive.read("Z-Z.BAT");
    EXPECT_TRUE(hasLine(bat, "Edit README.TXT ")) << bat;
    EXPECT_TRUE(hasLine(bat, "Type README.TXT | more")) << bat;

    // The editor was on the screen, and the list came back from the top after the save.
    const auto frames = readScreenFrames(dump);
    bool sawList = false, sawTaught = false;
    for (const auto& f : frames) {
        if (f.contains("-=[This Is Where You Teach TVX New Commands or Edit/Delete Old Ones]=-")) sawList = true;
        if (f.row(21).substr(5, 70) == "|Use2|Edit            |        .TXT|                |Z-key           |" &&
            f.row(3).substr(0, 3) == ">->")
            sawTaught = true;
    }
    EXPECT_TRUE(sawList);
    EXPECT_TRUE(sawTaught);
}
