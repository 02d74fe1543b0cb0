/*
 * Builds the [autoexec] text line by line in the order DOSBox will run it: mounts first, then the
 * PATH, then the change of drive and folder, as the later lines name drives the earlier ones make.
 * Both public functions take HomeDir from homeDirOnPath, derive the key reader's folder from it,
 * and turn PATH entries into absolute form through the disk before they compare folders.
 */
#include "dosside/dosbox_autoexec.h"

#include <vector>

#include "platform/dosfs/ascii_case.h"
#include "platform/dosfs/dos_error.h"
#include "workfiles/home_dir.h"

namespace {

// Empty pieces are dropped, so "C:\DOS;;D:\BIN" gives two entries. After the last semicolon find
// returns npos, and min turns that into the end of the text.
std::vector<std::string> pathEntries(const std::string& dosPath) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= dosPath.size() && !dosPath.empty()) {
        const std::size_t end = std::min(dosPath.find(';', start), dosPath.size());
        if (end > start) entries.push_back(dosPath.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

// The entry in absolute DOS form ("C:\UTIL"), or as written when it names no
// folder that can be reached.
std::string absoluteEntry(const DosDisk& disk, const std::string& entry) {
    try {
        return disk.absoluteDosPath(entry);
    } catch (const DosError&) {
        return entry;
    }
}

// The file name is put straight after homeDir, which therefore has to bring its own closing
// backslash. A TVX.EXE of length 0 counts as none, as does one the disk cannot reach.
bool holdsDosTvx(const DosDisk& disk, const std::string& homeDir) {
    try {
        return disk.fileLength(homeDir + "TVX.EXE") > 0;
    } catch (const DosError&) {
        return false;
    }
}

bool holdsFolder(const std::vector<std::string>& folders, const std::string& folder) {
    for (const std::string& f : folders)
        if (upperAscii(f) == upperAscii(folder) || upperAscii(f) + "\\" == upperAscii(folder) ||
            upperAscii(f) == upperAscii(folder) + "\\")
            return true;
    return false;
}

std::string joined(const std::vector<std::string>& parts, const char* between) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? between : "") + parts[i];
    return text;
}

std::string quoted(const std::string& hostFolder) { return "\"" + hostFolder + "\""; }

}  // namespace

