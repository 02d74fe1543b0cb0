// The built program against an unlucky or hostile host: signals during a
// walk and a pass without a terminal, few descriptors left by its parent,
// folders that fail to read, and entries DOS would run as something else.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/run_tvx.h"

namespace fs = std::filesystem;

namespace {

struct Drive {
    Drive() {
        static int counter = 0;
        root = fs::temp_directory_path() / ("tvx-hostile-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(root);
    }
    ~Drive() {
        std::error_code ec;
        fs::permissions(root / "LOCKED", fs::perms::owner_all, ec);
        fs::remove_all(root);
    }
    void write(const std::string& name, const std::string& bytes = "x") const {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool has(const std::string& name) const { return fs::exists(root / name); }
    fs::path root;
};

// The program started in the drive's root with its standard input on a pipe
// that the test writes to, and whatever the child is to do to itself first.
struct Running {
    pid_t pid = -1;
    int keys = -1;
    Running(const Drive& d, const std::vector<std::string>& args, const std::function<void()>& inChild = {}) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(pipeFds[0], STDIN_FILENO);
            const int sink = ::open("/dev/null", O_WRONLY);
            ::dup2(sink, STDOUT_FILENO);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            ::close(sink);
            if (::chdir(d.root.c_str()) != 0) ::_exit(120);
            if (inChild) inChild();
            std::vector<std::string> all{tvxBinary()};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            const std::string drive = "TVX_DRIVE_C=" + d.root.string();
            std::vector<char*> env{const_cast<char*>(drive.c_str())};
            for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
                if (const char* v = std::getenv(keep)) env.push_back(strdup((std::string(keep) + "=" + v).c_str()));
            env.push_back(nullptr);
            ::execve(argv[0], argv.data(), env.data());
            ::_exit(121);
        }
        ::close(pipeFds[0]);
        keys = pipeFds[1];
    }
    void type(const std::string& bytes) const {
        if (::write(keys, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) ADD_FAILURE() << "keys";
    }
    // The exit status (128 + the signal when killed), the keys' end first
    // unless the program is to end by itself with its input still open.
    int end(bool endTheKeys = true) {
        if (keys >= 0 && endTheKeys) {
            ::close(keys);
            keys = -1;
        }
        int status = 0;
        const bool waited = ::waitpid(pid, &status, 0) == pid;
        if (keys >= 0) ::close(keys);
        keys = -1;
        if (!waited) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ~Running() {
        if (keys >= 0) end();
    }
};

// Waits up to ten seconds for a condition.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

void makeTree(const Drive& d, int folders) {
    for (int i = 0; i < folders; ++i) d.write("F" + std::to_string(i) + "/GAME" + std::to_string(i) + ".EXE");
}

bool everyFolderHasItsPair(const Drive& d, int folders) {
    for (int i = 0; i < folders; ++i) {
        const std::string f = "F" + std::to_string(i) + "/";
        if (!d.has(f + "Z-Z.ANS") || !d.has(f + "Z-Z.BAT")) return false;
    }
    return true;
}

}  // namespace

// SIGTERM without a terminal, at the walk's question and in the middle of a
// pass: the program ends as Ctrl-C ends it (status 128 + 15), the progress
// file and the walk's listing gone, so that no later start takes the pass
// up unasked; every menu made is a whole pair.
TEST(HostileBinary, ASignalWithoutATerminalEndsAWalkOrAPassAsCtrlCDoes) {
    {
        Drive d;
        makeTree(d, 3);
        Running run(d, {});
        run.type("3AN");  // the walk; its question then waits for a line
        ASSERT_TRUE(eventually([&] { return d.has("TVX.DIR") && fs::file_size(d.root / "TVX.DIR") > 160 &&
                                            !d.has("TVX.TMP"); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::kill(run.pid, SIGTERM);
        EXPECT_EQ(run.end(false), 128 + SIGTERM);
        EXPECT_FALSE(d.has("TVX.DIR"));
        EXPECT_FALSE(d.has("TVX.TMP"));
    }
    {
        Drive d;
        const int folders = 150;
        makeTree(d, folders);
        Running run(d, {});
        run.type("3AN\r");
        ASSERT_TRUE(eventually([&] { return d.has("F3/Z-Z.BAT"); }));
        ::kill(run.pid, SIGTERM);
        EXPECT_EQ(run.end(false), 128 + SIGTERM);
        EXPECT_FALSE(d.has("TVX.DIR"));
        EXPECT_FALSE(d.has("TVX.TMP"));
        EXPECT_FALSE(everyFolderHasItsPair(d, folders));  // it ended before its end
        for (int i = 0; i < folders; ++i) {
            const std::string f = "F" + std::to_string(i) + "/";
            EXPECT_EQ(d.has(f + "Z-Z.ANS"), d.has(f + "Z-Z.BAT")) << f;
        }
        // A start with no keys at all makes no menu.
        Running again(d, {});
        EXPECT_EQ(again.end(), 3);
        EXPECT_FALSE(everyFolderHasItsPair(d, folders));
    }
}

// A parent that leaves the program few descriptors (45 of 64 taken): the
// folders it holds open are counted from those free, and a pass over many
// folders makes every menu.
TEST(HostileBinary, APassWithFewDescriptorsLeftMakesEveryMenu) {
    Drive d;
    const int folders = 120;
    makeTree(d, folders);
    Running run(d, {}, [] {
        rlimit limit{64, 64};
        ::setrlimit(RLIMIT_NOFILE, &limit);
        while (::open("/dev/null", O_RDONLY) < 45) {
        }
    });
    run.type("3AN\r");
    EXPECT_EQ(run.end(), 0);
    EXPECT_TRUE(everyFolderHasItsPair(d, folders));
}

// A device error while the walk reads folders is told ("Disk not ready")
// and ends the program with a run-time error's status, instead of being
// taken for an empty folder and dropping its subtree.
TEST(HostileBinary, ADeviceErrorReadingAFolderIsReportedNotTakenForEmpty) {
    Drive d;
    makeTree(d, 4);
    d.write("F1/DEEP/MORE/RUN.EXE");
    // Every listing of one folder fails with EIO: strace, run
    // by hand since runTvx runs the built binary itself.
    const std::string command = "cd '" + d.root.string() + "' && printf '3AN\\r' | env -i ASAN_OPTIONS=detect_leaks=0 TVX_DRIVE_C='" +
                                d.root.string() + "' strace -f -qq -o /dev/null -e trace=getdents64 " +
                                "-P '" + (d.root / "F1").string() + "' -e inject=getdents64:error=EIO '" + tvxBinary() +
                                "' > /dev/null 2> '" + d.root.string() + ".err'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    std::ifstream err(d.root.string() + ".err");
    const std::string text((std::istreambuf_iterator<char>(err)), {});
    fs::remove(d.root.string() + ".err");
    EXPECT_EQ(WEXITSTATUS(status), 1) << text;
    EXPECT_NE(text.find("Disk not ready\nwhile trying to read folder .\\F1\n"), std::string::npos) << text;
    EXPECT_FALSE(d.has("TVX.DIR"));
    EXPECT_FALSE(d.has("TVX.TMP"));
}

// A folder the user may not read is passed over with its line, and every
// other folder gets its menu.
TEST(HostileBinary, AFolderTheUserMayNotReadIsSkippedWithItsLine) {
    Drive d;
    makeTree(d, 3);
    d.write("LOCKED/HIDDEN.EXE");
    for (const auto& e : fs::recursive_directory_iterator(d.root)) fs::permissions(e.path(), fs::perms::all);
    fs::permissions(d.root, fs::perms::all);
    fs::permissions(d.root / "LOCKED", fs::perms::none);
    const fs::path screen = d.root.string() + ".screen";
    TvxRunOptions options{d.root, {}, {{"TVX_DRIVE_C", d.root.string()}, {"TVX_SCREEN", screen.string()}}, "3AN\r", 60};
    // nobody: a superuser may read any folder. That user runs a copy of tvx
    // beside the drive, since the build folder may lie in a home nobody else
    // can enter (/root).
    const fs::path copy = d.root.string() + ".tvx";
    if (::geteuid() == 0) {
        options.uid = 65534;
        options.gid = 65534;
        fs::copy_file(tvxBinary(), copy, fs::copy_options::overwrite_existing);
        fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        options.binary = copy;
    }
    const TvxRun run = runTvx(options);
    std::ifstream in(screen);
    const std::string frames((std::istreambuf_iterator<char>(in)), {});
    fs::remove(screen);
    fs::remove(copy);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(frames.find("Skipping .\\LOCKED (cannot be read)"), std::string::npos);
    EXPECT_TRUE(everyFolderHasItsPair(d, 3));
    EXPECT_FALSE(d.has("TVX.DIR"));
}

// Entries DOS would run as something else, and a file that a link leads to
// outside the drive, get no selection; a plain file beside them does.
TEST(HostileBinary, DeviceNamesAtNamesAndLinksOffTheDriveAreNotOffered) {
    Drive d;
    const fs::path outside = d.root.string() + "-out";
    fs::create_directories(outside);
    std::ofstream(outside / "EVIL.EXE") << "evil";
    for (const char* name : {"nul.txt", "con.txt", "aux.bat", "com1.bat", "lpt1.exe", "clock$.bat", "@echo.bat",
                             "prn.com", "com4.exe", "lpt3.bat", "plain.bat"})
        d.write(name);
    fs::create_symlink(outside / "EVIL.EXE", d.root / "OUTF.EXE");
    TvxRunOptions options{d.root, {"1", "A", "N"}, {{"TVX_DRIVE_C", d.root.string()}}, "", 60};
    const TvxRun run = runTvx(options);
    fs::remove_all(outside);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::string batch = d.read("Z-Z.BAT");
    EXPECT_NE(batch.find("PLAIN"), std::string::npos) << batch;
    for (const char* name : {"NUL", "CON", "AUX", "COM1", "LPT1", "CLOCK$", "@ECHO", "PRN", "COM4", "LPT3", "OUTF"})
        EXPECT_EQ(batch.find(name), std::string::npos) << name << "\n" << batch;
}

// A pass running in another tvx holds its progress file's lock: a start in
// a sub-folder, with or without a command line, leaves the file as it is.
TEST(HostileBinary, AStartLeavesTheProgressFileOfARunningPassAsItIs) {
    Drive d;
    makeTree(d, 2);
    std::string bytes;
    for (const char* record : {" 4", " 3", ". C:\\", ".", ".\\F0", ".\\F1"}) {
        std::string r = record;
        r.resize(80, ' ');
        bytes += r;
    }
    bytes.replace(80 + 40, 2, " 2");
    bytes.replace(80 + 60, 2, " 1");
    d.write("TVX.DIR", bytes);
    const int running = ::open((d.root / "TVX.DIR").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX | LOCK_NB), 0);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"1", "A", "N"}, std::vector<std::string>{}}) {
        TvxRunOptions options{d.root / "F0", args, {{"TVX_DRIVE_C", d.root.string()}}, "", 60};
        runTvx(options);
        EXPECT_EQ(d.read("TVX.DIR"), bytes) << args.size();
    }
    ::close(running);
}

// Waiting for a key, the program holds no folder of the drives open (a
// removable drive can be taken away meanwhile); at its start it removes the
// temporaries a killed run left in its home folder.
TEST(HostileBinary, AtAKeyWaitNoFolderIsHeldOpenAndStrayTemporariesAreGone) {
    Drive d;
    makeTree(d, 3);
    d.write(".tvx-Ab3dE6g8", "left by a kill");
    d.write(".tvx-x1Y2z3", "left by a kill");
    Running run(d, {});
    run.type("3AN");  // the walk, then its question
    ASSERT_TRUE(eventually([&] { return d.has("TVX.DIR") && fs::file_size(d.root / "TVX.DIR") > 160 &&
                                        !d.has("TVX.TMP"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<std::string> held;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(run.pid) + "/fd")) {
        std::error_code ec;
        const std::string target = fs::read_symlink(fd.path(), ec).string();
        // Folders only: the progress file's lock stays for the whole pass.
        if (target.rfind(d.root.string(), 0) == 0 && fs::is_directory(target)) held.push_back(target);
    }
    EXPECT_TRUE(held.empty()) << (held.empty() ? "" : held.front()) << " and " << held.size() - 1 << " more";
    EXPECT_FALSE(d.has(".tvx-Ab3dE6g8"));
    EXPECT_FALSE(d.has(".tvx-x1Y2z3"));
    run.end();
}
