#include "builder/matching.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "builder/tree_sort.h"
#include "core/screen_kit.h"
#include "core/text_helpers.h"
#include "platform/dosfs/ascii_case.h"
#include "platform/dosfs/dos_error.h"
#include "platform/dosfs/dos_folder_tables.h"
#include "platform/dosfs/dos_names.h"

namespace {

// Text from a position counting from 1, at most length characters; empty
// past the end. A view of the text: the columns of a listing line are
// looked at far more often than kept.
std::string_view mid(std::string_view text, std::size_t position, std::size_t length = std::string_view::npos) {
    if (position < 1 || position > text.size()) return {};
    return text.substr(position - 1, length);
}

// Whether the text from a position counting from 1 begins with the prefix:
// beginsWith(mid(text, position), prefix) without the copy.
bool beginsWithAt(std::string_view text, std::size_t position, std::string_view prefix) {
    if (position < 1 || position > text.size()) return prefix.empty();
    return text.substr(position - 1).starts_with(prefix);
}

// The listing line up to its first blank, with or without that blank; the
// whole line when it has none.
std::string_view nameOf(std::string_view line, bool withBlank) {
    std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return line;
    return line.substr(0, withBlank ? blank + 1 : blank);
}

// The name columns of a listing line (the first 8).
std::string_view nameColumns(std::string_view line) { return line.substr(0, 8); }

// A folder's whole DOS name from its listing line: CD SIMCITY.2K enters
// SIMCITY.2K, where the name alone would enter SIMCITY or nothing.
void appendDirectoryName(std::string& out, std::string_view line) {
    const std::string_view name = nameOf(line, false);
    out += name;
    if (name == "." || name == "..") return;
    const std::string_view extension = nameOf(mid(line, 10, 3), false);
    if (extension.empty()) return;
    out += '.';
    out += extension;
}

std::string directoryName(std::string_view line) {
    std::string name;
    appendDirectoryName(name, line);
    return name;
}

// A folder's label: its name, then the arrow that says the selection enters
// it. A name with an extension shows it (GAME.1, GAME.2), so that no two
// folders of a menu look alike; the arrow keeps what of it fits the 12
// places ("SIMCITY.2K->").
std::string folderLabel(std::string_view line) {
    if (beginsWith(line, "..")) return std::string(line.substr(0, 8)) + " <-{";
    if (nameOf(mid(line, 10, 3), false).empty()) return std::string(line.substr(0, 8)) + " }->";
    std::string name = directoryName(line);
    if (name.size() <= 8) {
        name.resize(8, ' ');
        return name + " }->";
    }
    const std::string arrow = "}->";
    return name + arrow.substr(std::min(name.size() - 9, arrow.size()));
}

// DOS takes the name on a listing line in a command: "VER1.2   3" has a
// second full stop, "A,B" a character DOS refuses, "100%" one that the batch
// file would expand.
bool dosTakesName(std::string_view line) {
    if (mid(line, 2, 7).find('.') != std::string_view::npos && !beginsWith(line, "..")) return false;
    return dosTakesCharacters(mid(line, 1, 8)) && dosTakesCharacters(mid(line, 10, 3));
}

// How many listing lines carry the name and extension columns of this one.
int linesNamed(const ProgramState& s, std::string_view line) {
    const std::string_view columns = line.substr(0, 12);
    int count = 0;
    for (int k = 0; k < s.menu.dirEntryCount; ++k)
        if (s.menu.dirEntries[k].substr(0, 12) == columns) ++count;
    return count;
}

// The whole DOS name on a listing line: "GO.BAT", "SIMCITY.2K", "MUSIC".
std::string dosNameOnLine(std::string_view line) {
    std::string name(nameOf(nameColumns(line), false));
    const std::string_view extension = nameOf(mid(line, 10, 3), false);
    if (!extension.empty()) name.append(".").append(extension);
    return name;
}

// A host name as DOSBox-X compares it when it looks for a taken plain name:
// upper case, without one full stop at its end.
std::string caseless(std::string_view hostName) {
    if (hostName.size() > 1 && hostName.back() == '.' && hostName != "..") hostName.remove_suffix(1);
    return upperAscii(std::string(hostName));
}

// Without long file names DOSBox-X looks for a taken plain name by halves in
// the entries in listing order: of two host names that differ in letter case
// only ("Music", "MUSIC") it calls one MUSIC~1 or both MUSIC depending on
// where in the folder the other entries lie, the menu's own files among
// them, which are written after the menu is made. The DOS names of such
// entries in the target folder.
std::set<std::string> caseTwinsInDosboxX(ProgramState& s) {
    std::set<std::string> twins;
    if (dosNameRules().namer != DosNamer::dosboxX || dosNameRules().lfn) return twins;
    try {
        const FolderTable& table = s.disk().folderTable(s.targetDir);
        std::map<std::string, int> hostForms;
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table.kind(i) != HostKind::other) ++hostForms[caseless(table.hostName(i))];
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table.kind(i) != HostKind::other && hostForms[caseless(table.hostName(i))] > 1)
                twins.insert(std::string(table.dosName(i)));
    } catch (const DosError&) {
        // A folder that cannot be read again leaves the listing's word.
    }
    return twins;
}

