#include "workfiles/home_dir.h"

#include "builder/capture.h"
#include "core/program_state.h"
#include "core/text_helpers.h"
#include "platform/dosfs/dos_disk.h"
#include "platform/dosfs/dos_error.h"
#include "platform/dosfs/text_reader.h"

namespace {

// Whether entry (ending with "\") holds a TVX.EXE longer than 0 bytes. With
// tidy a zero-length one is deleted, so the search leaves no empty file
// behind. An entry that cannot be examined (a missing folder, an unmapped
// drive, a folder that refuses the deletion) counts as not holding it.
bool holdsProgram(DosDisk& disk, const std::string& entry, bool tidy) {
    const std::string exe = entry + "TVX.EXE";
    try {
        if (!disk.fileExists(exe)) return false;
        if (disk.fileLength(exe) > 0) return true;
        if (tidy) disk.deleteFile(exe);
    } catch (const DosError&) {
    }
    return false;
}

}  // namespace

std::string homeDirOnPath(DosDisk& disk, const std::string& dosPath, bool tidy) {
    const std::string path = dosPath + ";";
    if (path == ";") return "\\";
    std::size_t start = 0;
    for (std::size_t end = path.find(';'); end != std::string::npos; end = path.find(';', start)) {
        std::string entry = path.substr(start, end - start);
        start = end + 1;
        // An entry is used as written; an empty one becomes the root "\".
        if (entry.empty() || entry.back() != '\\') entry += '\\';
        if (holdsProgram(disk, entry, tidy)) return entry;
    }
    return "\\";
}

std::string findHomeDir(ProgramState& s) { return homeDirOnPath(s.disk(), s.io->dosPath, true); }

std::string keyReaderFolder(const DosDisk& disk, const std::string& homeDir) {
    const std::string path = keyReaderPath(homeDir, disk.currentDrive());
    const std::size_t cut = path.rfind('\\');
    std::string folder = cut == std::string::npos ? "." : path.substr(0, cut + 1);
    try {
        folder = disk.absoluteDosPath(folder);
    } catch (const DosError&) {
    }
    // "C:\UTIL\" is the folder C:\UTIL; "C:\" keeps its backslash.
    if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
    return folder;
}

char readCurrentDrive(ProgramState& s, bool keepListing) {
    // The file holds exactly the text handed back: that is what is read.
    const std::string bytes = s.io->runCommandLine(std::string("vol > ") + listingScratch);
    // Kept, the file is the one the menu's listing empties and fills next:
    // one file made and deleted for the run, not two.
    if (keepListing)
        s.listingKept = true;
    else
        s.disk().deleteFile(listingScratch);
    TextReader reader(bytes, listingScratch);
    reader.readLine();
    // " Volume in drive C ...": the 18th character is the drive letter.
    return charAt(reader.readLine(), 18);
}

std::string keyReaderPath(const std::string& homeDir, char driveLetter) {
    // Byte for byte: a PATH entry written in lower case never matches. On a
    // diskette drive off HomeDir the key reader goes into the current
    // directory, so every menu disk carries one.
    if ((!homeDir.empty() && homeDir[0] == driveLetter) || driveLetter > 'B') return homeDir + "Z-KEY.COM";
    return "Z-KEY.COM";
}

void writeKeyReader(ProgramState& s, const std::string& homeDir, char driveLetter) {
    const std::string bytes(keyReaderBytes.begin(), keyReaderBytes.end());
    const std::string path = keyReaderPath(homeDir, driveLetter);
    // A key reader already in place is left alone: writing it again would
    // only cost a write and move its date.
    if (s.disk().fileExists(path) && s.disk().readAt(path, 0, bytes.size()) == bytes) return;
    // Over an existing file from its start, without shortening it; a first
    // write appears whole or not at all.
    s.disk().writeAt(path, 0, bytes);
}
