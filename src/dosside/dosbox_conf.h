#pragma once
// What a DOSBox configuration file says about the DOS the menus will run in:
// the drives its [autoexec] mounts, the PATH it leaves, whether it starts a
// command interpreter other than DOSBox's own, and whether it is a DOSBox-X
// file. Reading it is a pure function of its text, so every form of line is
// tested from a table.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// DOSBox-X's [dos] lfn setting: long file names seen by DOS programs.
enum class LfnSetting { notSet, on, off, automatic };

// A line of the autoexec that runs COMMAND or COMMAND.COM.
struct InterpreterStart {
    int line = 0;
    std::string program;  // as written: "COMMAND", "C:\FDOS\COMMAND.COM"
    // For a bare name, the PATH entries DOS searches before Z:\ (DOSBox's own
    // COMMAND.COM) at that line; a COMMAND.COM in one of them is another
    // interpreter. Empty for a name with a folder.
    std::vector<std::string> searchedFolders;
    bool namesOwnShell = false;  // Z:\COMMAND.COM, DOSBox's shell itself
};

struct DosboxConf {
    // The host folder each drive is mounted on ("~" expanded, quotes gone,
    // otherwise as written: relative to the folder DOSBox starts in); "" for
    // a drive no mount line leaves mounted.
    std::array<std::string, 26> mounts{};
    std::array<int, 26> mountLines{};     // the line of each mount
    std::vector<std::string> notes;       // lines skipped, for the user: "line 9: ..."
    std::string dosPath = "Z:\\";         // the PATH once the autoexec has run
    bool setsPath = false;                // a PATH or SET PATH line was seen
    std::optional<InterpreterStart> interpreter;
    bool dosboxX = false;                 // DOSBox-X's file name or its own sections
    LfnSetting lfn = LfnSetting::notSet;  // [dos] lfn
};

struct DosboxConfError {
    int line = 0;
    std::string message;
};

// Reads a configuration file's text. fileName (its base name) tells a
// DOSBox-X file apart; home is what "~" stands for ("" leaves it as written).
// Empty, with the first bad line in error, for a file DOSBox would not run as
// meant (an unclosed section or quote, a mount that names no drive).
std::optional<DosboxConf> readDosboxConf(std::string_view text, std::string_view fileName, const std::string& home,
                                         DosboxConfError& error);
