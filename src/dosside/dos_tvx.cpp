#include "dosside/dos_tvx.h"

#include "dosside/more_com_image.h"
#include "dosside/tvx_exe_image.h"
#include "platform/dosfs/ascii_case.h"
#include "platform/dosfs/dos_disk.h"
#include "platform/dosfs/dos_error.h"
#include "workfiles/home_dir.h"

namespace {

std::string bytesOf(const unsigned char* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// "C:\UTIL" + "TVX.CNF" -> "C:\UTIL\TVX.CNF"; "C:\" keeps one backslash.
std::string inFolder(const std::string& folder, const std::string& name) {
    return folder + (!folder.empty() && folder.back() == '\\' ? "" : "\\") + name;
}

// A folder in absolute DOS form without a closing backslash ("C:\UTIL",
// "C:\"); as written when it cannot be reached.
std::string absoluteFolder(const DosDisk& disk, const std::string& folder) {
    std::string absolute = folder;
    try {
        absolute = disk.absoluteDosPath(folder.empty() ? "." : folder);
    } catch (const DosError&) {
    }
    if (absolute.size() > 3 && absolute.back() == '\\') absolute.pop_back();
    return absolute;
}

bool sameFolder(const std::string& a, const std::string& b) { return upperAscii(a) == upperAscii(b); }

// Writes a program of ours unless that very file is there already.
void writeProgram(DosDisk& disk, const std::string& path, const std::string& bytes) {
    if (disk.fileExists(path) && disk.readFile(path) == bytes) return;
    disk.writeFile(path, bytes);
}

}  // namespace

std::string dosTvxPath(std::string_view dosFolder) {
    std::string path(dosFolder);
    // "C:" alone is drive C's current directory, as in DOS.
    if (!path.empty() && path.back() != '\\' && path.back() != ':') path += '\\';
    return path + "TVX.EXE";
}

std::string installDosTvx(DosDisk& disk, std::string_view dosFolder) {
    const std::string path = dosTvxPath(dosFolder);
    disk.writeFile(path, bytesOf(tvxExeImage.data(), tvxExeImage.size()));
    return disk.absoluteDosPath(path);
}

std::vector<std::string> installDosTvxHome(DosDisk& disk, std::string_view dosFolder, const std::string& dosPath) {
    std::vector<std::string> said;
    const std::string oldHome = absoluteFolder(disk, homeDirOnPath(disk, dosPath, false));
    const std::string exe = installDosTvx(disk, dosFolder);
    said.push_back("wrote " + exe);
    const std::string folder = absoluteFolder(disk, exe.substr(0, exe.size() - 7));

    // The menus run Z-KEY.COM from HomeDir; written here it is in place
    // before the next menu is made.
    const std::string keyReader = inFolder(folder, "Z-KEY.COM");
    writeProgram(disk, keyReader, std::string(keyReaderBytes.begin(), keyReaderBytes.end()));
    said.push_back("wrote " + keyReader);

    const std::string more = inFolder(folder, "MORE.COM");
    const std::string moreBytes = bytesOf(moreComImage.data(), moreComImage.size());
    if (disk.fileExists(more) && disk.readFile(more).find("Kalvorin MORE") == std::string::npos) {
        said.push_back("kept " + more + ", another program of that name");
    } else {
        writeProgram(disk, more, moreBytes);
        said.push_back("wrote " + more);
    }

    const std::string newHome = absoluteFolder(disk, homeDirOnPath(disk, dosPath, false));
    if (!sameFolder(newHome, folder)) {
        said.push_back(folder + " is not the first folder of the DOS PATH that holds TVX.EXE, so TVX.CNF stays in " +
                       newHome);
        return said;
    }
    if (sameFolder(oldHome, newHome)) return said;
    // The home has moved: the commands taught so far go with it, and a
    // TVX.CNF already in the new place is never written over.
    const std::string oldTable = inFolder(oldHome, "TVX.CNF");
    const std::string newTable = inFolder(newHome, "TVX.CNF");
    const bool oldThere = disk.fileExists(oldTable);
    if (disk.fileExists(newTable)) {
        said.push_back("kept " + newTable + (oldThere ? "; " + oldTable + " is no longer read" : ""));
    } else if (oldThere) {
        disk.writeFile(newTable, disk.readFile(oldTable));
        said.push_back("carried " + oldTable + " over to " + newTable);
    }
    return said;
}
