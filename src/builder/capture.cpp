#include "builder/capture.h"

#include <algorithm>

#include "builder/capture_listing.h"
#include "platform/dos_disk.h"
#include "shell/batch_hook.h"
#include "shell/program_state.h"
#include "shell/screen_kit.h"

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

void storeListingLines(ProgramState& s, const std::vector<std::string>& lines) {
    // Every kept line is stored, however big the folder: a cut listing lost
    // the sub-folders and files listed after the cut from the menu.
    s.dirEntries.clear();
    int lineNumber = 0;
    for (std::string line : lines) {
        ++lineNumber;
        if (lineNumber > 3 && line.size() > cutLength) line.resize(cutLength);
        if (lineNumber == 3) s.menuTitle = titleFromDirectoryLine(line);
        if (keepListingLine(line)) s.dirEntries.push_back(std::move(line));
    }
    s.dirEntryCount = static_cast<int>(s.dirEntries.size());
    // The tree sort moves lines through the slot after the last one.
    s.dirEntries.resize(std::max<std::size_t>(s.dirEntries.size() + 1, dirEntryRoom));
}

void captureDirectory(ProgramState& s) {
    showStatus(s, "-=[Loading Directory]=-");
    // TVX.TMP holds exactly the text the interpreter hands back, so that text
    // is the listing read: once, for the hook and for the menu (the hook
    // changes batch files, never the listing).
    TextReader listing(s.io->runCommandLine("DIR " + s.targetDir + " > TVX.TMP"), "TVX.TMP");
    std::vector<std::string> lines;
    while (!listing.atEnd()) lines.push_back(listing.readLine());
    hookBatchFiles(s, lines);
    s.selectionCount = 0;
    storeListingLines(s, lines);
}

std::string parentDirName(const ProgramState& s, const std::string& label) {
    const std::string& t = s.menuTitle;
    // Positions count from 1 as in the title text; the path starts at 5.
    auto backslashFrom = [&t](std::size_t position) -> std::size_t {
        if (position < 1 || position > t.size()) return 0;
        std::size_t found = t.find('\\', position - 1);
        return found == std::string::npos ? 0 : found + 1;
    };
    std::size_t first = backslashFrom(6);
    // No backslash after the drive: not a directory line, nothing to name.
    if (first == 0) return label;
    std::size_t start = 5;
    std::size_t end = first + 1;
    for (std::size_t next = backslashFrom(end); next != 0; next = backslashFrom(end)) {
        start = end;
        end = next + 1;
    }
    std::string name = start <= t.size() ? t.substr(start - 1, end - start - 1) : std::string{};
    name.resize(8, ' ');
    std::string result = name + (label.size() > 8 ? label.substr(8) : std::string{});
    // A drive name ("C:") is shown as its root.
    if (result.find(':', 1) != std::string::npos && result.size() >= 3) result[2] = '\\';
    return result;
}
