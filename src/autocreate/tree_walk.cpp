#include "autocreate/tree_walk.h"

#include <set>

#include "autocreate/line_input.h"
#include "autocreate/progress_file.h"
#include "platform/dos_disk.h"
#include "shell/program_state.h"
#include "shell/screen_kit.h"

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
bool followedByMoveRow(const ProgramState& s, const std::string& line) {
    for (int r = 1; r <= s.commandCount && r < static_cast<int>(s.commandTable.size()); ++r) {
        const CommandRow& row = s.commandTable[r];
        if (row.typeCode == "1" && beginsWith(line, row.fileName)) return true;
    }
    return false;
}

bool isSubDirectoryLine(const std::string& line) {
    return line.find("<DIR>") != std::string::npos && line.find('.') == std::string::npos;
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

// Appends the sub-directories of path p that the MOVE rows allow. Each folder
// is listed once: host links can reach one folder by many paths, and two
// links back up a tree would otherwise multiply the paths at every level.
void examineDirectory(ProgramState& s, const std::string& file, const std::string& p,
                      std::set<std::string>& listed) {
    const DosDisk& disk = s.disk();
    Console& con = s.console();
    s.io->runCommandLine("dir " + p + "\\*. > \\TVX.TMP");
    TextReader listing(disk.readFile("\\tvx.tmp"), "\\tvx.tmp");
    while (!listing.atEnd()) {
        std::string line = listing.readLine();
        if (!isSubDirectoryLine(line) || !followedByMoveRow(s, line)) continue;
        std::string record = p + "\\" + line.substr(0, 8);
        std::string path = recordPath(record);
        if (path.size() > longestRecordPath) {
            // A record cannot hold the path: a tree this deep, or a host link
            // that loops back on itself, would otherwise never end the walk.
            showSkipping(s, path, "path too long");
            continue;
        }
        if (!disk.insideDrives(path)) {
            showSkipping(s, path, "outside the drive");
            continue;
        }
        const std::string identity = disk.folderIdentity(path);
        if (!identity.empty() && !listed.insert(identity).second) {
            showSkipping(s, path, "already listed");
            continue;
        }
        disk.writeRecord(file, disk.recordCount(file, progressRecordLength) + 1, recordText(record),
                         progressRecordLength);
        con.setColour(10, 1);
        printCentered(s, "Adding " + path + " To List");
    }
}

bool answerProceeds(const std::string& answer) { return answer.empty() || upperAscii(answer) == "Y"; }

}  // namespace

void walkDirectoryTree(ProgramState& s) {
    const DosDisk& disk = s.disk();
    Console& con = s.console();
    const std::string file = progressFilePath(s);
    const auto record = [&](std::uint64_t n, const std::string& text) {
        disk.writeRecord(file, n, recordText(text), progressRecordLength);
    };

    showExaminingScreen(s);
    disk.writeFile(file, "");
    record(1, numberText(3));
    record(2, settingsRecord(s.menuChoice, s.menuStyle.borderSet, s.menuStyle.boxColourFlag));
    record(3, ".");
    con.setColour(10, 1);
    printCentered(s, "Adding . To List");

    std::set<std::string> listed{disk.folderIdentity(".")};
    for (;;) {
        long r = numericValue(disk.readRecord(file, 1, progressRecordLength));
        record(1, numberText(r + 1));
        if (r > static_cast<long>(disk.recordCount(file, progressRecordLength))) break;
        std::string p = recordPath(disk.readRecord(file, static_cast<std::uint64_t>(r), progressRecordLength));
        con.setColour(11, 1);
        printCentered(s, "Checking " + p + " For More");
        examineDirectory(s, file, p, listed);
    }

    record(1, numberText(3));
    record(3, ".");
    const long menus = static_cast<long>(disk.recordCount(file, progressRecordLength)) - 2;
    if (disk.fileExists(rootListing)) disk.deleteFile(rootListing);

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
    std::string answer;
    try {
        answer = readEchoedLine(s);
    } catch (...) {
        // Ctrl-C or the end of the keys before an answer is no agreement:
        // the file would make the next start, wherever it is, run the pass.
        disk.deleteFile(file);
        throw;
    }
    if (answerProceeds(answer)) return;
    disk.deleteFile(file);
    s.menuChoice = 0;
}
