#pragma once
// TVX.EXE, the small DOS program that stands for tvx inside DOS (see
// dos/tvx.asm): written into a DOS folder on request.
#include <string>
#include <string_view>
#include <vector>

class DosDisk;

// The DOS path of TVX.EXE in a DOS folder ("C:\UTIL" -> "C:\UTIL\TVX.EXE").
std::string dosTvxPath(std::string_view dosFolder);
// Writes TVX.EXE into the folder and returns its absolute DOS path. Throws
// DosError when the folder is missing or refuses the file.
std::string installDosTvx(DosDisk& disk, std::string_view dosFolder);
// --install-dos-tvx: TVX.EXE, Z-KEY.COM and our MORE.COM (never over
// another program of that name) written into the folder, and when that makes
// it the new HomeDir for dosPath, the TVX.CNF of the old one carried over
// unless one is there. Returns what was done, a line each ("wrote C:\...").
// Throws DosError when the folder is missing or refuses a file.
std::vector<std::string> installDosTvxHome(DosDisk& disk, std::string_view dosFolder, const std::string& dosPath);
