#include "builder/capture.h"

#include "builder/batch_hook.h"
#include "builder/capture_listing.h"
#include "core/program_state.h"
#include "core/screen_kit.h"
#include "platform/dosfs/dos_disk.h"

void captureDirectory(ProgramState& s) {
    showStatus(s, "-=[Loading Directory]=-");
    // TVX.TMP holds exactly the text the interpreter hands back, so that text
    // is the listing read, for the hook and for the menu (the hook changes
    // batch files, never the listing).
    // A pass lists every folder from the one it started in, so its scratch
    // file lies there, listed only with that folder's menu; each listing
    // empties it before the listing is made, so that menu shows it empty
    // whichever folder comes first.
    s.listingKept = s.autoPass;
    const std::string listing = s.io->runCommandLine("DIR " + s.targetDir + " > " + listingScratch);
    hookBatchFiles(s, batchFileLines(listing));
    s.menu.folderHoldsLinks = s.disk().holdsLinks(s.targetDir);
    s.menu.selectionCount = 0;
    storeListingLines(s, listing);
}

void removeKeptListing(ProgramState& s) {
    if (!s.listingKept) return;
    s.disk().deleteIfPresent(listingScratch);
    s.listingKept = false;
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
