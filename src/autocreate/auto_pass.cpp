#include "autocreate/auto_pass.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "autocreate/line_input.h"
#include "autocreate/progress_file.h"
#include "builder/capture.h"
#include "builder/make_menu.h"
#include "builder/style.h"
#include "core/program_state.h"
#include "core/screen_kit.h"
#include "core/text_helpers.h"
#include "platform/dosfs/dos_disk.h"
#include "platform/dosfs/dos_error.h"
#include "platform/terminal/keyboard.h"
#include "workfiles/command_table.h"

namespace {

// (N - 2) / (R - 2) x 10000, rounded half to even, in whole numbers so that
// no file is too long for it.
int passPercent(long long n, long long r) {
    long long num = (n - 2) * 10000;
    long long den = r - 2;
    long long q = num / den;
    long long rem = num % den;
    if (2 * rem > den || (2 * rem == den && q % 2 != 0)) ++q;
    return static_cast<int>(q);
}

// Records 1 to 3 and the directory record N, read once per step, and what
// records 2 and 3 say, read from them once.
struct PassRecords {
    long n = 0;  // the value of record 1, nextRecord
    std::string next;
    std::string settings;
    std::string start;
    std::string directory;  // record N; "" when N is past the last record
    PassSettings set;
    std::string startFolder;  // the folder record 3 names, or ""
};

PassRecords readPassRecords(const OpenFile& file, std::uint64_t records) {
    const std::string head = file.readAt(0, 3 * progressRecordLength);
    auto record = [view = std::string_view(head)](std::size_t k) {
        return recordText(view.size() > k * progressRecordLength ? view.substr(k * progressRecordLength)
                                                                 : std::string_view());
    };
    PassRecords r;
    r.next = record(0);
    r.n = numericValue(r.next);
    r.settings = record(1);
    r.start = record(2);
    r.set = readSettings(r.settings);
    r.startFolder = recordedStartFolder(r.start);
    const long n = r.n;
    if (n >= 3 && static_cast<std::uint64_t>(n) <= records)
        r.directory = n == 3 ? r.start
                             : recordText(file.readAt(static_cast<std::uint64_t>(n - 1) * progressRecordLength,
                                                      progressRecordLength));
    return r;
}

// Whether a directory record's path stays in the folder the walk started
// in, as every path the walk writes does: "." or ".\" and folder names,
// without a drive, a root, a ".." or an empty name on the way.
bool staysInStartFolder(std::string_view path) {
    if (path == ".") return true;
    constexpr auto npos = std::string_view::npos;
    if (!path.starts_with(".\\") || path.find(':') != npos || path.find('/') != npos) return false;
    std::size_t at = 2;
    for (;;) {
        const std::size_t end = std::min(path.find('\\', at), path.size());
        const std::string_view name = path.substr(at, end - at);
        if (name.empty() || name == "..") return false;
        if (end == path.size()) return true;
        at = end + 1;
    }
}

// Why a progress file cannot be one that the walk wrote, or nothing.
std::optional<std::string> malformedReason(const PassRecords& r, std::uint64_t length, long n) {
    if (length % progressRecordLength != 0) return "Length Not A Multiple Of 80";
    if (n < 3) return "Record 1 Not A Number From 3";
    const PassSettings& set = r.set;
    if (set.passChoice != 3 && set.passChoice != 4) return "Record 2 Has No Choice 3 Or 4";
    if (set.borderSet < 0 || set.borderSet > 3) return "Record 2 Border Set Not 0-3";
    if (set.boxColourFlag != -1 && set.boxColourFlag != 1) return "Record 2 Box Flag Not -1 Or 1";
    if (r.startFolder.empty()) return "Record 3 Names No Start Folder";
    for (const std::string* record : {&r.next, &r.settings, &r.start, &r.directory})
        if (holdsRedirection(*record)) return "A Record Holds > < Or |";
    if (!r.directory.empty()) {
        std::size_t blank = r.directory.find(' ');
        if (blank == std::string::npos) return "Directory Record Has No Blank";
        if (blank == 0) return "Directory Record Has No Path";
        if (!staysInStartFolder(std::string_view(r.directory).substr(0, blank)))
            return "Directory Record Leaves Its Folder";
    }
    return std::nullopt;
}

// The status line for a pass begun elsewhere, the folder cut from the left
// to keep the line on the screen.
std::string elsewhereStatus(const std::string& folder) {
    const std::string head = "-=[TVX.DIR Deleted: Its Pass Began In ";
    const std::string tail = "]=-";
    const std::size_t room = screenCols - head.size() - tail.size();
    return head + (folder.size() <= room ? folder : "..." + folder.substr(folder.size() - (room - 3))) + tail;
}

// A pass left by a process that ended in the middle of one: this process has
// not been through the main menu, so it has neither table yet.
void prepareTables(ProgramState& s) {
    if (s.commandTableLoaded) return;
    loadCommandTable(s);
    buildAnsiCodeTable(s);
}

// A pass taken up from the progress file another run left: that run may have
// been killed inside the menu of the folder before (the record is advanced
// before the menu is made), which leaves the temporaries of its writes there,
// and the scratch listing the pass keeps in the start folder. Both go now:
// no later step of the pass writes in that folder again.
void takeUpAfterAnotherRun(ProgramState& s, const OpenFile& progress, long n) {
    DosDisk& disk = s.disk();
    if (n > 3) {
        const std::string before =
            recordText(progress.readAt(static_cast<std::uint64_t>(n - 2) * progressRecordLength, progressRecordLength));
        // Only a folder of the pass: the record was not checked as the next one is.
        if (const std::string folder = recordPath(before); staysInStartFolder(folder))
            disk.removeStrayTemporaries(folder);
    }
    s.listingKept = true;  // whoever listed last, the scratch is the pass's
}

// What the progress file holds for this start (see detectPass).
PassFound findPass(ProgramState& s) {
    DosDisk& disk = s.disk();
    const std::string file = progressFilePath(s);
    s.targetDir = ".";
    if (!disk.fileExists(file)) return PassFound::none;
    // One open for the whole step, through the lock's descriptor: the
    // length, the records read and record 1 rewritten. A file too short to
    // hold a pass is no pass, readable or not.
    bool tooShort = false;
    std::optional<OpenFile> opened = [&]() -> std::optional<OpenFile> {
        try {
            return disk.openLocked(file);
        } catch (const DosError&) {
            if (disk.fileLength(file) > progressRecordLength) throw;
            tooShort = true;
            return std::nullopt;
        }
    }();
    if (tooShort) return PassFound::none;
    // The file of a pass that another tvx is running now is that pass's:
    // this start neither takes it up nor deletes it.
    if (!opened) {
        showStatus(s, passRunningElsewhere);
        return PassFound::none;
    }
    OpenFile& progress = *opened;
    const std::uint64_t length = progress.length();
    if (length <= progressRecordLength) return PassFound::none;

    const std::uint64_t records = length / progressRecordLength;
    const PassRecords r = readPassRecords(progress, records);
    const long n = r.n;
    if (auto reason = malformedReason(r, length, n)) {
        disk.deleteFile(file);
        showStatus(s, "-=[Progress File Damaged, Deleted: " + *reason + "]=-");
        return PassFound::none;
    }
    // The records are paths from the folder the walk started in; anywhere
    // else they would put menus into the wrong folders.
    const std::string& startFolder = r.startFolder;
    if (upperAscii(startFolder) != upperAscii(disk.absoluteDosPath("."))) {
        disk.deleteFile(file);
        showStatus(s, elsewhereStatus(startFolder));
        return PassFound::none;
    }
    if (!s.passAdvancedHere) takeUpAfterAnotherRun(s, progress, n);
    if (static_cast<std::uint64_t>(n) > records) {
        disk.deleteFile(file);
        return PassFound::finished;
    }

    prepareTables(s);
    s.percentDone = passPercent(n, static_cast<long long>(records));
    const PassSettings& set = r.set;
    s.menuChoice = static_cast<int>(set.passChoice) - 2;
    s.menuStyle.borderSet = static_cast<int>(set.borderSet);
    s.menuStyle.boxColourFlag = static_cast<int>(set.boxColourFlag);
    s.targetDir = recordPath(r.directory);
    // Advanced before the menu is made: a run that stops inside this menu
    // takes the pass up at the next directory.
    progress.writeAt(0, recordText(numberText(n + 1)));
    s.passRecord = static_cast<int>(n);
    s.autoPass = true;
    s.passAdvancedHere = true;
    return PassFound::directory;
}

}  // namespace