// DOSBox-X can give two entries one DOS name ("Music" and "MUSIC" both
// MUSIC), and which of them a command reaches depends on the order its sort
// left them in: such a name runs no known entry, so it is not offered, nor
// one whose name depends on the order of the folder.
bool ambiguousInDosboxX(ProgramState& s, std::string_view line) {
    if (dosNameRules().namer != DosNamer::dosboxX) return false;
    return linesNamed(s, line) > 1 || caseTwinsInDosboxX(s).count(dosNameOnLine(line)) != 0;
}

// Says which names were left out as ambiguous, once the listing is in name
// order (lines of one name lie together): the first such name, and how many
// more there are.
void reportAmbiguousNames(ProgramState& s) {
    if (dosNameRules().namer != DosNamer::dosboxX) return;
    const std::set<std::string> twins = caseTwinsInDosboxX(s);
    std::string first;
    int firstCount = 0;
    int names = 0;
    for (int k = 0; k < s.menu.dirEntryCount;) {
        const std::string_view line = s.menu.dirEntries[k];
        int run = 1;
        while (k + run < s.menu.dirEntryCount && s.menu.dirEntries[k + run].compare(0, 12, line, 0, 12) == 0) ++run;
        if ((run > 1 || twins.count(dosNameOnLine(line))) && names++ == 0) {
            first = line;
            firstCount = run;
        }
        k += run;
    }
    if (names == 0) return;
    std::string text = "-=[" + dosNameOnLine(first) +
                       (firstCount > 1 ? " Is " + std::to_string(firstCount) + " Entries" : " Depends On Folder Order") +
                       " In DOSBox-X";
    if (names == 2) text += " (And 1 More Name)";
    if (names > 2) text += " (And " + std::to_string(names - 1) + " More Names)";
    showStatus(s, text + ", Not Offered]=-");
}

// SWAP, USE1 and USE2 rows that name a file are looked up by name; rows that
// give only an extension are looked up by extension.
bool takesPart(const CommandRow& row, MatchPass pass) {
    if (!row.fileName.empty()) return pass == MatchPass::fileName;
    return !row.extension.empty() && pass == MatchPass::extension;
}

