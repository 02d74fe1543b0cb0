#include "builder/capture_listing.h"

#include <algorithm>

#include "builder/page_names.h"
#include "core/program_state.h"
#include "platform/dosfs/text_reader.h"
#include "platform/machine/listing_format.h"

namespace {

// Listing lines after the header keep only name, extension and the start of
// the "<DIR>" marker or size.
constexpr std::size_t cutLength = 20;
constexpr std::size_t titlePathLength = 70;

}  // namespace

ListingLines::ListingLines(std::string_view text) : text_(textBeforeEndMark(text)) {}

bool ListingLines::next(std::string_view& line) { return nextTextLine(text_, pos_, line); }

bool keepListingLine(std::string_view line) {
    // A string view compares its bytes as unsigned values, a proper prefix
    // counting as smaller: this drops empty lines, a lone blank and lines
    // starting below the blank.
    return !line.starts_with(". ") && line > " " && !line.starts_with("Z-KEY") && !line.starts_with("Z-Z");
}

std::string titleFromDirectoryLine(std::string_view line) {
    // The path follows the first two consecutive blanks; without them the
    // text starts at the second character.
    std::size_t pair = line.find("  ");
    std::size_t start = pair == std::string_view::npos ? 1 : pair + 2;
    std::string path = start < line.size() ? std::string(line.substr(start, titlePathLength)) : std::string{};
    return " -=[" + path + "]=- ";
}

std::vector<std::string> batchFileLines(std::string_view listing) {
    std::vector<std::string> batch;
    ListingLines lines(listing);
    for (std::string_view line; lines.next(line);)
        if (line.size() > 11 && line.substr(9, 3) == "BAT") batch.emplace_back(line);
    return batch;
}

namespace {

// A line as it is stored: the header lines (1-3) whole, the others cut.
std::string_view storedPart(int lineNumber, std::string_view line) {
    return lineNumber > 3 ? line.substr(0, cutLength) : line;
}

}  // namespace

void storeListingLines(ProgramState& s, std::string_view listing) {
    // Every kept line is stored, however big the folder: a cut listing lost
    // the sub-folders and files listed after the cut from the menu. The
    // kept lines are first views into the listing; once they are measured,
    // their text is copied into dirText, sized once, and the views moved
    // there. The listing's entry lines are all one length, which tells
    // how many views to make room for.
    MenuTables& m = s.menu;
    std::vector<std::string_view>& entries = m.dirEntries;
    entries.clear();
    entries.reserve(std::max<std::size_t>(listing.size() / entryLineLength + 8, dirEntryRoom));
    std::size_t keptBytes = 0;
    int lineNumber = 0;
    ListingLines lines(listing);
    for (std::string_view line; lines.next(line);) {
        const std::string_view part = storedPart(++lineNumber, line);
        if (lineNumber == 3) s.menuTitle = titleFromDirectoryLine(part);
        if (lineNumber > 3) m.listedPageCount = std::max(m.listedPageCount, menuPageOfListingLine(part));
        if (!keepListingLine(part)) continue;
        entries.push_back(part);
        keptBytes += part.size();
    }
    // Filled through its buffer, written to its length at once, so that
    // the views taken into it stay valid.
    m.dirText.assign(keptBytes, ' ');
    char* text = m.dirText.data();
    std::size_t at = 0;
    for (std::string_view& entry : entries) {
        entry.copy(text + at, entry.size());
        entry = std::string_view(text + at, entry.size());
        at += entry.size();
    }
    m.dirEntryCount = static_cast<int>(entries.size());
    // The tree sort moves lines through the slot after the last one.
    entries.resize(std::max<std::size_t>(entries.size() + 1, dirEntryRoom));
}

void releaseListingLines(MenuTables& m) {
    if (m.dirEntries.size() <= static_cast<std::size_t>(dirEntryRoom)) return;
    std::vector<std::string_view>(dirEntryRoom).swap(m.dirEntries);
    std::string().swap(m.dirText);
    m.dirEntryCount = 0;
}
