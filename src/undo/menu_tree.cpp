/*
 * Walks a DOS folder tree depth first and readies the disk a command works on. diskAtFolder checks
 * the words, enters the folder and then asks for the drives, so the finder runs from there.
 * forEachFolder starts a Walk whose set of seen identities lasts for that one call.
 */
#include "undo/menu_tree.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/dosfs/dos_error.h"

namespace {

struct Walk {
    const DosDisk& disk;
    const std::function<void(const std::string&, const std::vector<DosEntry>&)>& visit;
    std::set<FolderIdentity> seen;  // a host link back up is gone through once

    void folder(const std::string& dosFolder) {
        const std::optional<FolderIdentity> identity = disk.folderIdentity(dosFolder);
        // The identity is noted before the listing, so a cycle of links ends here instead of
        // recursing for ever.
        if (!identity || !seen.insert(*identity).second) return;
        std::vector<DosEntry> entries;
        try {
            entries = disk.listDosEntries(dosFolder);
        } catch (const DosError& e) {
            std::fprintf(stderr, "tvx: %s: %s, passed over\n", disk.absoluteDosPath(dosFolder).c_str(), e.message.c_str());
            return;
        }
        // Outside the try, so a DosError thrown by visit reaches the caller.
        visit(dosFolder, entries);
        for (const DosEntry& e : entries) {
            if (!e.isDirectory) continue;
            const std::string below = dosFolder + "\\" + e.dosName;
            if (disk.insideDrives(below)) folder(below);
        }
    }
};

}  // namespace

void forEachFolder(const DosDisk& disk, const std::string& dosStart,
                   const std::function<void(const std::string& dosFolder, const std::vector<DosEntry>& entries)>& visit) {
    Walk walk{disk, visit, {}};
    walk.folder(dosStart);
}

// The pointer leads into entries and is good while that vector stays unchanged. Case counts in the
// comparison.
const DosEntry* entryNamed(const std::vector<DosEntry>& entries, std::string_view dosName) {
    for (const DosEntry& e : entries)
        if (e.dosName == dosName) return &e;
    return nullptr;
}

std::optional<DosDisk> diskAtFolder(const std::vector<std::string>& words, const char* option, int& status,
                                    const DrivesFinder& findDrives) {
    // Holds for each early return below; 0 is set once the drives are found.
    status = 2;
    if (words.size() > 1 || (!words.empty() && (words[0].empty() || words[0][0] == '-'))) {
        std::fprintf(stderr, "tvx: %s takes at most one folder (see tvx --help)\n", option);
        return std::nullopt;
    }
    if (!words.empty() && ::chdir(words[0].c_str()) != 0) {
        std::fprintf(stderr, "tvx: %s: %s\n", words[0].c_str(), std::strerror(errno));
        return std::nullopt;
    }
    std::string whyNot;
    std::optional<DosDrives> drives = findDrives(whyNot);
    if (!drives) {
        std::fprintf(stderr, "tvx: %s\n", whyNot.c_str());
        return std::nullopt;
    }
    status = 0;
    return DosDisk(std::move(*drives));
}
