#include "builder/batch_hook.h"

#include "builder/undo_record.h"
#include <algorithm>
#include <optional>

#include "core/program_state.h"
#include "core/screen_kit.h"
#include "core/text_helpers.h"
#include "platform/dosfs/ascii_case.h"
#include "platform/dosfs/dos_disk.h"
#include "platform/dosfs/dos_error.h"

namespace {

constexpr char endOfFileMark = 26;

bool mentionsMenu(const std::string& bytes) {
    // Only what lies before an end-of-file mark is ever run, so a call behind
    // one does not count. Lines break only at CR and LF, which "Z-Z" does not
    // hold, so the text is searched as it stands, letter case aside.
    // The hyphens are few, so they are what is looked for.
    const std::size_t end = std::min(bytes.find(endOfFileMark), bytes.size());
    for (std::size_t i = bytes.find('-', 1); i != std::string::npos && i + 1 < end; i = bytes.find('-', i + 1))
        if (upperAsciiChar(bytes[i - 1]) == 'Z' && upperAsciiChar(bytes[i + 1]) == 'Z') return true;
    return false;
}

// DOS stops reading a batch file at an end-of-file mark, so the lines go in
// front of the first one.
std::string hookedBytes(const std::string& bytes) {
    const std::size_t mark = bytes.find(endOfFileMark);
    if (mark == std::string::npos) return bytes + std::string(hookLines);
    return bytes.substr(0, mark) + std::string(hookLines) + bytes.substr(mark);
}

void addHook(ProgramState& s, OpenFile& file, const std::string& path, const std::string& bytes,
             const std::string& hooked) {
    // Both writes refuse a read-only file before anything is written.
    if (hooked.size() == bytes.size() + hookLines.size() && hooked.compare(0, bytes.size(), bytes) == 0)
        file.append(hookLines);
    else
        s.io->disk.writeFile(path, hooked);
}

}  // namespace

void hookBatchFiles(ProgramState& s, const std::vector<std::string>& listingLines) {
    for (const std::string& line : listingLines)
        // Z-Z.BAT, the menu itself, and any other Z-Z name is left alone.
        if (line.size() > 11 && line.compare(9, 3, "BAT") == 0 && line.compare(0, 3, "Z-Z") != 0) hookBatchFile(s, line);
}

void hookBatchFile(ProgramState& s, const std::string& listingLine) {
    // A folder named like a batch file has nothing to read.
    if (listingLine.find("<DIR>") != std::string::npos) return;
    std::string path = s.targetDir + "\\" + listingLine.substr(0, listingLine.find(' ')) + ".BAT";
    showStatus(s, "-=[Checking " + path + " for Z-Z Command]=-");
    // Read and appended to through one open. A batch file the user may not
    // read (or one gone since the listing) is passed over like a
    // write-protected one: the menu is still made.
    std::optional<OpenFile> file;
    std::string bytes;
    try {
        file.emplace(s.io->disk.openFile(path));
        bytes = file->readAll();
    } catch (const DosError&) {
        showStatus(s, "-=[" + path + " File Not Readable, Z-Z Not Added]=-");
        s.io->beep();
        return;
    }
    if (mentionsMenu(bytes)) return;
    try {
        // What the file held goes into the folder's undo record first.
        const std::string hooked = hookedBytes(bytes);
        keepBeforeChanging(s.disk(), s.targetDir, path.substr(path.rfind('\\') + 1), bytes, hooked);
        addHook(s, *file, path, bytes, hooked);
    } catch (const DosError&) {
        // Whatever the cause, the menu is still made.
        showStatus(s, "-=[" + path + " File Write Protected, Z-Z Not Added]=-");
        s.io->beep();
    }
}