// A row that names a file is used for that file only: its name is the whole
// name columns of the line ("GO" is not GOX, "AUTO" is not AUTOEXEC). A row
// without a name matches on its extension alone.
bool namesLine(const CommandRow& row, std::string_view line) {
    if (row.fileName.empty()) return !line.empty();
    char name[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    row.fileName.copy(name, sizeof name);
    return nameColumns(line) == std::string_view(name, sizeof name);
}

// A folder that a host link leads out of the drives is not offered.
bool staysOnDrives(ProgramState& s, std::string_view line) {
    if (!s.menu.folderHoldsLinks) return true;
    std::string path = s.targetDir + "\\";
    appendDirectoryName(path, line);
    return s.disk().insideDrives(path);
}

// An entry DOS would run as something else is not offered: a name that is a
// DOS device (TYPE NUL.TXT reads the device for ever, CON.TXT the keyboard),
// whatever its extension, or one starting with "@" (the batch line "@ECHO"
// runs ECHO). Nor is a file that a host link leads to outside the drives.
bool offered(ProgramState& s, std::string_view line) {
    static constexpr std::string_view devices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                                   "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
    const std::string_view name = nameOf(nameColumns(line), false);
    if (beginsWith(line, "@") || std::find(std::begin(devices), std::end(devices), name) != std::end(devices))
        return false;
    if (line.find("<DI") != std::string::npos) return true;  // folders: staysOnDrives, for those offered
    if (!s.menu.folderHoldsLinks) return true;
    return s.disk().insideDrives(s.targetDir + "\\" + dosNameOnLine(line));
}

void offerDirectories(ProgramState& s, int r) {
    const CommandRow& row = s.commandTable[r];
    for (int j = 0; j < s.menu.dirEntryCount; ++j) {
        const std::string_view line = s.menu.dirEntries[j];
        // Every folder is offered, those with an extension (SIMCITY.2K)
        // too, so the scan goes through the whole listing.
        if (line.find("<DI") != std::string::npos && beginsWith(line, row.fileName) && offered(s, line) &&
            staysOnDrives(s, line))
            addSelection(s, CommandType::move, r, line);
    }
}

void offerFiles(ProgramState& s, int r, CommandType kind, MatchPass pass) {
    const CommandRow& row = s.commandTable[r];
    FindResult hit = findEntry(s, row, pass);
    if (!hit.found) return;
    auto offer = [&](std::string_view line) {
        if (offered(s, line)) addSelection(s, kind, r, line);
    };
    offer(s.menu.dirEntries[hit.index].substr(0, 12));
    if (pass != MatchPass::extension) return;
    // The other lines with the same extension lie next to the one found.
    auto sameExtension = [&](int k) { return beginsWithAt(s.menu.dirEntries[k], 10, row.extension); };
    for (int k = hit.index - 1; k >= 0 && sameExtension(k); --k) offer(s.menu.dirEntries[k]);
    for (int k = hit.index + 1; k < s.menu.dirEntryCount && sameExtension(k); ++k) offer(s.menu.dirEntries[k]);
}

void applyRows(ProgramState& s, MatchPass pass) {
    for (int r = 1; r <= s.commandCount; ++r) {
        const CommandRow& row = s.commandTable[r];
        // The table holds its commands first: the first blank row ends them.
        if (row.typeCode.empty()) return;
        switch (numericValue(row.typeCode)) {
        case 1:
            if (pass == MatchPass::extension) offerDirectories(s, r);
            break;
        case 2:
            if (takesPart(row, pass) && findEntry(s, row, pass).found && !s.menu.rowProducedSelection[r])
                addSelection(s, CommandType::swap, r, {});
            break;
        case 3:
            if (takesPart(row, pass)) offerFiles(s, r, CommandType::use1, pass);
            break;
        case 4:
            if (takesPart(row, pass)) offerFiles(s, r, CommandType::use2, pass);
            break;
        default:
            if (pass == MatchPass::extension && !s.menu.rowProducedSelection[r])
                addSelection(s, CommandType::menu, r, {});
            break;
        }
    }
}

void sortListing(ProgramState& s, SortMode mode) {
    if (s.menu.dirEntryCount > 0) treeSort(s, mode, 0, s.menu.dirEntryCount - 1);
}

}  // namespace

void matchCommands(ProgramState& s) {
    // Room for a match of every entry and every row at once: a big folder's
    // matches are one for each of its files, and a table grown by doubling
    // would hold up to twice that, and three times while it moves.
    s.menu.matches.reserve(static_cast<std::size_t>(s.menu.dirEntryCount + s.commandCount));
    showStatus(s, "-=[Sorting Directory By Extension]=-");
    sortListing(s, SortMode::listingByExtension);
    showStatus(s, "-=[Checking For Command Matches]=-");
    applyRows(s, MatchPass::extension);

    showStatus(s, "-=[Sorting Directory By Filenames]=-");
    sortListing(s, SortMode::listingByName);
    showStatus(s, "-=[Checking For Command Matches]=-");
    applyRows(s, MatchPass::fileName);
    reportAmbiguousNames(s);
}

