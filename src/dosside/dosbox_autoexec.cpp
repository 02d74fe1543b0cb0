#include "dosside/dosbox_autoexec.h"

#include <vector>

#include "platform/dos_error.h"
#include "workfiles/home_dir.h"

namespace {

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

bool holdsDosTvx(const DosDisk& disk, const std::string& folder) {
    try {
        return disk.fileLength(folder + (folder.back() == '\\' ? "" : "\\") + "TVX.EXE") > 0;
    } catch (const DosError&) {
        return false;
    }
}

std::string quoted(const std::string& hostFolder) { return "\"" + hostFolder + "\""; }

}  // namespace

std::string dosboxAutoexec(const DosDisk& disk, const std::string& dosPath, DosShellSetting setting) {
    std::string out;
    auto line = [&out](const std::string& text) { out += text + "\n"; };
    line("REM Kalvorin: lines for the [autoexec] section of dosbox.conf.");
    const DosDrives& drives = disk.drives();
    for (int i = 0; i < 26; ++i) {
        const std::string& root = drives.roots[static_cast<std::size_t>(i)];
        if (root.empty()) continue;
        const char letter = static_cast<char>('A' + i);
        if (root.find('"') != std::string::npos) {
            line(std::string("REM Drive ") + letter + ": its host folder has a \" in its name, which MOUNT cannot take.");
            continue;
        }
        line(std::string("mount ") + letter + " " + quoted(root) + (letter <= 'B' ? " -t floppy" : ""));
    }

    // DOSBox's own PATH holds only Z:\. The menus call Z-KEY.COM and TVX by
    // name, so the folders of both go on it: the DOS PATH's entries, and the
    // root of the current drive when Z-KEY.COM goes there (no TVX.EXE on
    // the PATH to mark its place).
    std::vector<std::string> path = {"Z:\\"};
    std::string homeDir = "\\";
    for (const std::string& entry : pathEntries(dosPath)) {
        const std::string folder = absoluteEntry(disk, entry);
        path.push_back(folder);
        if (homeDir == "\\" && holdsDosTvx(disk, folder)) homeDir = folder;
    }
    const std::string keyReader = keyReaderPath(homeDir, disk.currentDrive());
    if (homeDir == "\\" && keyReader != "Z-KEY.COM") path.push_back(std::string(1, disk.currentDrive()) + ":\\");
    std::string pathLine = "PATH ";
    for (std::size_t i = 0; i < path.size(); ++i) pathLine += (i ? ";" : "") + path[i];
    line(pathLine);

    if (!setting.given)
        line("REM DOSBox's shell has no FOR: make the menus with TVX_DOS_SHELL=dosbox.");
    else if (setting.shell == DosShell::command)
        line("REM These menus use FOR: run them under FreeCOM or MS-DOS COMMAND.COM.");
    if (homeDir == "\\")
        line("REM No TVX.EXE on this PATH: tvx --install-dos-tvx FOLDER writes one.");
    // No "<", ">" or "|" in a REM line: DOSBox takes them as redirection there.
    line("REM DOSBox has no MORE: the selections that page through MORE need one.");

    line(std::string(1, disk.currentDrive()) + ":");
    const std::string here = disk.currentDosDir();
    if (here != "\\") line("CD " + here);
    line("REM Type Z-Z in a folder with a menu to show it.");
    return out;
}
