#pragma once
// HomeDir (where TVX.CNF and TVX.DIR live), the current drive and the
// 10-byte key-reader program Z-KEY.COM.
#include <array>
#include <string>

class DosDisk;
struct ProgramState;

inline constexpr std::array<unsigned char, 10> keyReaderBytes{180, 8, 205, 33, 44, 0, 180, 76, 205, 33};

// HomeDir from a DOS PATH, the one rule for the program and every place
// that tells the user where Z-KEY.COM is: the first entry (an empty one
// being the root "\") that holds a TVX.EXE longer than 0 bytes, as written
// with a "\" added; the root "\" when none does. With tidy, a zero-length
// TVX.EXE met on the way is deleted.
std::string homeDirOnPath(DosDisk& disk, const std::string& dosPath, bool tidy);
// HomeDir from the program's DOS PATH (tidying).
std::string findHomeDir(ProgramState& s);
// The current drive's letter, from the output of VOL through the scratch
// listing file. With keepListing the file stays for the listing that
// follows at once (a single menu's), which empties it; else it is deleted.
char readCurrentDrive(ProgramState& s, bool keepListing);
void writeKeyReader(ProgramState& s, const std::string& homeDir, char driveLetter);
// The DOS path the key reader is written to.
std::string keyReaderPath(const std::string& homeDir, char driveLetter);
// The absolute DOS folder ("C:\UTIL") the key reader of that HomeDir is in
// on the current drive: its current directory when the reader goes there.
std::string keyReaderFolder(const DosDisk& disk, const std::string& homeDir);
