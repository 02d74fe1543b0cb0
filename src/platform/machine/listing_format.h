#pragma once
// The lines that the command interpreter's VOL and DIR write, each ending
// with CR LF, and every text the interpreter shows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace interpreterText {
inline constexpr const char* volumeInDrive = " Volume in drive ";
inline constexpr const char* noLabel = " has no label";
inline constexpr const char* directoryOf = " Directory of  ";
inline constexpr const char* dirMarker = "<DIR>    ";
inline constexpr const char* files = " File(s)";
inline constexpr const char* bytesFree = " bytes free";
inline constexpr const char* fileNotFound = "File not found";
inline constexpr const char* invalidDrive = "Invalid drive specification";
inline constexpr const char* badCommand = "Bad command or file name";
inline constexpr const char* lineEnd = "\r\n";
}  // namespace interpreterText

// One entry line's contents: the DOS name split at its full stop, both
// parts lying in the name.
struct ListingEntry {
    std::string_view name;       // up to 8 characters ("." and ".." for the folder itself and its parent)
    std::string_view extension;  // up to 3 characters
    bool isDirectory = false;
    std::uint64_t size = 0;
    std::int64_t modifiedTime = 0;  // seconds since the epoch, shown in local time
};

// Lines 1 and 2: an empty line and the volume line, the drive letter its 18th character.
std::string volumeLines(char drive);
// Lines 1 to 4 of a listing, appended: the volume lines, " Directory of  C:\GAMES" and an empty line.
void appendDirectoryHeader(std::string& listing, char drive, std::string_view absoluteDir);
// The length of an entry line, CR LF included, for a size of up to nine
// digits, and of the summary line; the header lines take two of them and
// the length of the folder's path.
inline constexpr std::size_t entryLineLength = 41;
// The local minute of the last entry a listing showed, and its date and
// time as the line shows them (" M-DD-YY  H:MMa"): the entries of a folder
// often share their minutes, and the conversion costs more than the line.
// Only the minute is shown, so any time in the same minute of a whole-
// minute offset from UTC shows the same.
struct ListingClock {
    bool known = false;
    std::int64_t utcMinute = 0;
    char stamp[17] = {};
};
// "README   DOC      4711  1-03-27  11:40a", appended to a listing.
void appendEntryLine(std::string& listing, const ListingEntry& entry, ListingClock& clock);
// "        5 File(s)  123456789 bytes free", appended to a listing or on its own.
void appendSummaryLine(std::string& listing, std::size_t entryLines, std::uint64_t bytesFree);
std::string summaryLine(std::size_t entryLines, std::uint64_t bytesFree);
// A line of the interpreter's own text.
std::string messageLine(const char* text);
