#pragma once
// The directory listing through "DIR ... > TVX.TMP": the kept lines
// (dirEntries) and the menu title.
#include <string>

struct ProgramState;

// The scratch file that every listing goes through, in the current
// directory: one file for a run's listings, each of which empties it first.
// A single menu deletes it once read; an automatic pass keeps it for all its
// folders and removes it when the pass ends, however it ends.
inline constexpr const char* listingScratch = "TVX.TMP";

void captureDirectory(ProgramState& s);
// Deletes the scratch listing kept for a next listing, if one was.
void removeKeptListing(ProgramState& s);
// The ".." label with the parent directory's name in place of the dots.
std::string parentDirName(const ProgramState& s, const std::string& label);
