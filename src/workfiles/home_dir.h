#pragma once
// HomeDir (where TVX.CNF and TVX.DIR live), the current drive and the
// 10-byte key-reader program Z-KEY.COM.
#include <array>
#include <string>

struct ProgramState;

inline constexpr std::array<unsigned char, 10> keyReaderBytes{180, 8, 205, 33, 44, 0, 180, 76, 205, 33};

std::string findHomeDir(ProgramState& s);
char readCurrentDrive(ProgramState& s);
void writeKeyReader(ProgramState& s, const std::string& homeDir, char driveLetter);
// The DOS path the key reader is written to.
std::string keyReaderPath(const std::string& homeDir, char driveLetter);
