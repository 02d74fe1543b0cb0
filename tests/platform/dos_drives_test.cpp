/*
 * Checks how drive roots and the current drive are derived from TVX_DRIVE_ variables and the
 * working directory. Each test builds folders in a scratch tree, sets variables, changes directory
 * and only then calls drivesFromEnvironment, since both are process-wide state read at that call.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/dosfs/dos_disk.h"

namespace fs = std::filesystem;

namespace {

// Sets the drive variables and the working directory for one test and puts
// both back afterwards.
class HostEnvironment {
public:
    HostEnvironment() : before_(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "kalvorin-env-XXXXXX").string();
        base_ = mkdtemp(pattern.data());
        // The working directory is reported with symlinks resolved, so the base must be resolved
        // too or the string comparisons fail where the temp path is a link.
        base_ = fs::canonical(base_);
        clearDrives();
    }
    ~HostEnvironment() {
        // Leave the scratch tree before it is deleted, so the process is not left in a removed
        // directory.
        fs::current_path(before_);
        clearDrives();
        fs::remove_all(base_);
    }
    fs::path folder(const std::string& relative) {
        fs::create_directories(base_ / relative);
        return base_ / relative;
    }
    static void clearDrives() {
        for (char c = 'A'; c <= 'Z'; ++c) unsetenv((std::string("TVX_DRIVE_") + c).c_str());
    }

private:
    fs::path before_;
    fs::path base_;
};

}  // namespace

TEST(DosDrives, CurrentDriveIsTheDeepestRootHoldingTheWorkingDirectory) {
    HostEnvironment env;
    fs::path outer = env.folder("outer"), inner = env.folder("outer/inner/games"), other = env.folder("other");
    setenv("TVX_DRIVE_C", outer.c_str(), 1);
    // Both roots hold outer/inner/games; E is the deeper one, which leaves \GAMES as the DOS path.
    setenv("TVX_DRIVE_E", (outer / "inner").c_str(), 1);
    setenv("TVX_DRIVE_A", "", 1);  // empty counts as unset
    fs::current_path(inner);
    std::string why;
    auto drives = drivesFromEnvironment(why);
    ASSERT_TRUE(drives) << why;
    EXPECT_EQ(drives->currentDrive, 'E');
    EXPECT_EQ(drives->currentHostDir, inner.string());
    EXPECT_EQ(drives->roots['C' - 'A'], outer.string());
    EXPECT_EQ(drives->roots['A' - 'A'], "");
    EXPECT_EQ(DosDisk(*drives).currentDosDir(), "\\GAMES");

    // This folder lies under neither C nor E, so no drive can be current.
    fs::current_path(other);
    EXPECT_FALSE(drivesFromEnvironment(why));
    EXPECT_NE(why.find("TVX_DRIVE_"), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos);
}

TEST(DosDrives, WithoutVariablesDriveCIsTheWorkingDirectory) {
    HostEnvironment env;
    fs::path here = env.folder("here");
    fs::current_path(here);
    std::string why;
    auto drives = drivesFromEnvironment(why);
    ASSERT_TRUE(drives) << why;
    EXPECT_EQ(drives->currentDrive, 'C');
    EXPECT_EQ(drives->roots['C' - 'A'], here.string());
    EXPECT_EQ(DosDisk(*drives).currentDosDir(), "\\");

    for (const char* unusable : {"relative/none", "file.txt"}) {
        // Created in the working directory, so the second value names something that exists but is
        // not a folder.
        std::FILE* f = std::fopen("file.txt", "w");
        std::fclose(f);
        setenv("TVX_DRIVE_D", unusable, 1);
        EXPECT_FALSE(drivesFromEnvironment(why)) << unusable;
        EXPECT_NE(why.find("TVX_DRIVE_D"), std::string::npos) << why;
    }
}