std::string dosboxAutoexec(DosDisk& disk, const std::string& dosPath, DosShellSetting setting, const UserDosbox* user) {
    std::string out;
    auto line = [&out](const std::string& text) { out += text + "\n"; };
    line(user ? "REM Kalvorin: lines for the end of the [autoexec] section of " + user->file + "."
              : "REM Kalvorin: lines for the [autoexec] section of dosbox.conf.");
    const DosDrives& drives = disk.drives();
    std::vector<std::string> mountedThere;
    for (int i = 0; i < 26; ++i) {
        // Index 0 is A: and 25 is Z:; an empty root is a letter with nothing to mount.
        const std::string& root = drives.roots[static_cast<std::size_t>(i)];
        if (root.empty()) continue;
        const char letter = static_cast<char>('A' + i);
        // The user's own mounts are not repeated: a second MOUNT of a drive
        // only makes DOSBox complain.
        if (user && user->mounts[static_cast<std::size_t>(i)]) {
            mountedThere.push_back(std::string(1, letter) + ":");
            continue;
        }
        if (root.find('"') != std::string::npos) {
            line(std::string("REM Drive ") + letter + ": its host folder has a \" in its name, which MOUNT cannot take.");
            continue;
        }
        // The quotes keep a host folder with blanks in one word; a name with a quote of its own
        // was turned away just above.
        line(std::string("mount ") + letter + " " + quoted(root) + (letter <= 'B' ? " -t floppy" : ""));
    }
    if (!mountedThere.empty()) line("REM Mounted there already: " + joined(mountedThere, ", ") + ".");

    // The menus call Z-KEY.COM and TVX by name, so the folder of each must be
    // on DOSBox's PATH (its own holds only Z:\). Where they are follows the
    // program's own rule for HomeDir; a key reader written into the current
    // folder needs no PATH.
    const std::string homeDir = homeDirOnPath(disk, dosPath, false);
    const bool keyReaderHere = keyReaderPath(homeDir, disk.currentDrive()).find('\\') == std::string::npos;
    const std::string keyFolder = keyReaderFolder(disk, homeDir);
    const bool tvxThere = holdsDosTvx(disk, homeDir);
    // The key reader's folder goes in first: the REM line below looks at missing[0] to choose
    // which program to name.
    std::vector<std::string> needed;
    if (!keyReaderHere) needed.push_back(keyFolder);
    if (tvxThere && homeDir != "\\") {
        std::string tvxFolder = absoluteEntry(disk, homeDir);
        // "C:\UTIL\" loses its backslash, but "C:\" has only three characters and keeps it, as
        // "C:" would mean the drive's current folder.
        if (tvxFolder.size() > 3 && tvxFolder.back() == '\\') tvxFolder.pop_back();
        if (!holdsFolder(needed, tvxFolder)) needed.push_back(tvxFolder);
    }
    if (user) {
        std::vector<std::string> have;
        for (const std::string& entry : pathEntries(user->dosPath)) have.push_back(absoluteEntry(disk, entry));
        std::vector<std::string> missing;
        for (const std::string& folder : needed)
            if (!holdsFolder(have, folder)) missing.push_back(folder);
        if (!missing.empty()) {
            line("REM The PATH there lacks " + joined(missing, " and ") + ", where " +
                 (missing[0] == keyFolder && !keyReaderHere ? "Z-KEY.COM" : "TVX.EXE") + " is: this line adds it.");
            // %PATH% is left for DOSBox to expand, so the user's folders stay in front: with only
            // C:\UTIL missing the line is "PATH %PATH%;C:\UTIL".
            line("PATH %PATH%;" + joined(missing, ";"));
        }
    } else {
        std::vector<std::string> path = {"Z:\\"};
        for (const std::string& entry : pathEntries(dosPath)) path.push_back(absoluteEntry(disk, entry));
        for (const std::string& folder : needed)
            if (!holdsFolder(path, folder)) path.push_back(folder);
        line("PATH " + joined(path, ";"));
    }

    if (!setting.given)
        line("REM DOSBox's shell has no FOR: make the menus with TVX_DOS_SHELL=dosbox.");
    else if (setting.shell == DosShell::command)
        line("REM These menus use FOR: run them under FreeCOM or MS-DOS COMMAND.COM.");
    if (!tvxThere)
        line("REM No TVX.EXE on this PATH: tvx --install-dos-tvx FOLDER writes one.");
    // No "<", ">" or "|" in a REM line: DOSBox takes them as redirection there.
    bool moreThere = false;
    // A DosError leaves moreThere false, so the note is written then too.
    try {
        moreThere = tvxThere && disk.fileExists(homeDir + "MORE.COM");
    } catch (const DosError&) {
    }
    if (!moreThere) line("REM DOSBox has no MORE: tvx --install-dos-tvx FOLDER writes one beside TVX.EXE.");

    // In DOS, CD with a path does not switch drives, so the drive line has to come before it.
    line(std::string(1, disk.currentDrive()) + ":");
    const std::string here = disk.currentDosDir();
    if (here != "\\") line("CD " + here);
    line("REM Type Z-Z in a folder with a menu to show it.");
    return out;
}

// Applies the key reader tests of dosboxAutoexec without building the section; a change to how the
// folder is found or compared there belongs here too.
std::string keyReaderPathNote(DosDisk& disk, const std::string& dosPath, const UserDosbox& user) {
    const std::string homeDir = homeDirOnPath(disk, dosPath, false);
    if (keyReaderPath(homeDir, disk.currentDrive()).find('\\') == std::string::npos) return "";
    const std::string keyFolder = keyReaderFolder(disk, homeDir);
    std::vector<std::string> have;
    for (const std::string& entry : pathEntries(user.dosPath)) have.push_back(absoluteEntry(disk, entry));
    if (holdsFolder(have, keyFolder)) return "";
    return "tvx: the menus call Z-KEY.COM in " + keyFolder + ", which the PATH of " + user.file +
           " lacks: add \"PATH %PATH%;" + keyFolder + "\" to its [autoexec] (tvx --dosbox-autoexec prints it)";
}
