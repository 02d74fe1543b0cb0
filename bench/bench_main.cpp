// Times what the user of tvx waits for: the real program run as a child, the
// way a script starts it (keys on standard input, a drive C, a HOME of its
// own), from its start to its end, beside a baseline that does what the
// written design must do for the same tree with plain calls (baseline.h),
// started the same way, in the same run; and beside that baseline with what
// tvx's own rules add (the walk, the progress file, undo records, whole-file
// writes), to tell what the rules cost from what the program costs.
//
// For each tree (sizes, deep and wide, upper and lower case host names):
// a fresh tree and sync, the first pass (choice 3, style A, answer N, Enter at
// the question), sync, the re-run over the menus it made; then the same for
// the baseline on a fresh tree; the order of tvx and baseline swapped from run
// to run. The times of the screen dump's frames split a tvx run: the start (to
// the main menu's key wait), the walk (from the box-colour answer to the
// proceed question) and the pass (from the answer to the exit screen). The
// main menu's wait for the clock's next second (0 to 1 s, whatever the tree)
// is taken out of the whole. Peak memory is wait4's ru_maxrss. With
// --syscalls, one more run of each under strace -f counts the system calls.
//
// Also: a single menu of a folder of 201 entries beside the disk work it
// cannot do without (its floor), and the start in a root of 2,000 entries.
//
//   tvx_bench [--runs N] [--sizes 300,1000,10000[,100000]] [--shapes deep,wide]
//             [--cases upper[,lower]] [--files N] [--syscalls] [--no-single]
//             [--tvx PATH] [--dir PATH]
//
// The defaults (3 runs, the sizes and shapes above, upper case, 12 files in
// each folder) take about five minutes on a loaded machine; a 100,000-folder
// tree takes several minutes a run.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "baseline.h"
#include "child_run.h"
#include "stats.h"
#include "trees.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    int runs = 3;
    std::vector<long> sizes{300, 1000, 10000};
    std::vector<int> fanOuts{3, 100};
    std::vector<bool> lowerCases{false};  // upper and lower case have timed alike; --cases upper,lower for both
    int filesPerFolder = 12;
    bool syscalls = false;
    bool single = true;
    fs::path tvx = TVX_BINARY;
    fs::path dir = fs::temp_directory_path();
};

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string word; std::getline(in, word, ',');)
        if (!word.empty()) out.push_back(word);
    return out;
}

const char* const usage =
    "usage: tvx_bench [--runs N] [--sizes 300,1000,10000[,100000]] [--shapes deep,wide]\n"
    "                 [--cases upper[,lower]] [--files N] [--syscalls] [--no-single]\n"
    "                 [--tvx PATH] [--dir PATH]\n";

bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--runs" && hasValue) {
            o.runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--sizes" && hasValue) {
            o.sizes.clear();
            for (const std::string& w : splitCommas(argv[++i])) o.sizes.push_back(std::max(1L, std::atol(w.c_str())));
        } else if (a == "--shapes" && hasValue) {
            o.fanOuts.clear();
            for (const std::string& w : splitCommas(argv[++i])) {
                if (!fanOutOf(w)) return false;
                o.fanOuts.push_back(fanOutOf(w));
            }
        } else if (a == "--cases" && hasValue) {
            o.lowerCases.clear();
            for (const std::string& w : splitCommas(argv[++i])) {
                if (w != "upper" && w != "lower") return false;
                o.lowerCases.push_back(w == "lower");
            }
        } else if (a == "--files" && hasValue) {
            o.filesPerFolder = std::max(0, std::atoi(argv[++i]));
        } else if (a == "--tvx" && hasValue) {
            o.tvx = fs::absolute(argv[++i]);
        } else if (a == "--dir" && hasValue) {
            o.dir = fs::absolute(argv[++i]);
        } else if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos) {
            o.runs = std::max(1, std::atoi(a.c_str()));  // tvx_bench 7: the runs alone
        } else if (a == "--syscalls") {
            o.syscalls = true;
        } else if (a == "--no-single") {
            o.single = false;
        } else {
            return false;
        }
    }
    return !o.sizes.empty() && !o.fanOuts.empty() && !o.lowerCases.empty();
}

fs::path self;     // this program, started again as the baseline
fs::path scratch;  // everything the bench makes
Options options;
int failures = 0;
long launcherKilobytes = 0;  // the largest resident size of this process at a fork

void failed(const std::string& what, const ChildRun& run) {
    ++failures;
    std::fprintf(stderr, "tvx_bench: %s: status %d after %zu frames\n%s", what.c_str(), run.status, run.frames.size(),
                 run.errorText.c_str());
}

