// The host entry point, run as the built binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "support/run_tvx.h"

namespace {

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
    const TvxRun help = runTvx({folder.path(), {"--help"}, {}, "", 30});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("Usage: tvx"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("TVX_DRIVE_A"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const TvxRun version = runTvx({folder.path(), {"--version"}, {}, "", 30});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, "tvx 1.4\n");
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
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.rfind("tvx: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_TRUE(drive.isEmpty());
    EXPECT_TRUE(outside.isEmpty());  // not even the screen dump
}
