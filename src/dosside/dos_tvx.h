#pragma once
// TVX.EXE, the small DOS program that stands for tvx inside DOS (see
// dos/tvx.asm): written into a DOS folder on request.
#include <string>
#include <string_view>

class DosDisk;

// The DOS path of TVX.EXE in a DOS folder ("C:\UTIL" -> "C:\UTIL\TVX.EXE").
std::string dosTvxPath(std::string_view dosFolder);
// Writes TVX.EXE into the folder and returns its absolute DOS path. Throws
// DosError when the folder is missing or refuses the file.
std::string installDosTvx(const DosDisk& disk, std::string_view dosFolder);