// The first pass's keys: choice 3, style A, box colours N, Enter at "Proceed
// (Y/n)". Frames: 1 main menu, 2 style, 3 box colours, 4 the question, 5 the
// exit screen, 6 the end.
const char* const passKeys = "3AN\r";

struct Series {
    std::vector<double> whole, start, walk, pass, base, rules;
    long peakKilobytes = 0, basePeakKilobytes = 0;
};

// Who runs over a tree: tvx, the baseline, or the baseline with the rules.
enum class Side { tvx, baseline, rules };

struct TreeFigures {
    TreeShape shape;
    long folders = 0;
    Series first, rerun;
    std::uintmax_t ansBytes = 0, batBytes = 0, undoBytes = 0;  // the median sizes tvx wrote, for the baselines
    std::map<std::string, std::map<std::string, long>> calls;  // "tvx first" ... -> system call counts
};

ChildSetup setupIn(const fs::path& root, const std::string& keys, std::vector<std::string> argv) {
    ChildSetup s;
    s.folder = root;
    s.scratch = scratch;
    s.keys = keys;
    s.argv = std::move(argv);
    return s;
}

ChildSetup sideSetup(const fs::path& root, const TreeFigures& t, Side side) {
    if (side == Side::tvx) return setupIn(root, passKeys, {options.tvx.string()});
    if (side == Side::baseline)
        return setupIn(root, "", {self.string(), "--baseline", std::to_string(t.ansBytes), std::to_string(t.batBytes)});
    return setupIn(root, "", {self.string(), "--rules", std::to_string(t.ansBytes), std::to_string(t.batBytes),
                              std::to_string(t.undoBytes)});
}

const char* sideName(Side side) {
    return side == Side::tvx ? "tvx" : side == Side::baseline ? "baseline" : "rules floor";
}

// The tree as the run left it: a menu pair in every folder, no scratch file.
void checkTree(const fs::path& root, TreeFigures& t, const std::string& what, const ChildRun& run,
               std::size_t frames) {
    const TreeOutcome out = lookAtTree(root);
    if (run.status != 0 || run.frames.size() < frames || out.withMenus != out.folders || out.leftScratch) {
        std::fprintf(stderr, "tvx_bench: %s in %s: %ld of %ld folders with menus, %ld scratch files left\n",
                     what.c_str(), t.shape.name().c_str(), out.withMenus, out.folders, out.leftScratch);
        failed(what, run);
    }
    t.folders = out.folders;
    if (frames && !t.ansBytes) {
        t.ansBytes = out.ansBytes;
        t.batBytes = out.batBytes;
        t.undoBytes = out.undoBytes;
    }
}

void note(Series& s, const ChildRun& run, Side side) {
    launcherKilobytes = std::max(launcherKilobytes, run.launcherKilobytes);
    if (side == Side::rules) {
        s.rules.push_back(run.seconds);
    } else if (side == Side::tvx) {
        s.whole.push_back(run.seconds - run.clockWait(1));
        s.start.push_back(run.frame(1));
        s.walk.push_back(run.frame(4) - run.frame(3));
        s.pass.push_back(run.frame(5) - run.frame(4));
        s.peakKilobytes = std::max(s.peakKilobytes, run.peakKilobytes);
    } else {
        s.base.push_back(run.seconds);
        s.basePeakKilobytes = std::max(s.basePeakKilobytes, run.peakKilobytes);
    }
}

// A fresh tree, then a first pass and a re-run of one side.
void timeSide(TreeFigures& t, Side side) {
    const fs::path root = scratch / "tree";
    makeTree(root, t.shape);
    ::sync();
    for (Series* s : {&t.first, &t.rerun}) {
        const std::string what = std::string(sideName(side)) + (s == &t.first ? " first pass" : " re-run");
        const ChildRun run = runChild(sideSetup(root, t, side));
        checkTree(root, t, what, run, side == Side::tvx ? 5 : 0);
        note(*s, run, side);
        ::sync();
    }
    removeTree(root);
}

void countCalls(TreeFigures& t, Side side) {
    const fs::path root = scratch / "tree";
    makeTree(root, t.shape);
    ::sync();
    for (const char* kind : {" first", " re-run"}) {
        ChildSetup s = sideSetup(root, t, side);
        s.traceCalls = true;
        const ChildRun run = runChild(s);
        if (run.status != 0 || run.calls.empty()) failed(std::string("strace of ") + sideName(side), run);
        t.calls[std::string(side == Side::tvx ? "tvx" : side == Side::baseline ? "base" : "rules") + kind] = run.calls;
    }
    removeTree(root);
}

