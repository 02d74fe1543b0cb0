#include "autocreate/tree_walk.h"

#include <cstdint>

#include "autocreate/auto_pass.h"
#include "autocreate/line_input.h"
#include "autocreate/progress_file.h"
#include "autocreate/walk_list.h"
#include "builder/capture_listing.h"
#include "core/program_state.h"
#include "core/screen_kit.h"
#include "core/text_helpers.h"
#include "platform/dosfs/dos_disk.h"
#include "platform/dosfs/dos_error.h"
#include "platform/dosfs/dos_names.h"
#include "platform/terminal/host_signals.h"

namespace {

const std::string walkStatus = " -=[Examining Directory Structure]=- ";
const std::string rootListing = "\\TVX.TMP";

void showExaminingScreen(ProgramState& s) {
    Console& con = s.console();
    con.clearScreen();
    con.setColour(15, 4);
    con.gotoRowCol(screenRows, centerColumn(walkStatus));
    con.print(walkStatus);
    // The walk's messages scroll above the status row.
    con.setWindow(1, screenRows - 1);
    con.setColour(14, 1);
    con.gotoRowCol(screenRows - 1, 1);
}

// The first MOVE row whose fileName begins the listing line decides whether
// the sub-directory is followed.
bool followedByMoveRow(const ProgramState& s, std::string_view line) {
    for (int r = 1; r <= s.commandCount && r < static_cast<int>(s.commandTable.size()); ++r) {
        const CommandRow& row = s.commandTable[r];
        if (row.typeCode == "1" && beginsWith(line, row.fileName)) return true;
    }
    return false;
}

// A sub-directory's line carries "<DIR>"; "." and ".." are not followed.
// Folders with an extension (SIMCITY.2K) are followed too, so that each gets
// its menu: the listing therefore takes every folder ("*.* /AD"), not only
// the entries without an extension. A full stop inside the name field
// (VER1.2.3) is one DOS cannot take in a CD command, so such a folder gets
// no menu.
bool isSubDirectoryLine(std::string_view line) {
    return line.find("<DIR>") != std::string_view::npos && line.substr(0, 8).find('.') == std::string_view::npos;
}

// The record of a sub-directory found in p: the name field padded to 8 for a
// name without extension (as every record has always held it), the whole
// DOS name for one with an extension.
std::string subDirectoryRecord(const std::string& p, std::string_view line) {
    const std::string extension = line.size() > 9 ? recordPath(line.substr(9, 3)) : std::string{};
    if (extension.empty()) return p + "\\" + std::string(line.substr(0, 8));
    return p + "\\" + recordPath(line.substr(0, 8)) + "." + extension;
}

// MS-DOS keeps the current directory in 64 characters from the root's
// backslash (FreeCOM under DOSBox fails from 74): a menu in a folder deeper
// than that could never be entered, so the walk does not list one.
constexpr std::size_t longestDosFolderPath = 64;

// The DOS path from the root of a record's path, given the start folder's
// ("\GAMES" or "\" for a root).
std::string pathFromRoot(const std::string& startFromRoot, const std::string& path) {
    const std::string below = path.substr(1);  // ".\A\B" -> "\A\B"; "." -> ""
    if (below.empty()) return startFromRoot;
    return (startFromRoot == "\\" ? "" : startFromRoot) + below;
}

// A path too long for a record is also too long for a centred line: its
// tail is kept, so that the line still ends with the reason.
std::string skippingMessage(const std::string& path, const std::string& reason) {
    const std::string head = "Skipping ";
    const std::string tail = " (" + reason + ")";
    const std::size_t room = 79 - head.size() - tail.size();
    if (path.size() <= room) return head + path + tail;
    std::string end = path.substr(path.size() - (room - 3));
    std::size_t name = end.find('\\');
    return head + "..." + (name == std::string::npos ? end : end.substr(name)) + tail;
}

void showSkipping(ProgramState& s, const std::string& path, const std::string& reason) {
    s.console().setColour(12, 1);
    printCentered(s, skippingMessage(path, reason));
}

struct WalkList {
    WalkRecords records;        // the progress file's: from the third on the directories, "." first
    FolderIdentities listed;    // host identities of the folders taken
    std::string startFromRoot;  // the start folder's DOS path from its root
};

// Appends the sub-directories of path p that the MOVE rows allow. Each folder
// is listed once: host links can reach one folder by many paths, and two
// links back up a tree would otherwise multiply the paths at every level.
void examineDirectory(ProgramState& s, const std::string& p, WalkList& list) {
    DosDisk& disk = s.disk();
    Console& con = s.console();
    // \TVX.TMP holds exactly the text handed back: that is the listing read.
    const std::string listing = s.io->runCommandLine("dir " + p + "\\*.* /AD > \\TVX.TMP");
    ListingLines lines(listing);
    for (std::string_view line; lines.next(line);) {
        if (!isSubDirectoryLine(line) || !followedByMoveRow(s, line)) continue;
        std::string record = subDirectoryRecord(p, line);
        std::string path = recordPath(record);
        if (path.size() > longestRecordPath) {
            // A record cannot hold the path: a tree this deep, or a host link
            // that loops back on itself, would otherwise never end the walk.
            showSkipping(s, path, "path too long");
            continue;
        }
        if (pathFromRoot(list.startFromRoot, path).size() > longestDosFolderPath) {
            showSkipping(s, path, "longer than DOS can enter");
            continue;
        }
        // No menu leads into a folder whose name DOS refuses in a command
        // ("A,B"), so none is made inside it.
        if (!dosTakesCharacters(line.substr(0, 8)) || !dosTakesCharacters(line.size() > 9 ? line.substr(9, 3) : "")) {
            showSkipping(s, path, "a name DOS cannot take");
            continue;
        }
        if (!disk.insideDrives(path)) {
            showSkipping(s, path, "outside the drive");
            continue;
        }
        // A folder the user may not read gets no menu; any other failure to
        // read one ends the walk with the error report.
        const DosDisk::FolderAccess access = disk.folderAccess(path);
        if (!access.readable) {
            showSkipping(s, path, "cannot be read");
            continue;
        }
        if (access.identity && !list.listed.insert(*access.identity)) {
            showSkipping(s, path, "already listed");
            continue;
        }
        list.records.add(recordText(record));
        con.setColour(10, 1);
        printCentered(s, "Adding " + path + " To List");
    }
}

// After the reason a walk makes no menus: a beep, then a wait for Enter
// before the main menu.
void waitForEnterToMainMenu(ProgramState& s) {
    s.io->beep();
    s.keyboard().discardKeys();
    s.console().setColour(14, 1);
    printCentered(s, "Press [enter] for Main Menu");
    readEchoedLine(s);
    s.console().setWindow(1, screenRows);
}

// A start folder deeper than DOS can enter has no menu DOS could use; the
// walk says so and waits for Enter instead of making any.
void refuseTooDeepStart(ProgramState& s) {
    showSkipping(s, ".", "longer than DOS can enter");
    waitForEnterToMainMenu(s);
}

// A walk would empty the progress file that a pass running in another tvx
// works from: it says so and waits for Enter instead.
void refuseWhileAPassRuns(ProgramState& s) {
    s.console().setColour(12, 1);
    printCentered(s, passRunningElsewhere);
    waitForEnterToMainMenu(s);
}

bool answerProceeds(const std::string& answer) { return answer.empty() || upperAscii(answer) == "Y"; }

}  // namespace

