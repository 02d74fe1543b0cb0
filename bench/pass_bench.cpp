// Times an automatic colour pass (main-menu choice 3) of the real tvx over a
// tree of 1,000 folders in ten levels, 30 files each, and a plain baseline
// on the same tree: each folder listed with readdir and stat and two files
// written of the sizes its menu files had. Both tvx runs include the
// main menu's wait of up to one second for the clock's next second.
//
//   tvx_bench [path-to-tvx]      (default: the tvx next to this program)
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Folders per level; level 0 is the start folder. 1 + 999 = 1,000 folders,
// ten levels. Names "D0" to "D179" keep the deepest record path at 47
// characters, well inside a progress record.
const int folderCounts[] = {1, 9, 30, 60, 100, 120, 150, 170, 180, 180};
const char* const extensions[] = {"EXE", "COM", "BAT", "TXT", "DOC", "DAT"};
const int filesPerFolder = 30;

// The folders in breadth-first order, the start folder first.
std::vector<fs::path> buildTree(const fs::path& root) {
    std::vector<fs::path> all{root};
    std::vector<fs::path> previous{root};
    for (std::size_t level = 1; level < std::size(folderCounts); ++level) {
        std::vector<fs::path> current;
        for (int i = 0; i < folderCounts[level]; ++i) {
            // Spread the children over the folders of the level above.
            fs::path folder = previous[static_cast<std::size_t>(i) % previous.size()] / ("D" + std::to_string(i));
            fs::create_directory(folder);
            current.push_back(folder);
        }
        all.insert(all.end(), current.begin(), current.end());
        previous = std::move(current);
    }
    for (const fs::path& folder : all)
        for (int f = 0; f < filesPerFolder; ++f) {
            std::string name = "FILE" + std::to_string(f) + "." + extensions[f % std::size(extensions)];
            std::ofstream(folder / name, std::ios::binary) << std::string(100 + 37 * f, 'x');
        }
    return all;
}

fs::path defaultTvx(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0);
    return self.parent_path() / "tvx";
}

struct ChildRun {
    double seconds = 0;
    long peakKilobytes = 0;
    int status = -1;
};

// Runs tvx headless in root with the keys on standard input.
ChildRun runTvx(const fs::path& tvx, const fs::path& root, const std::string& keys, const fs::path& errors) {
    int in[2];
    if (pipe(in) != 0) std::exit(1);
    Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        close(in[0]);
        close(in[1]);
        int nul = open("/dev/null", O_WRONLY);
        int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(nul, 1);
        dup2(err, 2);
        if (chdir(root.c_str()) != 0) _exit(126);
        setenv("TVX_DRIVE_C", root.c_str(), 1);
        unsetenv("TVX_PATH");
        unsetenv("TVX_SCREEN");
        execl(tvx.c_str(), "tvx", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    // The keys are few; the pipe holds them all before tvx reads any.
    if (write(in[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::exit(1);
    close(in[1]);
    ChildRun run;
    rusage usage{};
    int status = 0;
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakKilobytes = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::uintmax_t sizeOr0(const fs::path& p) {
    std::error_code ec;
    std::uintmax_t n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

void writeBytes(const fs::path& p, std::uintmax_t n) {
    int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string bytes(n, 'x');
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::exit(1);
    close(fd);
}

// One folder the plain way: every entry listed and looked at, then the two
// files written.
void baselineFolder(const fs::path& folder, std::uintmax_t ansBytes, std::uintmax_t batBytes, long& entries) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) std::exit(1);
    while (dirent* e = readdir(dir)) {
        struct stat st{};
        if (stat((folder / e->d_name).c_str(), &st) == 0) ++entries;
    }
    closedir(dir);
    writeBytes(folder / "BASE1.TMP", ansBytes);
    writeBytes(folder / "BASE2.TMP", batBytes);
}

}  // namespace

int main(int argc, char** argv) {
    // The child runs in the scratch tree, so a relative path must be made absolute first.
    fs::path tvx = argc > 1 ? fs::absolute(argv[1]) : defaultTvx(argv[0]);
    if (!fs::exists(tvx)) {
        std::fprintf(stderr, "tvx_bench: no tvx at %s\n", tvx.c_str());
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "kalvorin-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 2;
    const fs::path root = pattern;
    const fs::path errors = fs::temp_directory_path() / (root.filename().string() + ".stderr");

    std::vector<fs::path> folders = buildTree(root);
    // Choice 3, style C (border set 2), box colours rotating, then "Y" and
    // Enter at the walk's question; the input then ends at the exit screen.
    // The walk alone first: the same start, answered "n" (the program then
    // restarts and its main menu finds the input ended).
    ChildRun walk = runTvx(tvx, root, "3CNn\r", errors);
    ChildRun pass = runTvx(tvx, root, "3CNY\r", errors);

    std::vector<std::uintmax_t> ans, bat;
    long made = 0;
    for (const fs::path& f : folders) {
        ans.push_back(sizeOr0(f / "Z-Z.ANS"));
        bat.push_back(sizeOr0(f / "Z-Z.BAT"));
        if (ans.back() > 0 && bat.back() > 0) ++made;
    }

    long entries = 0;
    Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < folders.size(); ++i) baselineFolder(folders[i], ans[i], bat[i], entries);
    double baseline = std::chrono::duration<double>(Clock::now() - start).count();

    const double n = static_cast<double>(folders.size());
    std::printf("tree            %zu folders in %zu levels, %d files each\n", folders.size(), std::size(folderCounts),
                filesPerFolder);
    std::printf("tvx exit        %d%s\n", pass.status, pass.status == 0 ? "" : " (see stderr below)");
    std::printf("menus made      %ld of %zu\n", made, folders.size());
    std::printf("pass            %.3f s total, %.3f ms per folder\n", pass.seconds, 1000.0 * pass.seconds / n);
    std::printf("  of which walk %.3f s (walk-only run, exit %d)\n", walk.seconds, walk.status);
    std::printf("peak RSS (tvx)  %ld KiB\n", pass.peakKilobytes);
    std::printf("baseline        %.3f s total, %.3f ms per folder (%ld entries stat'ed)\n", baseline,
                1000.0 * baseline / n, entries);
    std::printf("pass/baseline   %.1f\n", baseline > 0 ? pass.seconds / baseline : 0.0);
    if (pass.status != 0) {
        std::ifstream err(errors);
        std::string line;
        while (std::getline(err, line)) std::fprintf(stderr, "tvx: %s\n", line.c_str());
    }

    std::error_code ec;
    fs::remove(errors, ec);
    fs::remove_all(root, ec);
    return pass.status == 0 && made == static_cast<long>(folders.size()) ? 0 : 1;
}