TreeFigures timeTree(const TreeShape& shape) {
    TreeFigures t;
    t.shape = shape;
    for (int r = 0; r < options.runs; ++r) {
        // tvx first in the first run, which learns the sizes the baselines write.
        if (r % 2 == 0)
            for (Side side : {Side::tvx, Side::baseline, Side::rules}) timeSide(t, side);
        else
            for (Side side : {Side::rules, Side::baseline, Side::tvx}) timeSide(t, side);
    }
    if (options.syscalls)
        for (Side side : {Side::tvx, Side::baseline, Side::rules}) countCalls(t, side);
    std::fprintf(stderr, "tvx_bench: %s done\n", shape.name().c_str());
    return t;
}

double ratioOf(const Series& s) { return medianRatio(s.whole, s.base); }

void printTrees(const std::vector<TreeFigures>& trees) {
    std::printf("whole process, medians of %d runs; ratio = tvx / baseline of the same run (median of the runs);\n"
                "rules = the baseline with the walk, progress file, undo records and whole-file writes (baseline.h)\n",
                options.runs);
    std::printf("%-17s %-6s %8s %8s %6s  %7s %7s %7s  %8s %8s  %8s %9s\n", "tree", "run", "tvx s", "base s", "ratio",
                "start s", "walk s", "pass s", "tvx KiB", "base KiB", "rules s", "tvx/rules");
    for (const TreeFigures& t : trees)
        for (const auto& [kind, s] : {std::pair{"first", &t.first}, std::pair{"re-run", &t.rerun}})
            std::printf("%-17s %-6s %8.3f %8.3f %6.2f  %7.3f %7.3f %7.3f  %8ld %8ld  %8.3f %9.2f\n",
                        t.shape.name().c_str(), kind, median(s->whole), median(s->base), ratioOf(*s), median(s->start),
                        median(s->walk), median(s->pass), s->peakKilobytes, s->basePeakKilobytes, median(s->rules),
                        medianRatio(s->whole, s->rules));

    // How the ratio grows: each size's beside the 1,000-folder tree's of the same kind.
    bool header = false;
    for (const TreeFigures& t : trees) {
        if (t.shape.folders == 1000) continue;
        for (const TreeFigures& at1000 : trees) {
            if (at1000.shape.folders != 1000 || at1000.shape.fanOut != t.shape.fanOut ||
                at1000.shape.lower != t.shape.lower)
                continue;
            if (!header) std::printf("ratio beside the 1000-folder tree's (1.00 = flat)\n");
            header = true;
            std::printf("%-17s first %5.2f  re-run %5.2f\n", t.shape.name().c_str(),
                        ratioOf(t.first) / ratioOf(at1000.first), ratioOf(t.rerun) / ratioOf(at1000.rerun));
        }
    }
}

void printCalls(const std::vector<TreeFigures>& trees) {
    std::printf("system calls per folder (strace -f, one run each)\n");
    std::printf("%-17s %-12s %7s %10s %9s %7s %7s %7s %7s %7s %7s %7s\n", "tree", "run", "calls", "getdents64",
                "dir opens", "opens", "stats", "creates", "links", "unlinks", "renames", "writes");
    for (const TreeFigures& t : trees)
        for (const auto& [kind, calls] : t.calls) {
            auto count = [&](std::initializer_list<const char*> names) {
                long n = 0;
                for (const char* name : names)
                    if (auto it = calls.find(name); it != calls.end()) n += it->second;
                return static_cast<double>(n) / static_cast<double>(std::max(1L, t.folders));
            };
            long total = 0;
            for (const auto& [name, n] : calls)
                if (name != "openat O_DIRECTORY" && name != "openat O_CREAT") total += n;
            std::printf("%-17s %-12s %7.1f %10.2f %9.2f %7.1f %7.1f %7.2f %7.2f %7.2f %7.2f %7.1f\n",
                        t.shape.name().c_str(), kind.c_str(),
                        static_cast<double>(total) / static_cast<double>(std::max(1L, t.folders)),
                        count({"getdents64"}), count({"openat O_DIRECTORY"}), count({"openat", "open"}),
                        count({"newfstatat", "fstat", "statx", "stat", "lstat", "fstatat64"}),
                        count({"openat O_CREAT"}), count({"link", "linkat"}), count({"unlink", "unlinkat"}),
                        count({"rename", "renameat", "renameat2"}), count({"write", "pwrite64", "writev"}));
        }
}