bool walkDirectoryTree(ProgramState& s) {
    DosDisk& disk = s.disk();
    Console& con = s.console();
    const std::string file = progressFilePath(s);

    // A pass that another tvx is running keeps its progress file.
    const bool passRunning = disk.fileExists(file) && !disk.holdLock(file);
    showExaminingScreen(s);
    if (passRunning) {
        refuseWhileAPassRuns(s);
        return false;
    }
    // Made (or emptied) at once, so that a home directory that cannot take
    // it fails before the walk. The records go into it as the walk finds
    // them and are read back from it, so that no tree is too big for the
    // memory; the lock is taken on the file that holds the name.
    disk.writeFile(file, "");
    disk.holdLock(file);
    try {
        const std::string startFolder = disk.absoluteDosPath(".");
        const std::string startFromRoot = startFolder.substr(2);
        if (startFromRoot.size() > longestDosFolderPath) {
            disk.deleteFile(file);
            refuseTooDeepStart(s);
            return false;
        }
        OpenFile progress = disk.openFile(file);
        WalkList list{WalkRecords(progress, progressRecordLength), {}, startFromRoot};
        list.records.add(recordText(numberText(3)));
        list.records.add(settingsRecord(s.menuChoice, s.menuStyle.borderSet, s.menuStyle.boxColourFlag));
        constexpr std::uint64_t firstDirectory = 2;
        list.records.add(recordText("."));
        if (const auto start = disk.folderIdentity(".")) list.listed.insert(*start);
        con.setColour(10, 1);
        printCentered(s, "Adding . To List");
        {
            // A SIGTERM during the walk ends it like Ctrl-C: between two
            // folders, with the progress file deleted below.
            HostSignalNotes notes;
            for (std::uint64_t next = firstDirectory; next < list.records.count(); ++next) {
                if (const int signal = pendingHostSignal()) throw ProgramEnd{exitStatusForSignal(signal)};
                const std::string p = recordPath(list.records.at(next));
                con.setColour(11, 1);
                printCentered(s, "Checking " + p + " For More");
                examineDirectory(s, p, list);
            }
            if (const int signal = pendingHostSignal()) throw ProgramEnd{exitStatusForSignal(signal)};
        }
        list.records.flush();
        const long menus = static_cast<long>(list.records.count() - firstDirectory);
        disk.deleteIfPresent(rootListing);

        // The count and the question scroll up from the bottom row, which the
        // status message leaves free.
        const int row = con.cursorRow();
        const int col = con.cursorCol();
        con.setWindow(1, screenRows);
        con.gotoRowCol(row, col);
        con.setColour(15, 1);
        for (int c = 1; c <= screenCols; ++c) con.putCell(screenRows, c, ' ', con.currentAttr());
        printCentered(s, "Kalvorin has determined this");
        printCentered(s, "path will require" + numberText(menus) + " menus.");
        con.lineEnd();
        con.setColour(14, 1);
        printCentered(s, "Shall Kalvorin Auto-Creation Proceed (Y/n)");

        s.keyboard().discardKeys();
        con.print("? ");
        std::string answer = "Y";
        if (s.answerYes) {
            // --yes answers for a script, shown as if it had been typed.
            con.print(answer);
            con.lineEnd();
        } else {
            answer = readEchoedLine(s);
        }
        if (answerProceeds(answer)) {
            // Only an agreed pass names its folder; see startFolderRecord.
            disk.writeRecord(file, 3, startFolderRecord(startFolder), progressRecordLength);
            return true;
        }
        disk.deleteFile(file);
        return false;
    } catch (...) {
        // Ctrl-C, a signal, the end of the keys, a run-time error or the end
        // of the memory before an answer is no agreement: the file must not
        // start a pass later, and the walk's listing goes too.
        dropProgressFile(s);
        try {
            disk.deleteIfPresent(rootListing);
        } catch (const DosError&) {
            // The error that ended the walk is the one to report.
        }
        throw;
    }
}
