#pragma once
// The names of a menu's pages: the files Z-Z, Z-Z2 ... that the pages are
// written to, the batch lines that show them, and how a listing line names
// one. The writer of the pages, the batch text and the listing's parse all
// go by these.
#include <string>
#include <string_view>

struct MenuItem;

// The DOS name, without extension, of a page's menu files: Z-Z, Z-Z2 ...
std::string pageFileName(int page);
// The batch line that shows a page: z-z, z-z2 ...
std::string pageCall(int page);
// Whether a selection comes back to the page it was chosen on (it ran a file
// in this folder) rather than to the first page of wherever it went.
bool returnsToThisPage(const MenuItem& item);
// The page number of a listing line that names a later page's menu file
// ("Z-Z2     BAT": 2); 0 for every other line.
int menuPageOfListingLine(std::string_view line);
