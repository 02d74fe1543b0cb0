#include "undo/menu_list.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "builder/undo_record.h"
#include "platform/terminal/cp437.h"
#include "platform/dosfs/dos_error.h"
#include "undo/menu_tree.h"

namespace {

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The number of a label line (":33"); nothing for another line or label.
std::optional<int> labelNumber(std::string_view line) {
    if (line.size() < 2 || line[0] != ':') return std::nullopt;
    int n = 0;
    const auto [end, ec] = std::from_chars(line.data() + 1, line.data() + line.size(), n);
    if (ec != std::errc{} || end != line.data() + line.size()) return std::nullopt;
    return n;
}

bool goesBack(std::string_view line) {
    return line == "z-z" || line == "goto nomenu" || line == "goto :3";
}

void addSelection(std::vector<ListedSelection>& out, int code, std::vector<std::string_view>& block) {
    // The echo line shows the command that follows it.
    if (block.size() > 1 && block[0].rfind("echo ", 0) == 0) block.erase(block.begin());
    std::string command;
    for (std::string_view line : block) command += (command.empty() ? "" : " / ") + std::string(line);
    if (!command.empty()) out.push_back({code, command});
    block.clear();
}

}  // namespace

std::vector<ListedSelection> selectionsOf(std::string_view batchBytes) {
    std::vector<ListedSelection> out;
    bool dispatched = false;
    int code = 0;
    std::vector<std::string_view> block;
    for (std::string_view line : linesOf(batchBytes)) {
        if (!dispatched) {
            dispatched = line == "goto %err%";
            continue;
        }
        if (line.empty() || line[0] == ':') {
            if (code) addSelection(out, code, block);
            const std::optional<int> n = labelNumber(line);
            // The selections' labels are the key codes from 33 on; the
            // labels after them (":nomenu", ":27") end the list.
            if (!n || *n < 33) break;
            code = *n;
            continue;
        }
        if (code && !goesBack(line)) block.push_back(line);
    }
    if (code) addSelection(out, code, block);
    return out;
}

std::string whyOutOfDate(const DosDisk& disk, const std::string& dosFolder, const std::vector<DosEntry>& entries) {
    const DosEntry* menu = entryNamed(entries, "Z-Z.BAT");
    if (!menu) return "";
    // A menu is made from the names in its folder, which its record keeps
    // a digest of. Times would mislead there: a menu made again with the
    // same bytes keeps the time of its first making.
    try {
        const UndoRecord record = readUndoRecord(disk, dosFolder);
        if (!record.folderDigest.empty())
            return record.folderDigest == folderEntriesDigest(disk, dosFolder) ? ""
                                                                             : "entries came or went since it was made";
    } catch (const DosError&) {
        // A damaged record says nothing about the folder; the times still do.
    }
    // Without a record, a file newer than the menu. A folder's own time
    // moves with what is inside it, not with this menu.
    for (const DosEntry& e : entries)
        if (!e.isDirectory && !isTvxOwnFile(e.dosName) && e.modifiedTime > menu->modifiedTime)
            return e.dosName + " is newer than it";
    return "";
}

std::string menuListing(const DosDisk& disk, const std::string& dosFolder, const std::vector<DosEntry>& entries,
                        bool& outOfDate) {
    if (!entryNamed(entries, "Z-Z.BAT")) return "";
    const std::vector<ListedSelection> selections = selectionsOf(disk.readFile(dosFolder + "\\Z-Z.BAT"));
    const std::string why = whyOutOfDate(disk, dosFolder, entries);
    outOfDate = !why.empty();
    std::string out = utf8FromCp437(disk.absoluteDosPath(dosFolder)) + ": " + std::to_string(selections.size()) +
                      (selections.size() == 1 ? " selection" : " selections") + ", " +
                      (why.empty() ? "up to date" : "older than the folder's contents (" + utf8FromCp437(why) + ")") +
                      "\n";
    for (const ListedSelection& s : selections) {
        const std::string key(1, static_cast<char>(s.code));
        out += "  " + utf8FromCp437(key) + "  " + utf8FromCp437(s.command) + "\n";
    }
    return out;
}

int runListCommand(const std::vector<std::string>& words, const DrivesFinder& findDrives) {
    int status = 0;
    std::optional<DosDisk> disk = diskAtFolder(words, "--list", status, findDrives);
    if (!disk) return status;
    int menus = 0;
    int outOfDate = 0;
    forEachFolder(*disk, ".", [&](const std::string& dosFolder, const std::vector<DosEntry>& entries) {
        bool old = false;
        std::string listing;
        try {
            listing = menuListing(*disk, dosFolder, entries, old);
        } catch (const DosError& e) {
            std::fprintf(stderr, "tvx: %s\\Z-Z.BAT: %s\n", disk->absoluteDosPath(dosFolder).c_str(), e.message.c_str());
            return;
        }
        if (listing.empty()) return;
        ++menus;
        outOfDate += old ? 1 : 0;
        std::fputs(listing.c_str(), stdout);
    });
    const std::string where = disk->absoluteDosPath(".");
    if (menus == 0) std::printf("tvx: no menu in %s or below\n", where.c_str());
    else
        std::printf("tvx: %d %s in %s and below, %d older than %s folder's contents\n", menus, menus == 1 ? "menu" : "menus",
                    where.c_str(), outOfDate, outOfDate == 1 ? "its" : "their");
    std::fflush(stdout);
    return 0;
}
