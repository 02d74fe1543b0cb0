#pragma once
// A file or device error that the logic does not handle itself. The top level
// turns it into the run-time error report.
#include <string>
#include <string_view>

struct DosError {
    std::string message;    // the DOS message, e.g. "Path not found"
    std::string operation;  // what was being done, e.g. "open for reading"
    std::string path;       // the DOS path concerned
};

// Ends the process with an exit status (0 normal end, 1 run-time error
// report, 2 host unusable, 3 key input ended, 130 Ctrl-C). Thrown, caught
// only by the top level, so that every screen unwinds cleanly.
struct ProgramEnd {
    int status = 0;
};

// DOS messages of the run-time error report.
namespace dosmsg {
inline constexpr const char* inputPastEnd = "Input past end of file";
inline constexpr const char* fileNotFound = "File not found";
inline constexpr const char* pathNotFound = "Path not found";
inline constexpr const char* permissionDenied = "Permission denied";
inline constexpr const char* accessError = "Path/File access error";
inline constexpr const char* accessDenied = "Access denied";
inline constexpr const char* diskFull = "Disk full";
inline constexpr const char* diskNotReady = "Disk not ready";
}  // namespace dosmsg

// The DOS message for a host errno value.
const char* dosMessageForErrno(int error);

// Throws the DosError of a message, or of a host errno value; with
// fileExpected, a missing entry is "File not found" rather than a path.
[[noreturn]] void failDos(const char* message, const char* operation, std::string_view path);
[[noreturn]] void failDosErrno(int error, const char* operation, std::string_view path, bool fileExpected);