std::string percentText(int percentDone) {
    long value = percentDone;
    std::string sign = value < 0 ? "-" : " ";
    if (value < 0) value = -value;
    long whole = value / 100;
    long hundredths = value % 100;
    std::string text = whole > 0 || hundredths == 0 ? std::to_string(whole) : "";
    if (hundredths != 0) {
        std::string decimals = {static_cast<char>('0' + hundredths / 10), static_cast<char>('0' + hundredths % 10)};
        if (decimals[1] == '0') decimals.pop_back();
        text += "." + decimals;
    }
    return sign + text;
}

PassFound detectPass(ProgramState& s) {
    // The scratch listing a pass keeps between its folders goes as soon as
    // no folder of it follows.
    const PassFound found = findPass(s);
    if (found != PassFound::directory) removeKeptListing(s);
    return found;
}

void showPassProgress(ProgramState& s) {
    Console& con = s.console();
    con.gotoRowCol(10, 1);
    con.setColour(10, 1);
    printCentered(s, "Creating " + s.targetDir + " Menu");
    con.setColour(11, 1);
    printCentered(s, "Auto Creation is" + percentText(s.percentDone) + "% Completed.");
    con.setColour(28, 1);
    printCentered(s, "Press [ESC] to QUIT after this menu");
}

Next makePassMenu(ProgramState& s) {
    // The choice, the style and the box colours are the pass's: no question
    // is asked, and the tables loaded before the pass are used.
    setStyleOfChoice(s.menuStyle, s.menuChoice);
    styleForPass(s);
    showPassProgress(s);
    makeMenu(s);
    return Next::passStep;
}

void dropProgressFile(ProgramState& s) {
    try {
        const std::string file = progressFilePath(s);
        s.disk().deleteIfPresent(file);
    } catch (const DosError&) {
        // A file that cannot be deleted is left to the next start's checks;
        // the error that ended the work is the one to report.
    }
    try {
        removeKeptListing(s);
    } catch (const DosError&) {
        // Likewise: the next listing in this folder empties it again.
    }
}

Next endOfPassStep(ProgramState& s) {
    Keyboard& keys = s.keyboard();
    DosDisk& disk = s.disk();
    const std::string file = progressFilePath(s);
    Key first;
    try {
        first = keys.pollKey();
    } catch (const ProgramEnd&) {
        // Ctrl-C ends the pass with the program: the records are paths from
        // this directory, so a later start elsewhere must not take them up.
        dropProgressFile(s);
        throw;
    }
    keys.discardKeys();
    if (!first.is(key::escape)) return Next::title;

    disk.deleteIfPresent(file);
    removeKeptListing(s);
    Console& con = s.console();
    con.setColour(31, 4);
    con.lineEnd();
    printCentered(s, "Auto Creation QUIT, Press [enter] for Main Menu");
    s.io->beep();
    keys.discardKeys();
    readEchoedLine(s);
    return Next::restart;
}
