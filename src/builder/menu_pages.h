#pragma once
// A folder with more matches than one menu holds gets pages: Z-Z.BAT and
// Z-Z.ANS, then Z-Z2.BAT and Z-Z2.ANS and so on. Each page is a menu of its
// own, in the order one big menu would have, with a selection that shows
// the next page and one that goes back.
#include <string>

struct MenuItem;
struct ProgramState;

// The DOS name, without extension, of a page's menu files: Z-Z, Z-Z2 ...
std::string pageFileName(int page);
// The batch line that shows a page: z-z, z-z2 ...
std::string pageCall(int page);
// Whether a selection comes back to the page it was chosen on (it ran a file
// in this folder) rather than to the first page of wherever it went.
bool returnsToThisPage(const MenuItem& item);
// The page number of a listing line that names a later page's menu file
// ("Z-Z2     BAT": 2); 0 for every other line.
int menuPageOfListingLine(const std::string& line);

// Lays out and writes the menu of s.targetDir: the one page of a folder that
// fits (layoutMenu and writeMenuFiles), else every page, the first last.
// Pages of an earlier, bigger menu that this one no longer has are deleted.
void writeMenuPages(ProgramState& s);
