// Times the program's work against plain baselines on the same folders, each
// beside its baseline in the same run, and prints the ratios:
//
//   - choice 3 over a tree of 1,000 folders in ten levels, 30 files each,
//     once with upper-case host names (D0, FILE0.EXE) and once with
//     lower-case ones (d0, file0.exe): the walk and the first pass, then the
//     walk and the pass again over the menus the first one made (a re-run);
//   - choice 1 in a folder of 201 entries, beside the baseline and beside the
//     disk work that menu cannot do without, done with plain calls (its
//     floor);
//   - the start up to the main menu's first key wait, in a root of 2,000
//     entries and in an empty one.
//
// The program runs in a child process (this program started again with
// --child), over the same logic that tvx links, headless, with a clock that
// moves on a second at every look: the main menu's wait for the next second
// takes no time. The child notes the time of every key wait; the walk is the
// time from the box-colour answer to the proceed question, the pass the time
// from the answer's Enter to the exit screen. A baseline lists each folder
// with readdir and stat and writes two files of the sizes its menu files
// have. Every time is the median of the runs, every ratio the median of the
// runs' own ratios.
//
//   tvx_bench [runs]      (default 5; built with -DKALVORIN_BENCH=ON)
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dosfs/dos_error.h"
#include "platform/machine/platform.h"
#include "platform/terminal/stdin_keys.h"
#include "shell/startup.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// ---- The child: the program over the working directory as drive C. ----

int childMain(const std::string& keys, const std::string& timesFile) {
    std::string whyNot;
    std::optional<DosDrives> drives = drivesFromEnvironment(whyNot);
    if (!drives) return 2;
    Platform io;
    io.disk = DosDisk(std::move(*drives));
    long second = 0;
    io.secondsOfDay = [&second] { return second++ % 86400; };
    io.randomBetween = hostRandomBetween;
    io.headless = true;
    std::vector<long long> waits;
    io.keyboard.setSource(std::make_unique<StdinKeys>(std::make_unique<StringBytes>(keys)));
    io.keyboard.setBeforeWait([&waits] { waits.push_back(nowNs()); });
    int status = 0;
    try {
        status = runProgram(io, "");
    } catch (const ProgramEnd& end) {
        status = end.status;
    } catch (...) {
        status = 1;
    }
    waits.push_back(nowNs());
    std::ofstream out(timesFile);
    for (long long t : waits) out << t << '\n';
    return status;
}

// ---- The parent. ----

struct ChildRun {
    std::vector<double> waits;  // seconds from the start of the child to each key wait, then its end
    long peakKilobytes = 0;
    int status = -1;
    double at(std::size_t i) const { return i < waits.size() ? waits[i] : 0.0; }
};

fs::path self;
fs::path scratch;

