#pragma once
// The directory listing through "DIR ... > TVX.TMP": the kept lines
// (dirEntries) and the menu title.
#include <string>

struct ProgramState;

// The scratch file that every listing goes through, in the current
// directory. A single menu deletes it once read; an automatic pass keeps the
// one file for all its folders (each listing empties it first) and removes it
// when the pass ends, however it ends.
inline constexpr const char* listingScratch = "TVX.TMP";

void captureDirectory(ProgramState& s);
// Deletes the scratch listing that a pass kept, if it did.
void removeKeptListing(ProgramState& s);
// The ".." label with the parent directory's name in place of the dots.
std::string parentDirName(const ProgramState& s, const std::string& label);
