// The DOS side of the menus: the TVX.EXE image against its source, writing
// it into a DOS folder, the DOSBox [autoexec] lines, and the host settings
// and options through the built binary.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "dosside/dos_tvx.h"
#include "dosside/dosbox_autoexec.h"
#include "dosside/more_com_image.h"
#include "dosside/tvx_exe_image.h"
#include "platform/dosfs/dos_error.h"
#include "support/run_tvx.h"
#include "support/test_machine.h"
#include "workfiles/home_dir.h"

namespace fs = std::filesystem;

namespace {

// The embedded images become strings built from iterators, so zero bytes inside them are kept and
// they compare directly with what readBytes returns.
const std::string imageBytes(tvxExeImage.begin(), tvxExeImage.end());
const std::string moreBytes(moreComImage.begin(), moreComImage.end());
const std::string keyReader(keyReaderBytes.begin(), keyReaderBytes.end());

// Binary mode and a stream buffer iterator keep whitespace and line ends as they are on disk. A
// file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison, not an exception.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads a little-endian 16-bit value: the bytes FE FF give 0xFE | 0xFF << 8 = 0xFFFE. The casts
// matter where char is signed, because 0xFE would otherwise widen to a negative number and spoil
// the upper bits. The offset is not checked, so the caller makes sure that both bytes exist.
unsigned word(const std::string& bytes, std::size_t offset) {
    return static_cast<unsigned char>(bytes[offset]) | static_cast<unsigned char>(bytes[offset + 1]) << 8;
}

// A temporary tree that lives as long as the object. The drive is a subfolder of root, so a test
// can put its own output beside the drive without files() counting it.
struct Scratch {
    Scratch() {
        static int counter = 0;
        // The process id keeps test processes running at the same time apart, and the counter
        // keeps the objects within one process apart.
        root = fs::temp_directory_path() / ("tvx-dosside-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        drive = root / "c";
        fs::create_directories(drive);
    }
    ~Scratch() { fs::remove_all(root); }
    // The drive variable is set after the caller's values, so it wins over a TVX_DRIVE_C passed
    // in. The map is taken by value, which leaves the caller's copy unchanged.
    TvxRun run(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
        env["TVX_DRIVE_C"] = drive.string();
        return runTvx({drive, std::move(args), env, "", 60});
    }
    // Every host file below the drive with its bytes.
    std::map<std::string, std::string> files() const {
        // Keys are relative to the drive and sorted by the map, so the order in which the host
        // lists a folder has no effect. Folders are left out: a drive holding just empty folders
        // gives an empty map.
        std::map<std::string, std::string> all;
        for (const auto& entry : fs::recursive_directory_iterator(drive))
            if (entry.is_regular_file()) all[fs::relative(entry.path(), drive).string()] = readBytes(entry.path());
        return all;
    }
    fs::path root, drive;
};

}  // namespace

TEST(DosTvxImage, IsWhatNasmAssemblesFromTheSource) {
    // A shell that cannot find nasm returns a nonzero status, and the test is then skipped, not
    // failed, so the suite still runs on a machine without the assembler.
    if (std::system("nasm -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "nasm is not installed: the image cannot be checked";
    const std::pair<std::string, std::string> programs[] = {{"tvx.asm", imageBytes}, {"more.asm", moreBytes}};
    for (const auto& [source, bytes] : programs) {
        Scratch s;
        const fs::path out = s.root / "PROGRAM";
        const std::string command =
            "nasm -f bin -o '" + out.string() + "' '" + std::string(TVX_SOURCE_DIR) + "/dos/" + source + "'";
        // This has to be an ASSERT: after a failed assembly there may be no output file, and the
        // comparison below would then blame a stale header for what is a broken source or command.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(readBytes(out), bytes) << "run dos/make_image_header.sh after changing dos/" << source;
    }
}

TEST(DosTvxImage, IsAnExeProgramWhoseHeaderMatchesItsSize) {
    // DOS loads a file as .EXE only by its MZ signature; without it, it would
    // run the header bytes as code.
    ASSERT_GE(imageBytes.size(), 32u);
    EXPECT_EQ(imageBytes.substr(0, 2), "MZ");
    // The MZ header gives the file size as 512-byte pages, the last one possibly partial, plus the
    // bytes used in that last page, where 0 means a full page. A file of 1300 bytes has 3 pages
    // and 276 in the last: 2 * 512 + 276 = 1300. One of 1024 bytes has 2 pages and 0: 512 + 512.
    const unsigned lastPage = word(imageBytes, 2), pages = word(imageBytes, 4);
    EXPECT_EQ((pages - 1) * 512 + (lastPage ? lastPage : 512), imageBytes.size());
    EXPECT_EQ(word(imageBytes, 6), 0u);                 // no relocations
    // The header counts its own size in paragraphs of 16 bytes, so the word must be 2. The program
    // image starts right after it, which is why 32 is subtracted below.
    EXPECT_EQ(word(imageBytes, 8) * 16, 32u);           // the header's size
    const unsigned image = static_cast<unsigned>(imageBytes.size()) - 32;
    // The word at 10 is the least extra memory, in paragraphs, that DOS must give the program
    // beyond its image. Image and extra together have to reach 64K, because the stack pointer
    // checked below starts at the top of the segment.
    EXPECT_GE(image + word(imageBytes, 10) * 16, 0x10000u);  // a whole segment for buffers and stack
    EXPECT_LT(image, 0x2000u);                          // below the first buffer
    EXPECT_EQ(word(imageBytes, 16), 0xFFFEu);           // SP
    // The texts a DOS user reads.
    EXPECT_NE(imageBytes.find("the menu maker runs on the host"), std::string::npos);
    EXPECT_NE(imageBytes.find("Z-Z.ANS was missing: run tvx on the host"), std::string::npos);
}

TEST(InstallDosTvx, WritesTheImageIntoTheFolderHoweverItIsWritten) {
    // One folder in five spellings: with the drive, with a trailing backslash, from the root,
    // relative to the current folder, and in mixed case. The returned path is the same full
    // upper-case one for each.
    const char* folders[] = {"C:\\UTIL", "C:\\UTIL\\", "\\UTIL", "util", "c:\\Util"};
    for (const char* folder : folders) {
        // A new machine for each spelling, so that a TVX.EXE written for the previous one cannot
        // satisfy the check.
        TestMachine m;
        m.makeHostFolder("UTIL");
        EXPECT_EQ(installDosTvx(m.io.disk, folder), "C:\\UTIL\\TVX.EXE") << folder;
        EXPECT_EQ(m.readHostFile("UTIL/TVX.EXE"), imageBytes) << folder;
    }
    // Over an older file, whole.
    TestMachine m;
    // The old content is a run of one letter, so if the image is the shorter of the two, bytes
    // left behind by a write without truncation would show in the comparison.
    m.writeHostFile("TVX.EXE", std::string(5000, 'x'));
    EXPECT_EQ(installDosTvx(m.io.disk, "C:\\"), "C:\\TVX.EXE");
    EXPECT_EQ(m.readHostFile("TVX.EXE"), imageBytes);
}

TEST(InstallDosTvx, AMissingFolderIsPathNotFound) {
    TestMachine m;
    // The error is caught by hand because its message is checked too. FAIL leaves the test
    // function when the call returns normally, so the test cannot pass without an exception.
    try {
        installDosTvx(m.io.disk, "C:\\NOPE");
        FAIL() << "no error";
    } catch (const DosError& e) {
        EXPECT_EQ(e.message, dosmsg::pathNotFound);
    }
    EXPECT_FALSE(m.hostFileExists("NOPE"));
}

TEST(DosboxAutoexec, MountsDrivesAndPutsTheKeyReaderFolderOnThePath) {
    // The start and end of the block are compared exactly; what lies between them depends on the
    // case and is checked through the texts that must and must not occur.
    struct Case {
        std::string name;
        std::string dosPath;
        bool tvxInUtil;  // C:\UTIL holds TVX.EXE
        DosShellSetting setting;
        std::vector<std::string> wanted, unwanted;
    };
    const std::string forNote = "REM DOSBox's shell has no FOR: make the menus with TVX_DOS_SHELL=dosbox.";
    const std::string noTvxNote = "REM No TVX.EXE on this PATH: tvx --install-dos-tvx FOLDER writes one.";
    const std::string commandNote =
        "REM These menus use FOR: run them under FreeCOM or MS-DOS COMMAND.COM.";
    const Case cases[] = {
        // Without a DOS PATH, Z-KEY.COM goes into the root of the current drive.
        {"no PATH", "", false, {}, {"PATH Z:\\;C:\\\n", forNote, noTvxNote}, {commandNote}},
        {"TVX.EXE in C:\\UTIL", "C:\\DOS;c:\\util", true, {DosShell::dosbox, true},
         {"PATH Z:\\;C:\\DOS;C:\\UTIL\n"}, {forNote, noTvxNote, commandNote, "C:\\;"}},
        {"a PATH without TVX.EXE", "C:\\UTIL", false, {DosShell::command, true},
         {"PATH Z:\\;C:\\UTIL;C:\\\n", noTvxNote, commandNote}, {forNote}},
    };
    for (const Case& c : cases) {
        TestMachine m;
        m.makeHostFolder("DOS");
        m.makeHostFolder("UTIL");
        m.makeHostFolder("My Games/SUB");
        if (c.tvxInUtil) m.writeHostFile("UTIL/TVX.EXE", imageBytes);
        // D is mapped before A on purpose: the expected head lists the mounts in letter order, not
        // in the order of mapping.
        const fs::path d = m.mapDrive('D');
        const fs::path a = m.mapDrive('A');
        m.enterFolder("My Games/SUB");
        const std::string text = dosboxAutoexec(m.io.disk, c.dosPath, c.setting);
        const std::string head = "REM Kalvorin: lines for the [autoexec] section of dosbox.conf.\n"
                                 "mount A \"" + a.string() + "\" -t floppy\n"
                                 "mount C \"" + m.root().string() + "\"\n"
                                 "mount D \"" + d.string() + "\"\n";
        EXPECT_EQ(text.substr(0, head.size()), head) << c.name;
        // The CD line has to use names DOS can read, so the host folder "My Games" appears as
        // MYGAME~1: the space is dropped, six letters are kept and ~1 is added.
        const std::string tail = "C:\nCD \\MYGAME~1\\SUB\nREM Type Z-Z in a folder with a menu to show it.\n";
        // Needed before the subtraction below: with a text shorter than the tail the unsigned
        // difference would wrap, and substr would throw.
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << c.name << "\n" << text;
        for (const std::string& w : c.wanted) EXPECT_NE(text.find(w), std::string::npos) << c.name << ": " << w;
        for (const std::string& u : c.unwanted) EXPECT_EQ(text.find(u), std::string::npos) << c.name << ": " << u;
        // DOSBox reads "<", ">" and "|" in any line, a REM too, as redirection.
        EXPECT_EQ(text.find_first_of("<>|"), std::string::npos) << c.name;
    }
}

TEST(HostOptions, InstallDosTvxWritesTheProgramAndReportsIt) {
    Scratch s;
    fs::create_directories(s.drive / "UTIL");
    const TvxRun ok = s.run({"--install-dos-tvx", "C:\\UTIL"}, {{"TVX_PATH", "C:\\UTIL"}});
    EXPECT_EQ(ok.exitStatus, 0) << ok.err;
    EXPECT_EQ(ok.out,
              "tvx: wrote C:\\UTIL\\TVX.EXE\n"
              "tvx: wrote C:\\UTIL\\Z-KEY.COM\n"
              "tvx: wrote C:\\UTIL\\MORE.COM\n");
    EXPECT_EQ(readBytes(s.drive / "UTIL" / "TVX.EXE"), imageBytes);
    EXPECT_EQ(readBytes(s.drive / "UTIL" / "Z-KEY.COM"), keyReader);
    EXPECT_EQ(readBytes(s.drive / "UTIL" / "MORE.COM"), moreBytes);

    // Exit status 1 stands for a DOS error while doing the work, and 2, below, for a command line
    // that is incomplete. Both runs use the drive of the first one, so the final file count also
    // shows that they wrote nothing.
    const TvxRun missing = s.run({"--install-dos-tvx", "C:\\NOPE"});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(missing.err, "tvx: Path not found: C:\\NOPE\\TVX.EXE\n");
    const TvxRun noFolder = s.run({"--install-dos-tvx"});
    EXPECT_EQ(noFolder.exitStatus, 2);
    EXPECT_EQ(std::count(noFolder.err.begin(), noFolder.err.end(), '\n'), 1) << noFolder.err;
    EXPECT_EQ(s.files().size(), 3u);  // UTIL\TVX.EXE, Z-KEY.COM and MORE.COM only
}

TEST(InstallDosTvx, TheNewHomeDirIsMadeWhole) {
    struct Case {
        std::string name, dosPath;
        std::vector<std::pair<std::string, std::string>> before;  // host files
        std::vector<std::string> said;                             // after "wrote ...\\TVX.EXE", "wrote ...\\Z-KEY.COM"
        std::map<std::string, std::string> after;                  // host files then, beside the three programs
    };
    const std::string table = "taught commands\r\n";
    // Carrying TVX.CNF over is a copy: the old file is still listed afterwards. In the third case
    // C:\DOS was the home, since it held TVX.EXE, and C:\UTIL takes over by coming earlier on the
    // PATH. The two MORE.COM cases differ in the old file's text alone: the one containing
    // Kalvorin is overwritten, the other is kept.
    const Case cases[] = {
        {"the taught commands move with the home", "C:\\UTIL", {{"TVX.CNF", table}},
         {"wrote C:\\UTIL\\MORE.COM", "carried C:\\TVX.CNF over to C:\\UTIL\\TVX.CNF"},
         {{"TVX.CNF", table}, {"UTIL/TVX.CNF", table}}},
        {"a TVX.CNF in the new home is kept", "C:\\UTIL", {{"TVX.CNF", table}, {"UTIL/TVX.CNF", "mine\r\n"}},
         {"wrote C:\\UTIL\\MORE.COM", "kept C:\\UTIL\\TVX.CNF; C:\\TVX.CNF is no longer read"},
         {{"TVX.CNF", table}, {"UTIL/TVX.CNF", "mine\r\n"}}},
        {"from one home on the PATH to an earlier one", "C:\\UTIL;C:\\DOS",
         {{"DOS/TVX.EXE", "MZ"}, {"DOS/TVX.CNF", table}},
         {"wrote C:\\UTIL\\MORE.COM", "carried C:\\DOS\\TVX.CNF over to C:\\UTIL\\TVX.CNF"},
         {{"DOS/TVX.EXE", "MZ"}, {"DOS/TVX.CNF", table}, {"UTIL/TVX.CNF", table}}},
        {"a folder off the PATH moves nothing", "", {{"TVX.CNF", table}},
         {"wrote C:\\UTIL\\MORE.COM",
          "C:\\UTIL is not the first folder of the DOS PATH that holds TVX.EXE, so TVX.CNF stays in C:\\"},
         {{"TVX.CNF", table}}},
        {"another MORE.COM is left alone", "C:\\UTIL", {{"UTIL/MORE.COM", "MS-DOS MORE"}},
         {"kept C:\\UTIL\\MORE.COM, another program of that name"}, {{"UTIL/MORE.COM", "MS-DOS MORE"}}},
        {"an older MORE.COM of ours is replaced", "C:\\UTIL", {{"UTIL/MORE.COM", "old Kalvorin MORE"}},
         {"wrote C:\\UTIL\\MORE.COM"}, {}},
    };
    for (const Case& c : cases) {
        TestMachine m;
        m.makeHostFolder("UTIL");
        for (const auto& [file, bytes] : c.before) m.writeHostFile(file, bytes);
        // The messages are compared as a sequence, so these two must come first and the case's own
        // lines must follow in the order they are reported.
        std::vector<std::string> said = {"wrote C:\\UTIL\\TVX.EXE", "wrote C:\\UTIL\\Z-KEY.COM"};
        said.insert(said.end(), c.said.begin(), c.said.end());
        EXPECT_EQ(installDosTvxHome(m.io.disk, "C:\\UTIL", c.dosPath), said) << c.name;
        std::map<std::string, std::string> after = c.after;
        // emplace does not replace an existing key. That lets a case name its own UTIL/MORE.COM:
        // "MS-DOS MORE" stays the expected content there, where an assignment would put our image
        // in its place.
        after.emplace("UTIL/TVX.EXE", imageBytes);
        after.emplace("UTIL/Z-KEY.COM", keyReader);
        after.emplace("UTIL/MORE.COM", moreBytes);
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(m.root()))
            if (entry.is_regular_file()) files[fs::relative(entry.path(), m.root()).string()] = readBytes(entry.path());
        // Comparing whole maps also catches files that should not be there, such as a stray
        // TVX.CNF in the new folder.
        EXPECT_EQ(files, after) << c.name;
    }
}

TEST(HostOptions, DosShellSettingPicksTheDispatchFormAndRefusesOtherValues) {
    struct Case {
        std::string value;  // "-" for unset
        int status;
        bool forLines;
    };
    // Unset and empty both mean the default, which is the FOR form. The value is matched with its
    // case, so "DOSBox" is refused although "dosbox" is accepted.
    const Case cases[] = {{"-", 0, true}, {"", 0, true}, {"command", 0, true}, {"dosbox", 0, false},
                          {"DOSBox", 2, false}, {"cmd", 2, false}};
    for (const Case& c : cases) {
        Scratch s;
        std::map<std::string, std::string> env;
        if (c.value != "-") env["TVX_DOS_SHELL"] = c.value;
        const TvxRun run = s.run({"2", "A", "N"}, env);
        EXPECT_EQ(run.exitStatus, c.status) << c.value << ": " << run.err;
        if (c.status == 2) {
            EXPECT_EQ(run.err, "tvx: TVX_DOS_SHELL is \"" + c.value +
                                   "\"; it takes dosbox (DOSBox's own shell) or command (a DOS COMMAND.COM)\n");
            EXPECT_TRUE(s.files().empty()) << c.value;  // nothing touched
            // A refused setting leaves no batch file to read, so the checks of the dispatch form
            // are passed over.
            continue;
        }
        const std::string batch = readBytes(s.drive / "Z-Z.BAT");
        // The two forms exclude each other: a batch file has either the FOR line or the errorlevel
        // line, so the second check expects the opposite of the first.
        EXPECT_EQ(batch.find("for %%a in (") != std::string::npos, c.forLines) << c.value;
        EXPECT_EQ(batch.find("if errorlevel 33 set err=:33\r\n") != std::string::npos, !c.forLines) << c.value;
    }
}

TEST(HostOptions, DosboxAutoexecPrintsTheBlockAndTouchesNothing) {
    Scratch s;
    const TvxRun run = s.run({"--dosbox-autoexec"}, {{"TVX_PATH", "C:\\UTIL"}, {"TVX_DOS_SHELL", "dosbox"}});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("mount C \"" + s.drive.string() + "\"\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("PATH Z:\\;C:\\UTIL;C:\\\n"), std::string::npos) << run.out;
    EXPECT_TRUE(s.files().empty());
    const TvxRun help = s.run({"--help"});
    EXPECT_NE(help.out.find("--install-dos-tvx DOSFOLDER"), std::string::npos);
    EXPECT_NE(help.out.find("--dosbox-autoexec"), std::string::npos);
    EXPECT_NE(help.out.find("TVX_DOS_SHELL"), std::string::npos);
}
