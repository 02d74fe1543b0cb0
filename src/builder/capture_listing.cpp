#include "builder/capture_listing.h"

#include <algorithm>

#include "builder/page_names.h"
#include "core/program_state.h"
#include "core/text_helpers.h"

namespace {

// Listing lines after the header keep only name, extension and the start of
// the "<DIR>" marker or size.
constexpr std::size_t cutLength = 20;
constexpr std::size_t titlePathLength = 70;

}  // namespace

bool keepListingLine(const std::string& line) {
    // std::string compares its bytes as unsigned values, a proper prefix
    // counting as smaller: this drops empty lines, a lone blank and lines
    // starting below the blank.
    return !beginsWith(line, ". ") && line > " " && !beginsWith(line, "Z-KEY") && !beginsWith(line, "Z-Z");
}

std::string titleFromDirectoryLine(const std::string& line) {
    // The path follows the first two consecutive blanks; without them the
    // text starts at the second character.
    std::size_t pair = line.find("  ");
    std::size_t start = pair == std::string::npos ? 1 : pair + 2;
    std::string path = start < line.size() ? line.substr(start, titlePathLength) : std::string{};
    return " -=[" + path + "]=- ";
}

void storeListingLines(ProgramState& s, std::vector<std::string> lines) {
    // Every kept line is stored, however big the folder: a cut listing lost
    // the sub-folders and files listed after the cut from the menu.
    s.menu.dirEntries.clear();
    int lineNumber = 0;
    for (std::string& line : lines) {
        ++lineNumber;
        if (lineNumber > 3 && line.size() > cutLength) line.resize(cutLength);
        if (lineNumber == 3) s.menuTitle = titleFromDirectoryLine(line);
        if (lineNumber > 3) s.menu.listedPageCount = std::max(s.menu.listedPageCount, menuPageOfListingLine(line));
        if (keepListingLine(line)) s.menu.dirEntries.push_back(std::move(line));
    }
    s.menu.dirEntryCount = static_cast<int>(s.menu.dirEntries.size());
    // The tree sort moves lines through the slot after the last one.
    s.menu.dirEntries.resize(std::max<std::size_t>(s.menu.dirEntries.size() + 1, dirEntryRoom));
}