FindResult findEntry(const ProgramState& s, const CommandRow& row, MatchPass pass) {
    // An empty listing has no line to probe.
    if (s.menu.dirEntryCount <= 0) return {};
    // The line the row names: its name and extension in their columns.
    char columns[12] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    row.fileName.copy(columns, 8);
    row.extension.copy(columns + 9, 3);
    const std::string_view target(columns, sizeof columns);

    int lo = 0;
    int hi = s.menu.dirEntryCount;
    int previousLo = lo;
    int previousHi = hi;
    int stalls = 0;
    const std::string_view targetExtension = target.substr(9, 3);
    for (;;) {
        int probe = (lo + hi) / 2;
        // The probed line's first 12 columns: name, blank, extension.
        const std::string_view w = s.menu.dirEntries[probe].substr(0, 12);
        const std::string_view wExtension = w.size() >= 10 ? w.substr(9, 3) : std::string_view{};
        if (wExtension.starts_with(row.extension) && namesLine(row, w)) return {true, probe};
        bool below = pass == MatchPass::fileName ? w < target : wExtension < targetExtension;
        if (below)
            lo = probe;
        else
            hi = probe;
        // The stall count is kept for the whole search; the second stall ends it.
        if (lo == previousLo && hi == previousHi && ++stalls == 2) return {};
        previousLo = lo;
        previousHi = hi;
    }
}

void addSelection(ProgramState& s, CommandType kind, int r, std::string_view line) {
    // A name that DOS cannot take in a command ("A,B", "VER1.2.3"), or that
    // holds "%", which the batch file would expand, is not offered.
    if (!line.empty() && !dosTakesName(line)) return;
    if (!line.empty() && ambiguousInDosboxX(s, line)) return;
    // Every match is kept for the pages; the first 90 are the menu's own.
    // A selection is made from the line's name and extension columns alone.
    s.menu.matches.emplace_back(r, kind, line);
    if (s.menu.selectionCount >= maxSelections) return;
    formSelection(s, s.menu.matches.back(), s.menu.menuItems[++s.menu.selectionCount]);
    s.menu.rowProducedSelection[r] = true;
}

MenuItem selectionOf(const ProgramState& s, const MatchedSelection& match) {
    MenuItem item;
    formSelection(s, match, item);
    return item;
}

void formSelection(const ProgramState& s, const MatchedSelection& match, MenuItem& item) {
    const std::string_view line = match.line();
    const int r = match.row;
    const CommandRow& row = s.commandTable[r];
    emptyItem(item);
    // Room for the longest tail: "FILENAME.EXT " and then commandPart2.
    item.commandTail.reserve(13 + row.commandPart2.size());
    // A file's label: its name and extension columns around a full stop.
    auto fileLabel = [&item, &line]() {
        item.label.reserve(12);
        item.label.append(nameColumns(line)).append(".").append(mid(line, 10, 3));
    };
    switch (match.kind) {
    case CommandType::menu:
    case CommandType::swap:
        item.label.reserve(row.commandPart1.size() + row.commandPart2.size() + 13);
        item.label.append(row.commandPart1).append(" ").append(row.commandPart2).append(12, ' ');
        item.commandTail = row.commandPart2;
        break;
    case CommandType::move:
        item.label = folderLabel(line);
        appendDirectoryName(item.commandTail, line);
        item.commandTail.append(" ").append(row.commandPart2);
        break;
    case CommandType::use1:
        fileLabel();
        item.commandTail.append(nameOf(line, true)).append(row.commandPart2);
        break;
    case CommandType::use2: {
        fileLabel();
        const std::string_view extension = mid(line, 10, 3);
        item.commandTail.append(nameOf(line, false));
        if (extension != "   ") item.commandTail.append(".").append(extension);
        item.commandTail.append(" ").append(row.commandPart2);
        break;
    }
    }
    item.commandPart1 = row.commandPart1;
    item.extraCommand = row.extraCommand;
    item.extension = row.extension;
    item.typeCode = row.typeCode;
    item.colourClass = (r - 1) % 5 + 1;
}