// A single menu (choice 1, style A, answer N) of a folder of 200 files, which
// with TVX.TMP makes 201 entries; drive C is the folder above it, so that
// TVX.CNF and Z-KEY.COM are not among them. Frames: 1 main menu, 2 style, 3
// box colours, 4 the exit screen.
void timeSingleMenu() {
    const fs::path drive = scratch / "single", big = drive / "BIG";
    fs::create_directories(big);
    makeFiles(big, 200, false, true);
    ChildSetup menuSetup = setupIn(big, "1AN", {options.tvx.string()});
    menuSetup.driveC = drive;
    auto removeMenus = [&] {
        for (const fs::directory_entry& e : fs::directory_iterator(big)) {
            const std::string name = e.path().filename().string();
            if (name.starts_with("Z-Z") && (name.ends_with(".ANS") || name.ends_with(".BAT"))) fs::remove(e.path());
        }
    };
    // Once untimed: the command table, the key reader and the hook lines
    // written, so that every timed run does the same work.
    runChild(menuSetup);
    std::vector<double> step, whole, floorWork, floorWhole;
    long peak = 0;
    const fs::path times = scratch / "floor-times";
    for (int r = 0; r < 3 * options.runs; ++r) {
        removeMenus();
        ::sync();
        const ChildRun run = runChild(menuSetup);
        if (run.status != 0 || run.frames.size() < 4) failed("single menu", run);
        step.push_back(run.frame(4) - run.frame(3));
        whole.push_back(run.seconds - run.clockWait(1));
        peak = std::max(peak, run.peakKilobytes);
        ::sync();
        const ChildRun floorRun = runChild(setupIn(big, "", {self.string(), "--floor", times.string()}));
        long long start = 0, end = 0;
        std::ifstream(times) >> start >> end;
        if (floorRun.status != 0 || end <= start) failed("floor", floorRun);
        floorWork.push_back(static_cast<double>(end - start) / 1e9);
        floorWhole.push_back(floorRun.seconds);
    }
    std::printf("201-entry menu: the menu %.3f ms  its floor %.3f ms  menu/floor %.2f;  whole process %.3f ms  "
                "floor's %.3f ms  ratio %.2f;  peak RSS %ld KiB\n",
                1000 * median(step), 1000 * median(floorWork), medianRatio(step, floorWork), 1000 * median(whole),
                1000 * median(floorWhole), medianRatio(whole, floorWhole), peak);
}

// Start to the main menu's first key wait (then choice 6, the exit).
void timeStart() {
    const fs::path crowded = scratch / "crowded", empty = scratch / "empty";
    fs::create_directories(crowded);
    fs::create_directories(empty);
    makeFiles(crowded, 2000, false, false);
    std::vector<double> inCrowded, inEmpty;
    for (int r = 0; r < 3 * options.runs; ++r) {
        inCrowded.push_back(runChild(setupIn(crowded, "6", {options.tvx.string()})).frame(1));
        inEmpty.push_back(runChild(setupIn(empty, "6", {options.tvx.string()})).frame(1));
    }
    std::printf("start to the main menu: 2,000-entry root %.3f ms  empty root %.3f ms  ratio %.2f\n",
                1000 * median(inCrowded), 1000 * median(inEmpty), medianRatio(inCrowded, inEmpty));
}

void printLoad(const char* when) {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--baseline")
        return baselineMain(std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10));
    if (argc == 5 && std::string(argv[1]) == "--rules")
        return rulesFloorMain(std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10),
                              std::strtoull(argv[4], nullptr, 10));
    if (argc == 3 && std::string(argv[1]) == "--floor") return floorMain(argv[2]);
    if (!parseOptions(argc, argv, options)) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::error_code ec;
    self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv[0]);
    std::string pattern = (options.dir / "kalvorin-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("tvx_bench: scratch folder");
        return 2;
    }
    scratch = pattern;

    std::printf("tvx %s; %d files in every folder of a tree\n", options.tvx.c_str(), options.filesPerFolder);
    printLoad("at the start");
    std::fflush(stdout);
    std::vector<TreeFigures> trees;
    for (long size : options.sizes)
        for (int fanOut : options.fanOuts)
            for (bool lower : options.lowerCases)
                trees.push_back(timeTree({size, fanOut, lower, options.filesPerFolder}));
    printTrees(trees);
    if (options.syscalls) printCalls(trees);
    if (options.single) {
        timeSingleMenu();
        timeStart();
    }
    std::printf("peak RSS is wait4's ru_maxrss, which counts a child's pages before its exec too: this "
                "program's resident size at a fork, at most %ld KiB\n",
                launcherKilobytes);
    printLoad("at the end");
    if (failures) std::printf("FAILED runs: %d\n", failures);
    fs::remove_all(scratch, ec);
    return failures == 0 ? 0 : 1;
}
