#pragma once
// The parse of a captured directory listing: which lines are kept, how they
// are cut, and the menu title taken from the listing's directory line.
#include <string>
#include <vector>

struct ProgramState;

// Whether a (cut) listing line is stored: not the "." entry, not empty or
// below a blank, not the key reader or a menu file.
bool keepListingLine(const std::string& line);
// " -=[" + the path of the listing's third line + "]=- ".
std::string titleFromDirectoryLine(const std::string& line);
// Stores every kept line in dirEntries (with one free slot after the last,
// for the sort) and sets menuTitle from the third line.
void storeListingLines(ProgramState& s, std::vector<std::string> lines);
