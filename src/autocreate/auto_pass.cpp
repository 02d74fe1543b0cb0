#include "autocreate/auto_pass.h"

#include <cstdint>
#include <optional>

#include "autocreate/line_input.h"
#include "autocreate/progress_file.h"
#include "builder/style.h"
#include "core/program_state.h"
#include "core/screen_kit.h"
#include "core/text_helpers.h"
#include "platform/dos_disk.h"
#include "platform/dos_error.h"
#include "platform/keyboard.h"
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

// Why a progress file cannot be one that the walk wrote, or nothing.
std::optional<std::string> malformedReason(const DosDisk& disk, const std::string& file, std::uint64_t length,
                                           long n, std::uint64_t records) {
    if (length % progressRecordLength != 0) return "Length Not A Multiple Of 80";
    if (n < 3) return "Record 1 Not A Number From 3";
    PassSettings set = readSettings(disk.readRecord(file, 2, progressRecordLength));
    if (set.passChoice != 3 && set.passChoice != 4) return "Record 2 Has No Choice 3 Or 4";
    if (set.borderSet < 0 || set.borderSet > 3) return "Record 2 Border Set Not 0-3";
    if (set.boxColourFlag != -1 && set.boxColourFlag != 1) return "Record 2 Box Flag Not -1 Or 1";
    if (static_cast<std::uint64_t>(n) <= records) {
        std::string dir = disk.readRecord(file, static_cast<std::uint64_t>(n), progressRecordLength);
        std::size_t blank = dir.find(' ');
        if (blank == std::string::npos) return "Directory Record Has No Blank";
        if (blank == 0) return "Directory Record Has No Path";
    }
    return std::nullopt;
}

// A pass left by a process that ended in the middle of one: this process has
// not been through the main menu, so it has neither table yet.
void prepareTables(ProgramState& s) {
    if (s.commandTableLoaded) return;
    loadCommandTable(s);
    buildAnsiCodeTable(s);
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
    DosDisk& disk = s.disk();
    const std::string file = progressFilePath(s);
    s.targetDir = ".";
    const std::uint64_t length = disk.fileLength(file);
    if (length <= progressRecordLength) return PassFound::none;

    const long n = numericValue(disk.readRecord(file, 1, progressRecordLength));
    const std::uint64_t records = length / progressRecordLength;
    if (auto reason = malformedReason(disk, file, length, n, records)) {
        disk.deleteFile(file);
        showStatus(s, "-=[Progress File Damaged, Deleted: " + *reason + "]=-");
        return PassFound::none;
    }
    if (static_cast<std::uint64_t>(n) > records) {
        disk.deleteFile(file);
        return PassFound::finished;
    }

    prepareTables(s);
    s.percentDone = passPercent(n, static_cast<long long>(records));
    PassSettings set = readSettings(disk.readRecord(file, 2, progressRecordLength));
    s.passChoice = static_cast<int>(set.passChoice) - 2;
    s.menuStyle.borderSet = static_cast<int>(set.borderSet);
    s.menuStyle.boxColourFlag = static_cast<int>(set.boxColourFlag);
    s.targetDir = recordPath(disk.readRecord(file, static_cast<std::uint64_t>(n), progressRecordLength));
    // Advanced before the menu is made: a run that stops inside this menu
    // takes the pass up at the next directory.
    disk.writeRecord(file, 1, recordText(numberText(n + 1)), progressRecordLength);
    s.passRecord = static_cast<int>(n);
    s.autoPass = true;
    return PassFound::directory;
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
        if (disk.fileExists(file)) disk.deleteFile(file);
        throw;
    }
    keys.discardKeys();
    if (!first.is(key::escape)) return Next::title;

    if (disk.fileExists(file)) disk.deleteFile(file);
    Console& con = s.console();
    con.setColour(31, 4);
    con.lineEnd();
    printCentered(s, "Auto Creation QUIT, Press [enter] for Main Menu");
    s.io->beep();
    keys.discardKeys();
    readEchoedLine(s);
    return Next::restart;
}
