#pragma once
// TVX.DIR, the progress file shared by the tree walk and the automatic pass:
// fixed 80-byte records, blank-padded text, numbered from 1. Record 1 is the
// next directory record to take, record 2 the pass settings, records 3 on
// the directories to visit.
#include <cstddef>
#include <string>
#include <string_view>

struct ProgramState;

inline constexpr std::size_t progressRecordLength = 80;
// A record's path runs up to its first blank, so it can hold 79 characters.
inline constexpr std::size_t longestRecordPath = progressRecordLength - 1;

// The status line of a start that finds the progress file held by a pass
// that another tvx is running.
inline constexpr const char* passRunningElsewhere = "-=[TVX.DIR In Use: A Pass Is Running, Left Alone]=-";

// homeDir + "TVX.DIR".
std::string progressFilePath(const ProgramState& s);

// The text cut or blank-padded to exactly one record.
std::string recordText(std::string_view text);
// Record 2: passChoice from column 1, borderSet from 41, boxColourFlag from 61.
std::string settingsRecord(int passChoice, int borderSet, int boxColourFlag);
// A directory record's path: its text up to, not including, the first blank.
std::string recordPath(std::string_view record);

// Record 3 of a confirmed walk: the path "." and, after a blank, the absolute
// DOS path of the folder the walk started in ("C:\GAMES"). Its records are
// relative to that folder, so a pass is taken up there only. The walk writes
// the folder once the user has agreed: a file left by a walk that never got
// an answer names no folder and starts no pass.
std::string startFolderRecord(const std::string& startFolder);
// The folder that record 3 names, or "" when it names none.
std::string recordedStartFolder(std::string_view record3);
// Whether a record holds a character that the command interpreter would take
// as a redirection or a pipe: such a path would write files of its own.
bool holdsRedirection(std::string_view record);

struct PassSettings {
    long passChoice = 0;
    long borderSet = 0;
    long boxColourFlag = 0;
};
PassSettings readSettings(std::string_view record);
