/*
 * Runs a program as a child process with its standard streams on pipes, and gathers its output and
 * exit status. Everything the child needs is prepared before the fork; the child then sets its
 * user, folder and limits and calls execve. The parent serves the pipes with poll until both
 * outputs have ended or the time is up, and last of all collects the child.
 */
#include "support/run_tvx.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

std::string tvxBinary() { return TVX_BINARY; }

namespace {

// The -1 marks a closed pipe: the poll loop leaves it out, and closing it again does nothing.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

double nowSeconds() {
    timespec t{};
    // The monotonic clock keeps a change of the system time from moving the deadline.
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

TvxRun runTvx(const TvxRunOptions& options) {
    // A child that ends before reading all of its input must not kill the
    // test with SIGPIPE; the write then just fails.
    static const bool pipeSignalIgnored = (::signal(SIGPIPE, SIG_IGN), true);
    (void)pipeSignalIgnored;
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : options.env) envStrings.push_back(name + "=" + value);
    // A value given in options.env wins over the one of the test process.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* v = std::getenv(name); v && !options.env.count(name))
            envStrings.push_back(std::string(name) + "=" + v);
    const std::string binary = options.binary.empty() ? tvxBinary() : options.binary.string();
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const auto& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // Pointers are taken only now that envStrings is complete, since a growing vector may move its
    // strings.
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string folder = options.folder.string();

    int in[2], out[2], err[2];
    // The close-on-exec flag rids the program of the spare pipe ends, while the dup2 copies on 0
    // to 2 stay open. With the write end of its own input still open, it would never see that
    // input end.
    if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC))
        throw std::runtime_error("runTvx: pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("runTvx: fork failed");
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // The groups change before the user, because a normal user may no longer change them.
        // Status 125 stands for a failure here, 126 for the folder and 127 for execve.
        if (options.gid >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(options.gid)) != 0))
            ::_exit(125);
        if (options.uid >= 0 && ::setuid(static_cast<uid_t>(options.uid)) != 0) ::_exit(125);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        if (options.fileSizeLimitBytes > 0) {
            ::signal(SIGXFSZ, options.killedByFullWrite ? SIG_DFL : SIG_IGN);
            rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);  // a kill leaves no core file in the drive
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = options.fileSizeLimitBytes;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The child's ends are closed in the parent by now, or its reads would never meet the end of
    // the output. Writing must not block either: a full pipe gives EAGAIN, and the loop goes on
    // reading.
    int toChild = in[1], fromOut = out[0], fromErr = err[0];
    ::fcntl(toChild, F_SETFL, O_NONBLOCK);

    TvxRun run;
    std::size_t written = 0;
    // With no input the pipe closes at once, so that the child finds the end of its input.
    if (options.stdinBytes.empty()) closeFd(toChild);
    const double deadline = nowSeconds() + options.timeLimitSeconds;
    // The child may fill its output pipes before it has read all of its input,
    // so all three are served together.
    while (fromOut >= 0 || fromErr >= 0) {
        pollfd fds[3];
        int n = 0;
        if (toChild >= 0) fds[n++] = {toChild, POLLOUT, 0};
        if (fromOut >= 0) fds[n++] = {fromOut, POLLIN, 0};
        if (fromErr >= 0) fds[n++] = {fromErr, POLLIN, 0};
        const double left = deadline - nowSeconds();
        if (left <= 0) {
            ::kill(pid, SIGKILL);
            run.timedOut = true;
            break;
        }
        // The cast cuts off part milliseconds, and the 1 makes up for it: 0.0004 seconds left
        // waits 1 ms, where 0 would spin.
        if (::poll(fds, n, static_cast<int>(left * 1000) + 1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < n; ++i) {
            // A hang-up or an error also sets revents, so the read or write below runs and finds
            // the pipe closed.
            if (!fds[i].revents) continue;
            char buffer[65536];
            if (fds[i].fd == toChild) {
                const ssize_t w = ::write(toChild, options.stdinBytes.data() + written,
                                          options.stdinBytes.size() - written);
                if (w > 0) written += static_cast<std::size_t>(w);
                if (w < 0 && errno != EAGAIN && errno != EINTR) closeFd(toChild);  // child gone
                if (written == options.stdinBytes.size()) closeFd(toChild);
            } else {
                const ssize_t r = ::read(fds[i].fd, buffer, sizeof buffer);
                if (r < 0 && (errno == EAGAIN || errno == EINTR)) continue;
                if (r <= 0) {
                    closeFd(fds[i].fd == fromOut ? fromOut : fromErr);
                    continue;
                }
                (fds[i].fd == fromOut ? run.out : run.err).append(buffer, static_cast<std::size_t>(r));
            }
        }
    }
    closeFd(toChild);
    closeFd(fromOut);
    closeFd(fromErr);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed at the time limit dies of SIGKILL, signal 9, and gives 137.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}
