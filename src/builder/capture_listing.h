#pragma once
// The parse of a captured directory listing: which lines are kept, how they
// are cut, and the menu title taken from the listing's directory line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct MenuTables;
struct ProgramState;

// The lines of a listing's text, read as TextReader reads its file (a line
// ends at CR LF, a lone LF or a lone CR; a last line without a line end is
// still a line; the text ends at the first Ctrl-Z), each a view into the
// text instead of a string of its own.
class ListingLines {
public:
    explicit ListingLines(std::string_view text);
    // The next line, or false after the last one.
    bool next(std::string_view& line);

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Whether a (cut) listing line is stored: not the "." entry, not empty or
// below a blank, not the key reader or a menu file.
bool keepListingLine(std::string_view line);
// " -=[" + the path of the listing's third line + "]=- ".
std::string titleFromDirectoryLine(std::string_view line);
// The lines that can name a batch file (BAT in the extension field), whole:
// all the batch-file hook needs to look at.
std::vector<std::string> batchFileLines(std::string_view listing);
// Stores every kept line of the listing in dirText, with a view of each in
// dirEntries (and one free slot after the last, for the sort), and sets
// menuTitle from the third line.
void storeListingLines(ProgramState& s, std::string_view listing);
// Gives back the room of a listing bigger than a menu's usual one, once
// its lines have been matched: a big folder's pages are made from its
// matches alone, and the lines would otherwise stay held for the rest of
// the run.
void releaseListingLines(MenuTables& m);
