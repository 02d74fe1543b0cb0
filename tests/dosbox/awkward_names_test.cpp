// A menu over awkward host names, run inside the real DOSBox under its own
// shell (TVX_DOS_SHELL=dosbox): every CD selection must enter the host
// folder that its label names and every program selection must run the
// host file that its label names. What a label names is the program's own
// host-to-DOS naming (listDosEntries); what DOSBox entered or ran, each
// folder and batch file writes into C:\LOG.TXT. DOSBox itself is driven by
// drive_menu.bash (Xvfb, xdotool).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/dosfs/dos_disk.h"
#include "platform/dosfs/dos_folder_tables.h"
#include "support/menu_selections.h"
#include "support/run_tvx.h"

namespace fs = std::filesystem;

namespace {

// What DOSBox did for each key, C:\LOG.TXT line by line, against what each
// selection's label names.
void expectEachSelectionRan(const std::vector<Selection>& selections, const fs::path& root,
                            const std::string& driverOut) {
    const std::vector<std::string> logged = crlfLines(readBytes(root / "C" / "LOG.TXT"));
    ASSERT_EQ(logged.size(), selections.size()) << driverOut;
    const std::string wrong = selectionsRunOtherwise(selections, logged, "DOSBox");
    EXPECT_EQ(wrong, "") << "key, command, what its label names and what DOSBox did:\n" << wrong;
}

std::string keysOf(const std::vector<Selection>& selections) {
    std::string keys;
    for (const Selection& sel : selections) keys += std::string(1, sel.key) + "\n";
    return keys;
}

std::string driverCommand(const fs::path& root) {
    const std::string driver = std::string(TVX_SOURCE_DIR) + "/tests/dosbox/drive_menu.bash";
    return "bash '" + driver + "' '" + tvxBinary() + "' '" + root.string() + "' >'" + (root / "driver.out").string() +
           "' 2>&1";
}

struct Scratch {
    Scratch() {
        static int counter = 0;
        root = fs::temp_directory_path() / ("tvx-dosbox-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(root / "C");
    }
    ~Scratch() { fs::remove_all(root); }
    fs::path root;
};

}  // namespace

// With names other than DOSBox's own this fails as users saw it: INSTAL~2
// ran installvideo.bat, MUSIC entered Music, CD A_B~1 entered nothing.
TEST(DosBoxAwkwardNames, EveryCdAndProgramSelectionRunsWhatItsLabelNames) {
    Scratch s;
    const fs::path top = s.root / "C" / "TOP";
    const char* folders[] = {"Long Folder Name", "Long Folder Name 2", "Music", "MUSIC", "a,b",
                             "X+Y", "Long.Folder.Name", "ver1.2.3", "GAMES"};
    const char* programs[] = {"installgame.bat", "installdisk.bat", "installvideo.bat", "installsound.bat", "RUN.BAT"};
    for (const char* f : folders) fs::create_directories(top / f);
    for (const char* p : programs) writeBytes(top / p, std::string("echo file:") + p + ">>C:\\LOG.TXT\r\n");

    const std::map<std::string, std::string> env = {{"TVX_DRIVE_C", (s.root / "C").string()},
                                                    {"TVX_DOS_SHELL", "dosbox"}};
    const TvxRun made = runTvx({top, {"2", "A", "N"}, env, "", 60});
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    const std::string batch = readBytes(top / "Z-Z.BAT");
    ASSERT_EQ(batch.find("for %%a"), std::string::npos) << "not the dispatch form for DOSBox's shell";

    const std::vector<Selection> selections = selectionsToCheck(batch, listDosEntries(top.string()));
    // Every program and every folder whose name DOS can take on a command
    // line is offered. A folder with an extension (Long.Folder.Name,
    // ver1.2.3) or a comma in its name (a,b) is checked when it is offered.
    std::set<std::string> offered;
    for (const Selection& sel : selections) offered.insert(sel.expected);
    for (const char* name : {"Long Folder Name", "Long Folder Name 2", "Music", "MUSIC", "X+Y", "GAMES"})
        EXPECT_TRUE(offered.count(std::string("dir:") + name)) << name << " not offered:\n" << batch;
    for (const char* p : programs) EXPECT_TRUE(offered.count(std::string("file:") + p)) << p << " not offered";

    // Each folder's own Z-Z.BAT says where DOSBox is and goes back.
    for (const char* f : folders) writeBytes(top / f / "Z-Z.BAT", std::string("echo dir:") + f + ">>C:\\LOG.TXT\r\ncd ..\r\nz-z\r\n");
    const TvxRun autoexec = runTvx({top, {"--dosbox-autoexec"}, env, "", 60});
    ASSERT_EQ(autoexec.exitStatus, 0) << autoexec.err;
    writeBytes(s.root / "autoexec.txt", autoexec.out + "call z-z\necho done>C:\\DONE.TXT\n");
    writeBytes(s.root / "keys.txt", keysOf(selections));

    const int status = std::system(driverCommand(s.root).c_str());
    const std::string driverOut = readBytes(s.root / "driver.out");
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << driverOut;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << driverOut;

    expectEachSelectionRan(selections, s.root, driverOut);
}

// DOSBox keeps the names it gave a folder's entries, ~N numbers and all. A
// menu remade on the host after installer.bat came numbers the install
// programs anew; without the batch file's RESCAN, the key labelled INSTAL~1
// ran the program DOSBox had called INSTAL~1 before, and so on down the list.
TEST(DosBoxRemadeMenu, EachKeyRunsWhatItsLabelNamesWhenTheMenuIsRemadeWhileDosBoxRuns) {
    Scratch s;
    const fs::path top = s.root / "C" / "TOP";
    fs::create_directories(top);
    auto program = [&top](const std::string& name) {
        writeBytes(top / name, "echo file:" + name + ">>C:\\LOG.TXT\r\n");
    };
    for (const char* p : {"installdisk.bat", "installgame.bat", "installsound.bat", "installvideo.bat"}) program(p);
    const std::map<std::string, std::string> env = {{"TVX_DRIVE_C", (s.root / "C").string()},
                                                    {"TVX_DOS_SHELL", "dosbox"}};
    const TvxRun first = runTvx({top, {"2", "A", "N"}, env, "", 60});
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    const TvxRun autoexec = runTvx({top, {"--dosbox-autoexec"}, env, "", 60});
    ASSERT_EQ(autoexec.exitStatus, 0) << autoexec.err;
    // DOSBox lists the folder (and so keeps its names), then waits while
    // the host adds a program and makes the menu again.
    writeBytes(s.root / "autoexec.txt",
               autoexec.out + "dir >nul\necho ready>C:\\READY.TXT\npause\ncall z-z\necho done>C:\\DONE.TXT\n");
    const fs::path statusFile = s.root / "driver.status";
    const fs::path statusTemp = s.root / "status.tmp";
    const std::string background = "(" + driverCommand(s.root) + "; echo $? >'" + statusTemp.string() + "'; mv '" +
                                   statusTemp.string() + "' '" + statusFile.string() + "') &";
    ASSERT_EQ(std::system(background.c_str()), 0);
    auto driverStatus = [&]() { return fs::exists(statusFile) ? std::stoi(readBytes(statusFile)) : -1; };
    auto waitFor = [&](const fs::path& file, int seconds) {
        for (int i = 0; i < seconds * 10 && !fs::exists(file) && driverStatus() < 0; ++i) ::usleep(100000);
        return fs::exists(file);
    };
    const bool ready = waitFor(s.root / "C" / "READY.TXT", 60);
    if (driverStatus() == 77) GTEST_SKIP() << readBytes(s.root / "driver.out");
    if (!ready) {
        // The driver gives up on its own; keys.txt lets it end now.
        writeBytes(s.root / "keys.txt", "");
        waitFor(statusFile, 60);
        FAIL() << "DOSBox did not get to its pause\n" << readBytes(s.root / "driver.out");
    }

    program("installer.bat");
    const TvxRun again = runTvx({top, {"2", "A", "N"}, env, "", 60});
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    const std::string batch = readBytes(top / "Z-Z.BAT");
    const std::vector<Selection> selections = selectionsToCheck(batch, listDosEntries(top.string()));
    ASSERT_EQ(selections.size(), 5u) << batch;
    writeBytes(s.root / "keys.tmp", keysOf(selections));
    fs::rename(s.root / "keys.tmp", s.root / "keys.txt");

    waitFor(statusFile, 150);
    const std::string driverOut = readBytes(s.root / "driver.out");
    ASSERT_EQ(driverStatus(), 0) << driverOut;
    expectEachSelectionRan(selections, s.root, driverOut);
}
