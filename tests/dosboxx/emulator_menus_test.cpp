// Menus made for the whole of an awkward tree, run inside the DOSBox-X core
// (and the DOSBox core) of the npm package "emulators" in Node: every CD
// selection of the top menu must enter the host folder that its label
// names and every program selection must run the host file that its label
// names, with DOSBox-X's [dos] lfn off and on. What a label names is the
// program's own host-to-DOS naming under the same rules (listDosEntries);
// what the emulator entered or ran, each folder and program writes into
// C:\LOG.TXT. The emulator is driven by drive_menu.sh / drive_menu.mjs.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>

#include "platform/dosfs/dos_folder_tables.h"
#include "platform/dosfs/dos_names.h"
#include "support/menu_selections.h"
#include "support/name_rules_for_test.h"
#include "support/run_tvx.h"

namespace fs = std::filesystem;

namespace {

// The emulator's folders list "." and ".." first, as tmpfs does; the tree is
// made there so that the emulator meets the entries in the host's order.
struct Scratch {
    Scratch() {
        static int counter = 0;
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        root = base / ("tvx-emulators-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(root / "C");
    }
    ~Scratch() { fs::remove_all(root); }
    fs::path root;
};

const char* const folders[] = {"Long Folder Name", "Long Folder Name 2", "Music", "MUSIC", "a,b", "X+Y",
                               "Long.Folder.Name", "ver1.2.3", "GAMES", "s;t", "[x]", "Game.1", "Game.2"};
const char* const programs[] = {"installgame.bat", "installdisk.bat", "installvideo.bat", "installsound.bat",
                                "RUN.BAT", "a=b.bat", "my prog.bat"};

struct Emulator {
    const char* core;     // "dosbox-x" or "dosbox"
    const char* names;    // TVX_DOS_NAMES
    bool lfn;
};

std::string runDriver(const Emulator& e, const fs::path& work, int& exitStatus) {
    const std::string cache = (fs::path(tvxBinary()).parent_path() / "npm-emulators").string();
    const std::string driver = std::string(TVX_SOURCE_DIR) + "/tests/dosboxx/drive_menu.sh";
    const std::string command = "bash '" + driver + "' '" + cache + "' '" + work.string() + "' " + e.core + " " +
                                (e.lfn ? "true" : "false") + " >'" + (work / "driver.out").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return readBytes(work / "driver.out");
}

void everySelectionRunsWhatItsLabelNames(const Emulator& e) {
    Scratch s;
    const fs::path top = s.root / "C" / "TOP";
    for (const char* f : folders) fs::create_directories(top / f);
    for (const char* p : programs) writeBytes(top / p, std::string("echo file:") + p + ">>C:\\LOG.TXT\r\nz-z\r\n");

    const std::map<std::string, std::string> env = {{"TVX_DRIVE_C", (s.root / "C").string()},
                                                    {"TVX_DOS_SHELL", "dosbox"},
                                                    {"TVX_DOS_NAMES", e.names},
                                                    {"TVX_DOS_LFN", e.lfn ? "true" : "false"}};
    // Colour menus for the tree, style A, boxes taking turns; ENTER to proceed
    // and to leave the reminder.
    const TvxRun made = runTvx({top, {}, env, "3AN\r\r\r", 60});
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    const std::string batch = readBytes(top / "Z-Z.BAT");

    const NameRulesForTest rules({std::string(e.names) == "dosbox-x" ? DosNamer::dosboxX : DosNamer::dosbox, e.lfn});
    const bool dosboxXRules = dosNameRules().namer == DosNamer::dosboxX;
    const std::vector<DosEntry> entries = listDosEntries(top.string());
    const std::vector<Selection> selections = selectionsToCheck(batch, entries);
    std::set<std::string> offered;
    for (const Selection& sel : selections) offered.insert(sel.expected);
    // Every program and folder is offered but for the case pair: DOSBox-X
    // without long file names calls it MUSIC and MUSIC~1 or MUSIC twice,
    // depending on the folder's order, so it offers neither.
    // DOSBox 0.74 keeps , ; = [ ] in its names, which DOS then refuses, and
    // gives VER1.2.3, which no command can name: those are not offered there.
    const bool pairOffered = !dosboxXRules || e.lfn;
    const std::set<std::string> refusedByDosbox = {"a,b", "s;t", "[x]", "ver1.2.3", "a=b.bat"};
    auto mustBeOffered = [&](const std::string& name) { return dosboxXRules || !refusedByDosbox.count(name); };
    for (const char* f : folders) {
        const bool pair = std::string(f) == "Music" || std::string(f) == "MUSIC";
        if (!mustBeOffered(f)) continue;
        EXPECT_EQ(offered.count(std::string("dir:") + f), pair && !pairOffered ? 0u : 1u) << f << ":\n" << batch;
    }
    for (const char* p : programs) {
        if (!mustBeOffered(p)) continue;
        EXPECT_TRUE(offered.count(std::string("file:") + p)) << p << " not offered";
    }

    // Each folder's own Z-Z.BAT says where the emulator is and goes back.
    for (const char* f : folders) writeBytes(top / f / "Z-Z.BAT", std::string("echo dir:") + f + ">>C:\\LOG.TXT\r\ncd ..\r\nz-z\r\n");
    const TvxRun autoexec = runTvx({top, {"--dosbox-autoexec"}, env, "", 60});
    ASSERT_EQ(autoexec.exitStatus, 0) << autoexec.err;
    // The emulator mounts C itself; the rest of the lines are the user's.
    std::string lines;
    std::istringstream in(autoexec.out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("mount ", 0) != 0) lines += line + "\n";
    writeBytes(s.root / "autoexec.txt", lines + "call z-z\n");
    std::string keys;
    for (const Selection& sel : selections) keys += std::string(1, sel.key) + "\n";
    writeBytes(s.root / "keys.txt", keys);

    int status = 0;
    std::string driverOut = runDriver(e, s.root, status);
    // The core now and then stops with "table index is out of bounds" inside
    // its own code; a second run shows whether the menu or the core failed.
    if (status != 0 && driverOut.find("RuntimeError") != std::string::npos) {
        std::cerr << "the emulator's core stopped; running it once more:\n" << driverOut.substr(driverOut.size() > 600 ? driverOut.size() - 600 : 0) << "\n";
        fs::remove(s.root / "C" / "LOG.TXT");
        driverOut = runDriver(e, s.root, status);
    }
    if (status == 77) GTEST_SKIP() << driverOut;
    ASSERT_EQ(status, 0) << driverOut;

    const std::vector<std::string> logged = crlfLines(readBytes(s.root / "LOG.TXT"));
    ASSERT_EQ(logged.size(), selections.size()) << driverOut;
    const std::string wrong = selectionsRunOtherwise(selections, logged, "emulator");
    EXPECT_EQ(wrong, "") << e.core << (e.lfn ? " lfn=true" : " lfn=false")
                         << ": key, command, what its label names and what the emulator did:\n"
                         << wrong;
}

}  // namespace

TEST(EmulatorMenus, DosboxXRunsWhatEachLabelNames) { everySelectionRunsWhatItsLabelNames({"dosbox-x", "dosbox-x", false}); }

TEST(EmulatorMenus, DosboxXWithLongFileNamesRunsWhatEachLabelNames) {
    everySelectionRunsWhatItsLabelNames({"dosbox-x", "dosbox-x", true});
}

// The package's DOSBox core names entries as DOSBox 0.74 does.
TEST(EmulatorMenus, DosboxCoreRunsWhatEachLabelNames) { everySelectionRunsWhatItsLabelNames({"dosbox", "dosbox", false}); }
