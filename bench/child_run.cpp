#include "child_run.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

extern char** environ;

namespace {

double monotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double realSeconds() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

long residentKilobytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// A FIFO that the child writes and a thread here reads. A writer end of our
// own keeps the reader from seeing an end between the child's opens (the
// screen dump opens its file once per frame); closing it after the child's end
// lets the reader finish.
struct Fifo {
    int reader = -1, writer = -1;
    explicit Fifo(const fs::path& p) {
        ::unlink(p.c_str());
        if (::mkfifo(p.c_str(), 0600) != 0) return;
        reader = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer = ::open(p.c_str(), O_WRONLY | O_CLOEXEC);
        if (reader >= 0) ::fcntl(reader, F_SETFL, 0);
    }
    void closeWriter() {
        if (writer >= 0) ::close(writer);
        writer = -1;
    }
    ~Fifo() {
        closeWriter();
        if (reader >= 0) ::close(reader);
    }
};

// Lines of the stream, each handed over with the time its chunk arrived.
template <typename OnLine>
void readLines(int fd, OnLine onLine) {
    std::string line;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        const double mono = monotonicSeconds(), real = realSeconds();
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') {
                onLine(line, mono, real);
                line.clear();
            } else {
                line += buffer[i];
            }
        }
    }
}

// A frame is 51 lines: "frame N cursor R,C beeps B", 25 rows, 25 rows of attributes.
constexpr int linesPerFrame = 51;

// The name of the call on a line of strace -f: "PID name(args) = result".
// A call that another process interrupted shows again as "<... name
// resumed>"; only its first line counts.
void countCall(const std::string& line, std::map<std::string, long>& calls) {
    std::size_t i = 0;
    while (i < line.size() && (std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == ' ')) ++i;
    if (i >= line.size() || line[i] == '<' || line[i] == '+' || line[i] == '-') return;
    const std::size_t open = line.find('(', i);
    if (open == std::string::npos) return;
    const std::string name = line.substr(i, open - i);
    ++calls[name];
    if (name == "openat" && line.find("O_DIRECTORY") != std::string::npos) ++calls["openat O_DIRECTORY"];
    // A file made: named at once (O_CREAT, whether or not it was there) or
    // unnamed, to be named by linkat (O_TMPFILE).
    if ((name == "openat" || name == "open") &&
        (line.find("O_CREAT") != std::string::npos || line.find("O_TMPFILE") != std::string::npos))
        ++calls["openat O_CREAT"];
}

}  // namespace

double ChildRun::clockWait(std::size_t from) const {
    if (from < 1 || from + 1 > realFrames.size()) return 0;
    const double start = realFrames[from - 1];
    const double change = std::floor(realFrames[from]);  // the second the wait saw come
    const double wait = change - start;
    return wait > 0 && wait < frame(from + 1) - frame(from) ? wait : 0;
}

ChildRun runChild(const ChildSetup& setup) {
    ChildRun run;
    const fs::path keysFile = setup.scratch / "keys", errFile = setup.scratch / "child.err";
    const fs::path framesFifo = setup.scratch / "frames.fifo", traceFifo = setup.scratch / "trace.fifo";
    const fs::path home = setup.scratch / "home";
    fs::create_directories(home);
    std::ofstream(keysFile, std::ios::binary) << setup.keys;

    // Everything the child needs is built before the fork.
    std::vector<std::string> args;
    if (setup.traceCalls) args = {"strace", "-f", "-qq", "-o", traceFifo.string(), "--"};
    args.insert(args.end(), setup.argv.begin(), setup.argv.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view v = *e;
        if (v.starts_with("TVX_") || v.starts_with("HOME=")) continue;  // the host's own are not the run's
        env.emplace_back(v);
    }
    env.push_back("TVX_DRIVE_C=" + (setup.driveC.empty() ? setup.folder : setup.driveC).string());
    env.push_back("TVX_SCREEN=" + framesFifo.string());
    env.push_back("HOME=" + home.string());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    Fifo frames(framesFifo);
    std::optional<Fifo> trace;
    if (setup.traceCalls) trace.emplace(traceFifo);
    ::malloc_trim(0);  // the fork's copy of this process as small as it can be
    run.launcherKilobytes = residentKilobytes();
    const double start = monotonicSeconds();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open(keysFile.c_str(), O_RDONLY);
        const int nul = ::open("/dev/null", O_WRONLY);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || nul < 0 || err < 0 || ::chdir(setup.folder.c_str()) != 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(nul, 1);
        ::dup2(err, 2);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    std::thread frameReader([&] {
        long lineNumber = 0;
        readLines(frames.reader, [&](const std::string&, double mono, double real) {
            // The time of a frame is that of its first line's arrival.
            if (lineNumber++ % linesPerFrame == 0) {
                run.frames.push_back(mono - start);
                run.realFrames.push_back(real);
            }
        });
    });
    std::thread traceReader;
    if (trace)
        traceReader = std::thread([&] {
            readLines(trace->reader, [&](const std::string& line, double, double) { countCall(line, run.calls); });
        });
    rusage usage{};
    int status = 0;
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.seconds = monotonicSeconds() - start;
    run.peakKilobytes = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    frames.closeWriter();
    frameReader.join();
    if (trace) {
        trace->closeWriter();
        traceReader.join();
    }
    std::ifstream err(errFile);
    std::stringstream text;
    text << err.rdbuf();
    run.errorText = text.str();
    return run;
}
