#pragma once
// One child process timed from fork to its end, the way a user starts tvx
// from a script: keys on standard input, the drive C and the HOME given,
// frames of the screen dump (TVX_SCREEN) caught as they come through a FIFO,
// so that the time of every key wait is known; its peak memory from wait4.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct ChildSetup {
    std::filesystem::path folder;  // the working folder
    std::filesystem::path driveC;  // drive C: the working folder or one above it
    std::filesystem::path scratch; // for the keys, the FIFO, stderr and HOME
    std::string keys;              // standard input
    std::vector<std::string> argv; // argv[0] is the program
    bool traceCalls = false;       // under strace -f, counting system calls
};

struct ChildRun {
    double seconds = 0;         // fork to the end
    std::vector<double> frames; // seconds from fork to each frame's first byte
    // ru_maxrss of the child. It counts the child's pages from before its
    // exec too, which are this process's resident pages at the fork: a peak
    // at or below launcherKilobytes may not be the program's own.
    long peakKilobytes = 0;
    long launcherKilobytes = 0;
    int status = -1;
    std::string errorText;      // what it wrote on stderr
    std::map<std::string, long> calls;  // with traceCalls: per system call; "openat O_DIRECTORY" apart
    double frame(std::size_t n) const { return n >= 1 && n <= frames.size() ? frames[n - 1] : 0.0; }
    // The main menu's wait for the next second of the clock, which lies
    // between frames from and from + 1: the wait lasts from the first frame to
    // the second's change (0 to 1 s, whatever the tree).
    double clockWait(std::size_t from) const;
    std::vector<double> realFrames;  // CLOCK_REALTIME of each frame, for clockWait
};

ChildRun runChild(const ChildSetup& setup);
