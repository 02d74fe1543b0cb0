#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "builder/batch_hook.h"
#include "support/run_tvx.h"
#include "support/screen_frames.h"
#include "support/test_machine.h"

namespace {

const std::string hook = "IF EXIST Z-Z.BAT Z-Z\r\n";

std::string listingLine(const std::string& name, const std::string& ext, bool folder = false) {
    std::string line = name;
    line.resize(8, ' ');
    std::string e = ext;
    e.resize(3, ' ');
    return line + " " + e + (folder ? " <DIR>     12-22-26   9:05a" : "       123 12-22-26   9:05p");
}

// The lines of a listing as the interpreter writes it, with the given entry
// lines: what the capture hands the hook.
std::vector<std::string> listingOf(const std::vector<std::string>& entries) {
    std::vector<std::string> lines{"", " Volume in drive C has no label", " Directory of  C:\\", ""};
    lines.insert(lines.end(), entries.begin(), entries.end());
    lines.push_back("        " + std::to_string(entries.size()) + " File(s)   1000000 bytes free");
    return lines;
}

bool statusShown(const TestMachine& m, const std::string& text) {
    return m.rowText(25).find(text) != std::string::npos;
}

void makeReadOnly(TestMachine& m, const std::string& name) {
    std::filesystem::permissions(m.root() / name,
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
}

}  // namespace

TEST(BatchHook, AppendsTheCallOnceToBatchFilesThatLackIt) {
    TestMachine m;
    struct File {
        std::string name, before, after;
    };
    const File files[] = {
        {"AUTOEXEC.BAT", "ECHO HI\r\n", "ECHO HI\r\n\r\n" + hook},  // an empty line, then the call
        {"GO.BAT", "CD GAMES", "CD GAMES\r\n" + hook},              // the line end completes the last line
        {"HOOKED.BAT", "@echo off\r\nif exist z-z.bat z-z\r\n", "@echo off\r\nif exist z-z.bat z-z\r\n"},
        {"MENTION.BAT", "rem back to the Z-z menu", "rem back to the Z-z menu"},
        {"EMPTY.BAT", "", "\r\n" + hook},
        {"Z-Z.BAT", "@echo off\r\n", "@echo off\r\n"},            // the menu itself is not examined
        {"Z-ZED.BAT", "echo\r\n", "echo\r\n"},
        {"NOTES.TXT", "text\r\n", "text\r\n"},
        {"MARK.BAT", "ECHO A\r\n\x1a", "ECHO A\r\n\r\n" + hook + "\x1a"},  // DOS stops at the mark
        // A call behind the mark is never run, so it does not count.
        {"BEHIND.BAT", "ECHO B\r\n\x1a" + hook, "ECHO B\r\n\r\n" + hook + "\x1a" + hook},
    };
    for (const auto& f : files) m.writeHostFile(f.name, f.before);
    m.makeHostFolder("X.BAT");
    const std::vector<std::string> listing =
        listingOf({listingLine("AUTOEXEC", "BAT"), listingLine("BEHIND", "BAT"), listingLine("EMPTY", "BAT"),
                   listingLine("GO", "BAT"), listingLine("HOOKED", "BAT"), listingLine("MARK", "BAT"),
                   listingLine("MENTION", "BAT"), listingLine("NOTES", "TXT"), listingLine("TVX", "TMP"),
                   listingLine("X", "BAT", true), listingLine("Z-Z", "BAT"), listingLine("Z-ZED", "BAT")});

    for (int run = 1; run <= 2; ++run) {
        hookBatchFiles(m.state, listing);
        for (const auto& f : files) EXPECT_EQ(m.readHostFile(f.name), f.after) << f.name << " run " << run;
    }
    EXPECT_TRUE(std::filesystem::is_directory(m.root() / "X.BAT"));
    EXPECT_EQ(m.io.console.beepCount(), 0);
    // The last batch file examined was MENTION.BAT.
    EXPECT_TRUE(statusShown(m, "-=[Checking .\\MENTION.BAT for Z-Z Command]=-")) << m.rowText(25);
}

TEST(BatchHook, ReadOnlyFileIsReportedAndTheRestStillHooked) {
    TestMachine m;
    m.writeHostFile("A.BAT", "ECHO A\r\n");
    m.writeHostFile("LOCKED.BAT", "ECHO L\r\n");
    m.writeHostFile("Z.BAT", "ECHO Z\r\n");
    makeReadOnly(m, "LOCKED.BAT");
    const std::vector<std::string> listing = listingOf({listingLine("A", "BAT"), listingLine("LOCKED", "BAT"), listingLine("Z", "BAT")});

    hookBatchFile(m.state, listingLine("LOCKED", "BAT"));
    EXPECT_TRUE(statusShown(m, "-=[.\\LOCKED.BAT File Write Protected, Z-Z Not Added]=-")) << m.rowText(25);
    EXPECT_EQ(m.io.console.beepCount(), 1);

    hookBatchFiles(m.state, listing);
    EXPECT_EQ(m.readHostFile("LOCKED.BAT"), "ECHO L\r\n");
    EXPECT_EQ(m.readHostFile("A.BAT"), "ECHO A\r\n\r\n" + hook);
    EXPECT_EQ(m.readHostFile("Z.BAT"), "ECHO Z\r\n\r\n" + hook);
    EXPECT_EQ(m.io.console.beepCount(), 2);
}

TEST(BatchHook, PathIsTheTargetDirectory) {
    TestMachine m;
    m.writeHostFile("GAMES/START.BAT", "ECHO S\r\n");
    m.state.targetDir = "C:\\GAMES";
    hookBatchFile(m.state, listingLine("START", "BAT"));
    EXPECT_TRUE(statusShown(m, "-=[Checking C:\\GAMES\\START.BAT for Z-Z Command]=-")) << m.rowText(25);
    EXPECT_EQ(m.readHostFile("GAMES/START.BAT"), "ECHO S\r\n\r\n" + hook);
}

namespace {

// Whether the test's user can read a file despite its permissions (a superuser can).
bool readableAnyway(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return in.good() && in.peek() != std::ifstream::traits_type::eof();
}

}  // namespace

TEST(BatchHook, AFileThatCannotBeReadIsReportedAndTheRestStillHooked) {
    TestMachine m;
    m.writeHostFile("A.BAT", "ECHO A\r\n");
    m.writeHostFile("Z.BAT", "ECHO Z\r\n");
    // GONE.BAT is in the listing but was deleted since: reading it fails for
    // any user, a superuser too.
    const std::vector<std::string> listing = listingOf({listingLine("A", "BAT"), listingLine("GONE", "BAT"), listingLine("Z", "BAT")});
    hookBatchFile(m.state, listingLine("GONE", "BAT"));
    EXPECT_TRUE(statusShown(m, "-=[.\\GONE.BAT File Not Readable, Z-Z Not Added]=-")) << m.rowText(25);
    EXPECT_EQ(m.io.console.beepCount(), 1);
    hookBatchFiles(m.state, listing);
    EXPECT_EQ(m.readHostFile("A.BAT"), "ECHO A\r\n\r\n" + hook);
    EXPECT_EQ(m.readHostFile("Z.BAT"), "ECHO Z\r\n\r\n" + hook);
    EXPECT_FALSE(m.hostFileExists("GONE.BAT"));
    EXPECT_EQ(m.io.console.beepCount(), 2);
}

TEST(BatchHook, AFileWithoutReadPermissionIsReported) {
    TestMachine m;
    m.writeHostFile("SECRET.BAT", "ECHO S\r\n");
    std::filesystem::permissions(m.root() / "SECRET.BAT", std::filesystem::perms::none);
    if (readableAnyway(m.root() / "SECRET.BAT"))
        GTEST_SKIP() << "this user reads SECRET.BAT despite mode 000 (a superuser); "
                        "BatchHookBinary.AnUnreadableBatchFileIsPassedOver runs it as a normal user";
    hookBatchFile(m.state, listingLine("SECRET", "BAT"));
    EXPECT_TRUE(statusShown(m, "-=[.\\SECRET.BAT File Not Readable, Z-Z Not Added]=-")) << m.rowText(25);
    EXPECT_EQ(m.io.console.beepCount(), 1);
}

namespace {

// A drive folder that a normal user may use; when the tests run as a
// superuser the program is run as the user "nobody", for whom mode 000
// really means unreadable. Everything that user must reach lies in one fresh
// folder under the temporary directory: the drive and a copy of tvx, since
// the build folder may be in a home that nobody else can enter (/root).
struct NormalUserDrive {
    NormalUserDrive() {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "tvx-hook-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp " + pattern + " failed");
        root = pattern;
        drive = root / "c";
        fs::create_directories(drive / "SUB");
        for (const auto& folder : {root, drive, drive / "SUB"}) fs::permissions(folder, fs::perms::all);
        program = root / "tvx";
        fs::copy_file(tvxBinary(), program);
        fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
        if (::geteuid() == 0) uid = gid = 65534;
    }
    ~NormalUserDrive() { std::filesystem::remove_all(root); }
    void write(const std::string& relative, const std::string& bytes, std::filesystem::perms mode) const {
        std::ofstream(drive / relative, std::ios::binary) << bytes;
        std::filesystem::permissions(drive / relative, mode);
    }
    std::string read(const std::string& relative) const {
        std::filesystem::permissions(drive / relative, std::filesystem::perms::owner_read,
                                     std::filesystem::perm_options::add);
        std::ifstream in(drive / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    TvxRun run(const std::string& keys, std::vector<std::string> args = {}) const {
        TvxRunOptions o{drive, std::move(args), {{"TVX_DRIVE_C", drive.string()}, {"TVX_SCREEN", (root / "screen").string()}},
                        keys, 60};
        o.uid = uid;
        o.gid = gid;
        o.binary = program;
        return runTvx(o);
    }
    int lastFrameBeeps() const {
        const auto frames = readScreenFrames(root / "screen");
        return frames.empty() ? -1 : frames.back().beeps;
    }
    std::filesystem::path root, drive, program;
    int uid = -1, gid = -1;
};

}  // namespace

TEST(BatchHookBinary, AnUnreadableBatchFileIsPassedOver) {
    using std::filesystem::perms;
    NormalUserDrive d;
    const perms shared = perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
                         perms::others_read | perms::others_write;
    d.write("GO.BAT", "ECHO GO\r\n", shared);
    d.write("SUB/A.BAT", "ECHO A\r\n", shared);
    d.write("SUB/SECRET.BAT", "ECHO S\r\n", perms::none);

    // A pass over both folders: the unreadable file is reported, every menu is made.
    const TvxRun pass = d.run("3CNY\r");
    EXPECT_EQ(pass.exitStatus, 0) << pass.err;
    // The status line is gone by the next key wait; the beep is counted.
    EXPECT_EQ(d.lastFrameBeeps(), 1);
    for (const auto& menu : {"Z-Z.BAT", "Z-Z.ANS", "SUB/Z-Z.BAT", "SUB/Z-Z.ANS"})
        EXPECT_TRUE(std::filesystem::exists(d.drive / menu)) << menu;
    for (const auto& left : {"TVX.TMP", "SUB/TVX.TMP", "TVX.DIR"})
        EXPECT_FALSE(std::filesystem::exists(d.drive / left)) << left;
    EXPECT_EQ(d.read("GO.BAT"), "ECHO GO\r\n\r\n" + hook);
    EXPECT_EQ(d.read("SUB/A.BAT"), "ECHO A\r\n\r\n" + hook);
    std::filesystem::permissions(d.drive / "SUB/SECRET.BAT", perms::none);

    // A single menu in the folder: made, with the unreadable file on it.
    const TvxRun single = runTvx([&] {
        TvxRunOptions o{d.drive / "SUB", {"1 A N"}, {{"TVX_DRIVE_C", d.drive.string()}}, "", 60};
        o.uid = d.uid;
        o.gid = d.gid;
        o.binary = d.program;
        return o;
    }());
    EXPECT_EQ(single.exitStatus, 0) << single.err;
    EXPECT_NE(d.read("SUB/Z-Z.BAT").find("SECRET"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(d.drive / "SUB/TVX.TMP"));
    EXPECT_EQ(d.read("SUB/SECRET.BAT"), "ECHO S\r\n");
}
