#include "builder/capture_listing.h"

#include <algorithm>

#include "builder/page_names.h"
#include "core/program_state.h"
#include "platform/dosfs/text_reader.h"

namespace {

// Listing lines after the header keep only name, extension and the start of
// the "<DIR>" marker or size.
constexpr std::size_t cutLength = 20;
constexpr std::size_t titlePathLength = 70;

}  // namespace

ListingLines::ListingLines(std::string_view text) : text_(textBeforeEndMark(text)) {}

bool ListingLines::next(std::string_view& line) { return nextTextLine(text_, pos_, line); }

bool keepListingLine(const std::string& line) {
    // A string view compares its bytes as unsigned values, a proper prefix
    // counting as smaller: this drops empty lines, a lone blank and lines
    // starting below the blank.
    const std::string_view text = line;
    return !text.starts_with(". ") && text > " " && !text.starts_with("Z-KEY") && !text.starts_with("Z-Z");
}

std::string titleFromDirectoryLine(const std::string& line) {
    // The path follows the first two consecutive blanks; without them the
    // text starts at the second character.
    std::size_t pair = line.find("  ");
    std::size_t start = pair == std::string::npos ? 1 : pair + 2;
    std::string path = start < line.size() ? line.substr(start, titlePathLength) : std::string{};
    return " -=[" + path + "]=- ";
}

std::vector<std::string> batchFileLines(std::string_view listing) {
    std::vector<std::string> batch;
    ListingLines lines(listing);
    for (std::string_view line; lines.next(line);)
        if (line.size() > 11 && line.substr(9, 3) == "BAT") batch.emplace_back(line);
    return batch;
}

void storeListingLines(ProgramState& s, std::string_view listing) {
    // Every kept line is stored, however big the folder: a cut listing lost
    // the sub-folders and files listed after the cut from the menu. Each
    // line is copied into the slot it may take, so that the strings keep
    // their room from one menu to the next; a line not kept is written over
    // by the next one.
    std::vector<std::string>& entries = s.menu.dirEntries;
    std::size_t kept = 0;
    int lineNumber = 0;
    ListingLines lines(listing);
    for (std::string_view line; lines.next(line);) {
        ++lineNumber;
        if (kept == entries.size()) entries.emplace_back();
        std::string& slot = entries[kept];
        slot.assign(lineNumber > 3 ? line.substr(0, cutLength) : line);
        if (lineNumber == 3) s.menuTitle = titleFromDirectoryLine(slot);
        if (lineNumber > 3) s.menu.listedPageCount = std::max(s.menu.listedPageCount, menuPageOfListingLine(slot));
        if (keepListingLine(slot)) ++kept;
    }
    s.menu.dirEntryCount = static_cast<int>(kept);
    // The tree sort moves lines through the slot after the last one.
    for (std::size_t i = kept; i < entries.size(); ++i) entries[i].clear();
    entries.resize(std::max<std::size_t>(kept + 1, dirEntryRoom));
}