// The program with these keys, or with mode "--floor" the floor of a single
// menu (below), in root.
ChildRun runChild(const fs::path& root, const std::string& keys, const char* mode = "--child") {
    const fs::path times = scratch / "times";
    const long long start = nowNs();
    const pid_t pid = fork();
    if (pid == 0) {
        int nul = open("/dev/null", O_RDWR);
        dup2(nul, 0);
        dup2(nul, 1);
        dup2(nul, 2);
        if (chdir(root.c_str()) != 0) _exit(126);
        setenv("TVX_DRIVE_C", root.c_str(), 1);
        unsetenv("TVX_PATH");
        unsetenv("TVX_SCREEN");
        execl(self.c_str(), "tvx_bench", mode, keys.c_str(), times.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ChildRun run;
    rusage usage{};
    int status = 0;
    wait4(pid, &status, 0, &usage);
    run.peakKilobytes = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(times);
    long long t = 0;
    while (in >> t) run.waits.push_back(static_cast<double>(t - start) / 1e9);
    return run;
}

// Folders per level; level 0 is the start folder. 1 + 999 = 1,000 folders.
const int folderCounts[] = {1, 9, 30, 60, 100, 120, 150, 170, 180, 180};
const char* const extensions[] = {"EXE", "COM", "BAT", "TXT", "DOC", "DAT"};
const int filesPerFolder = 30;

std::string cased(std::string name, bool lower) {
    if (lower)
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

void writeBytes(const fs::path& p, std::uintmax_t n) {
    int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string bytes(n, 'x');
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::exit(1);
    close(fd);
}

void makeFiles(const fs::path& folder, int count, bool lower) {
    for (int f = 0; f < count; ++f)
        writeBytes(folder / cased("FILE" + std::to_string(f) + "." + extensions[f % std::size(extensions)], lower),
                   static_cast<std::uintmax_t>(100 + 37 * (f % 30)));
}

// The folders in breadth-first order, the start folder first.
std::vector<fs::path> buildTree(const fs::path& root, bool lower) {
    fs::create_directory(root);
    std::vector<fs::path> all{root};
    std::vector<fs::path> previous{root};
    for (std::size_t level = 1; level < std::size(folderCounts); ++level) {
        std::vector<fs::path> current;
        for (int i = 0; i < folderCounts[level]; ++i) {
            fs::path folder = previous[static_cast<std::size_t>(i) % previous.size()] / cased("D" + std::to_string(i), lower);
            fs::create_directory(folder);
            current.push_back(folder);
        }
        all.insert(all.end(), current.begin(), current.end());
        previous = std::move(current);
    }
    for (const fs::path& folder : all) makeFiles(folder, filesPerFolder, lower);
    return all;
}

std::uintmax_t sizeOr0(const fs::path& p) {
    std::error_code ec;
    std::uintmax_t n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

// Each folder the plain way: every entry listed and looked at, then two files
// of its menu files' sizes written. The files are taken away afterwards,
// outside the timing, so that the next run sees the folders as they were.
double baseline(const std::vector<fs::path>& folders) {
    std::vector<std::uintmax_t> ans, bat;
    for (const fs::path& f : folders) {
        ans.push_back(sizeOr0(f / "Z-Z.ANS"));
        bat.push_back(sizeOr0(f / "Z-Z.BAT"));
    }
    long entries = 0;
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < folders.size(); ++i) {
        DIR* dir = opendir(folders[i].c_str());
        if (!dir) std::exit(1);
        while (dirent* e = readdir(dir)) {
            struct stat st{};
            if (stat((folders[i] / e->d_name).c_str(), &st) == 0) ++entries;
        }
        closedir(dir);
        writeBytes(folders[i] / "BASE1.TMP", ans[i]);
        writeBytes(folders[i] / "BASE2.TMP", bat[i]);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const fs::path& f : folders) {
        fs::remove(f / "BASE1.TMP");
        fs::remove(f / "BASE2.TMP");
    }
    return seconds;
}

// The disk work the single menu cannot do without, in plain calls and
// nothing else: the drive check's scratch file written, read and deleted; the
// key reader and the command table read; the listing written into the
// scratch file while every entry is looked at; every batch file read for the
// menu call; the scratch file deleted; the two menu files written. It shows
// how much of the menu's time that work takes and how much is the program's
// own. It runs in a child process started like the program's, so that both
// start cold; the files it writes are taken away afterwards, outside the
// timing.
int floorMain(const std::string& timesFile) {
    const fs::path folder = fs::current_path();
    const std::uintmax_t ans = sizeOr0(folder / "Z-Z.ANS"), bat = sizeOr0(folder / "Z-Z.BAT");
    auto readAll = [](int dir, const char* name) {
        const int fd = openat(dir, name, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        char buffer[65536];
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
        close(fd);
    };
    auto writeAll = [](int dir, const char* name, const std::string& bytes) {
        const int fd = openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::exit(1);
        close(fd);
    };
    const long long start = nowNs();
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) std::exit(1);
    writeAll(dir, "FLOOR.TMP", "\r\n Volume in drive C has no label\r\n");
    readAll(dir, "FLOOR.TMP");
    unlinkat(dir, "FLOOR.TMP", 0);
    readAll(dir, "Z-KEY.COM");
    readAll(dir, "TVX.CNF");
    const int listingFd = openat(dir, "FLOOR.TMP", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    DIR* entries = fdopendir(openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listingFd < 0 || !entries) std::exit(1);
    std::string listing;
    std::vector<std::string> batchFiles;
    while (dirent* e = readdir(entries)) {
        struct stat st{};
        if (e->d_name[0] == '.' || fstatat(dir, e->d_name, &st, 0) != 0) continue;
        char line[64];
        std::snprintf(line, sizeof line, "%-12.12s %9lld 12-24-26  3:17p\r\n", e->d_name,
                      static_cast<long long>(st.st_size));
        listing += line;
        const std::string_view name = e->d_name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".BAT") batchFiles.emplace_back(name);
    }
    closedir(entries);
    if (write(listingFd, listing.data(), listing.size()) != static_cast<ssize_t>(listing.size())) std::exit(1);
    close(listingFd);
    for (const std::string& name : batchFiles) readAll(dir, name.c_str());
    unlinkat(dir, "FLOOR.TMP", 0);
    writeAll(dir, "FLOOR1.TMP", std::string(ans, 'x'));
    writeAll(dir, "FLOOR2.TMP", std::string(bat, 'x'));
    close(dir);
    const long long end = nowNs();
    fs::remove(folder / "FLOOR1.TMP");
    fs::remove(folder / "FLOOR2.TMP");
    std::ofstream(timesFile) << start << '\n' << end << '\n';
    return 0;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median of the runs' own ratios: each run's figure beside the baseline
// timed just after it, so that a machine whose speed drifts between runs
// (a shared host) moves both alike.
double medianRatio(const std::vector<double>& top, const std::vector<double>& bottom) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < top.size() && i < bottom.size(); ++i)
        if (bottom[i] > 0) ratios.push_back(top[i] / bottom[i]);
    return median(ratios);
}

struct Series {
    std::vector<double> walk, pass, base;
};

struct TreeFigures {
    Series first, rerun;
    long peakKilobytes = 0;
    int failures = 0;
};

// Choice 3, style C, answer N, then "Y" and Enter at the question; the keys
// then end at the exit screen. Key waits: 0 main menu, 1 style, 2 box
// colours, 3 and 4 the answer, 5 the exit screen.
const std::string passKeys = "3CNY\r";

void timePass(const fs::path& root, const std::vector<fs::path>& folders, Series& series, TreeFigures& figures) {
    const ChildRun run = runChild(root, passKeys);
    long made = 0;
    for (const fs::path& f : folders) made += fs::exists(f / "Z-Z.ANS") && fs::exists(f / "Z-Z.BAT");
    if (run.status != 0 || run.waits.size() < 7 || made != static_cast<long>(folders.size())) {
        std::fprintf(stderr, "tvx_bench: pass in %s ended %d after %zu waits, %ld menus\n", root.c_str(), run.status,
                     run.waits.size(), made);
        ++figures.failures;
    }
    series.walk.push_back(run.at(3) - run.at(2));
    series.pass.push_back(run.at(5) - run.at(4));
    series.base.push_back(baseline(folders));
    figures.peakKilobytes = std::max(figures.peakKilobytes, run.peakKilobytes);
}

void printTree(const char* name, const TreeFigures& t) {
    for (const auto& [what, s] : {std::pair{"first pass", &t.first}, std::pair{"re-run    ", &t.rerun}}) {
        const double pass = median(s->pass), walk = median(s->walk), base = median(s->base);
        std::vector<double> walkAndPass;
        for (std::size_t i = 0; i < s->pass.size(); ++i) walkAndPass.push_back(s->walk[i] + s->pass[i]);
        std::printf("%-10s %s  walk %7.3f s  pass %7.3f s  walk+pass %7.3f s  baseline %6.3f s  "
                    "pass/base %5.2f  (walk+pass)/base %5.2f\n",
                    name, what, walk, pass, walk + pass, base, medianRatio(s->pass, s->base),
                    medianRatio(walkAndPass, s->base));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--child") return childMain(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "--floor") return floorMain(argv[3]);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    std::error_code ec;
    self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv[0]);
    std::string pattern = (fs::temp_directory_path() / "kalvorin-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 2;
    scratch = pattern;

    TreeFigures upper, lower;
    for (int r = 0; r < runs; ++r)
        for (bool isLower : {false, true}) {
            TreeFigures& t = isLower ? lower : upper;
            const fs::path root = scratch / (isLower ? "lower" : "upper");
            const std::vector<fs::path> folders = buildTree(root, isLower);
            timePass(root, folders, t.first, t);
            timePass(root, folders, t.rerun, t);
            fs::remove_all(root);
        }

    // A single menu in a folder of 201 entries: 200 files and TVX.TMP, which
    // the listing shows too. Key waits: 0 main menu, 1 style, 2 box colours,
    // 3 the exit screen.
    const fs::path big = scratch / "big";
    fs::create_directory(big);
    makeFiles(big, 200, false);
    std::vector<double> menu, menuBase, menuFloor;
    long menuPeak = 0;
    int failures = upper.failures + lower.failures;
    for (int r = 0; r < 3 * runs; ++r) {
        fs::remove(big / "Z-Z.ANS");
        fs::remove(big / "Z-Z.BAT");
        const ChildRun run = runChild(big, "1AN");
        if (run.status != 0 || run.waits.size() < 5) ++failures;
        menu.push_back(run.at(3) - run.at(2));
        menuBase.push_back(baseline({big}));
        const ChildRun floorRun = runChild(big, ".", "--floor");
        if (floorRun.status != 0 || floorRun.waits.size() < 2) ++failures;
        menuFloor.push_back(floorRun.at(1) - floorRun.at(0));
        menuPeak = std::max(menuPeak, run.peakKilobytes);
    }

    // Start to the main menu's first wait, then choice 6 and the exit.
    const fs::path crowded = scratch / "crowded";
    const fs::path empty = scratch / "empty";
    fs::create_directory(crowded);
    fs::create_directory(empty);
    makeFiles(crowded, 2000, false);
    std::vector<double> startCrowded, startEmpty;
    for (int r = 0; r < 3 * runs; ++r) {
        startCrowded.push_back(runChild(crowded, "6").at(0));
        startEmpty.push_back(runChild(empty, "6").at(0));
    }

    std::printf("tree: %d folders in %zu levels, %d files each; medians of %d runs\n", 1000, std::size(folderCounts),
                filesPerFolder, runs);
    printTree("upper case", upper);
    printTree("lower case", lower);
    std::printf("lower/upper first pass %.2f  re-run %.2f\n", medianRatio(lower.first.pass, upper.first.pass),
                medianRatio(lower.rerun.pass, upper.rerun.pass));
    std::printf("201-entry menu %.3f ms  baseline %.3f ms  menu/base %.2f\n", 1000 * median(menu),
                1000 * median(menuBase), medianRatio(menu, menuBase));
    std::printf("201-entry floor %.3f ms  floor/base %.2f  menu/floor %.2f\n", 1000 * median(menuFloor),
                medianRatio(menuFloor, menuBase), medianRatio(menu, menuFloor));
    std::printf("start to main menu: 2,000-entry root %.3f ms  empty root %.3f ms  ratio %.2f\n",
                1000 * median(startCrowded), 1000 * median(startEmpty), medianRatio(startCrowded, startEmpty));
    std::printf("peak RSS %ld KiB (passes), %ld KiB (single menu)\n", std::max(upper.peakKilobytes, lower.peakKilobytes),
                menuPeak);
    if (failures) std::printf("FAILED runs: %d\n", failures);

    fs::remove_all(scratch, ec);
    return failures == 0 ? 0 : 1;
}
