#pragma once
// The directory listing through "DIR ... > TVX.TMP": the kept lines
// (dirEntries) and the menu title.
#include <string>

struct ProgramState;

void captureDirectory(ProgramState& s);
// The ".." label with the parent directory's name in place of the dots.
std::string parentDirName(const ProgramState& s, const std::string& label);
