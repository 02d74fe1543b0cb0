#pragma once
// Runs the built tvx binary the way a user's script would: in a given host
// folder, with only the given environment, the given bytes on standard input
// (then its end), and standard output and error captured.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct TvxRun {
    int exitStatus = -1;  // the exit status; 128 + signal when killed
    std::string out;
    std::string err;
    bool timedOut = false;  // killed after the time limit
};

struct TvxRunOptions {
    std::filesystem::path folder;                // working directory
    std::vector<std::string> args;               // after the program name
    std::map<std::string, std::string> env;      // the whole environment
    std::string stdinBytes;
    int timeLimitSeconds = 60;
    // Run as this user and group instead of the test's own (a superuser test
    // takes a normal user's place this way); -1 keeps the test's.
    int uid = -1;
    int gid = -1;
    // A full disk for the child: a write past this many bytes of a file fails
    // (RLIMIT_FSIZE; 0 for none). With killedByFullWrite the kernel's SIGXFSZ
    // kills the child at that write instead, as a crash in mid-write would.
    std::size_t fileSizeLimitBytes = 0;
    bool killedByFullWrite = false;
    // The program to run instead of the built tvx (a copy where another user
    // can reach it); empty for the built one.
    std::filesystem::path binary = {};
};

// Sanitizer settings of the test process are passed on; nothing else of its
// environment is (no HOME unless env gives one, so the DOSBox configuration
// of whoever runs the tests is never read).
TvxRun runTvx(const TvxRunOptions& options);

// The path of the built binary.
std::string tvxBinary();
