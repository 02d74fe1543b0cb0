// What a run that ends badly leaves in the drive, through the built binary:
// a full disk is the file size limit of the child, a kill in mid-write the
// signal that the kernel sends at that limit.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "support/run_tvx.h"

namespace fs = std::filesystem;

namespace {

struct Drive {
    Drive() {
        static int counter = 0;
        root = fs::temp_directory_path() / ("tvx-leftovers-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(root);
    }
    ~Drive() { fs::remove_all(root); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::set<std::string> names() const {
        std::set<std::string> all;
        for (const auto& e : fs::directory_iterator(root)) all.insert(e.path().filename().string());
        return all;
    }
    fs::path root;
};

}  // namespace

TEST(Leftovers, AKilledSaveOfTheTableLeavesNoTemporary) {
    Drive d;
    // Shorter than any table: replaced by the built-in one at the start,
    // whose write the limit kills half-way.
    d.write("TVX.CNF", "x\r\n");
    // A single menu from the command line, as the remake line runs it.
    TvxRunOptions options{d.root, {"1", "A", "N"}, {{"TVX_DRIVE_C", d.root.string()}}, "", 60};
    options.fileSizeLimitBytes = 200;
    options.killedByFullWrite = true;
    const TvxRun run = runTvx(options);
    EXPECT_EQ(run.exitStatus, 128 + SIGXFSZ) << run.err;
    EXPECT_EQ(d.read("TVX.CNF"), "x\r\n");
    for (const std::string& name : d.names()) EXPECT_NE(name.front(), '.') << "left behind: " << name;
}

TEST(Leftovers, ARunTimeErrorLeavesNoScratchListing) {
    Drive d;
    // Twenty-four sub-folders: their progress records outgrow the disk's room
    // while the walk still works through the root's listing in \TVX.TMP.
    for (int i = 1; i <= 24; ++i) fs::create_directory(d.root / ("SUB" + std::to_string(i)));
    TvxRunOptions options{d.root, {}, {{"TVX_DRIVE_C", d.root.string()}}, "3CNY\rx", 60};
    options.fileSizeLimitBytes = 1024;
    const TvxRun run = runTvx(options);
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.err.find("Disk full"), std::string::npos) << run.err;
    EXPECT_EQ(d.names().count("TVX.TMP"), 0u);
    for (const std::string& name : d.names()) EXPECT_NE(name.front(), '.') << "left behind: " << name;
}

TEST(Leftovers, AReadOnlyMenuBatchFileKeepsTheOldMenuPair) {
    Drive d;
    d.write("GAME.EXE", "MZ");
    d.write("Z-Z.ANS", "old screen");
    d.write("Z-Z.BAT", "old batch");
    fs::permissions(d.root / "Z-Z.BAT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TvxRunOptions options{d.root, {"1", "A", "N"}, {{"TVX_DRIVE_C", d.root.string()}}, "x", 60};
    const TvxRun run = runTvx(options);
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
    EXPECT_EQ(d.read("Z-Z.ANS"), "old screen");
    EXPECT_EQ(d.read("Z-Z.BAT"), "old batch");
    EXPECT_EQ(d.names(), (std::set<std::string>{"GAME.EXE", "TVX.CNF", "Z-KEY.COM", "Z-Z.ANS", "Z-Z.BAT"}));
}
