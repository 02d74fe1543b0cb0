// Drives from the host environment: TVX_DRIVE_A ... TVX_DRIVE_Z name the host
// folders that are drive roots; without any, drive C is the working directory.
#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dosfs/dos_drives.h"

namespace {

// Compares text only, so both paths must be in the form canonical gives. The slash test keeps
// "/srv/dos" from holding "/srv/dos2"; "/" needs its own case because it already ends in the slash
// looked for after the prefix.
bool holds(const std::string& root, const std::string& dir) {
    if (root == "/") return true;
    return dir == root || (dir.size() > root.size() && dir.compare(0, root.size(), root) == 0 && dir[root.size()] == '/');
}

// Returns "" when realpath fails, for instance on a path that does not exist.
std::string canonical(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

}  // namespace

// One unusable folder refuses the whole set, even when other drives are good; whyNot is written
// only on a refusal.
std::optional<DosDrives> drivesFromFolders(const std::array<DriveFolder, 26>& folders, std::string& whyNot) {
    std::string cwd = canonical(".");
    if (cwd.empty()) {
        whyNot = "the working directory cannot be read, so it is on no DOS drive (TVX_DRIVE_A ... TVX_DRIVE_Z)";
        return std::nullopt;
    }
    DosDrives drives;
    bool anySet = false;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const DriveFolder& wanted = folders[static_cast<std::size_t>(letter - 'A')];
        if (wanted.folder.empty()) continue;
        anySet = true;
        std::string root = canonical(wanted.folder);
        struct stat st {};
        // realpath also accepts a plain file, hence the look at the kind.
        if (root.empty() || ::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            whyNot = wanted.source + " is not a folder that can be used as drive " + letter + ":";
            return std::nullopt;
        }
        drives.roots[static_cast<std::size_t>(letter - 'A')] = root;
    }
    // With only D asked for, C stays unmapped and the working directory must lie under D.
    if (!anySet) drives.roots['C' - 'A'] = cwd;

    // The deepest root that holds the working directory is the current drive;
    // among equal roots the first letter wins.
    int best = -1;
    for (int i = 0; i < 26; ++i) {
        const std::string& root = drives.roots[i];
        if (root.empty() || !holds(root, cwd)) continue;
        // Length is enough to compare, as every root that gets here is a leading part of cwd. With
        // C "/srv", D and E "/srv/dos" and cwd "/srv/dos/util", best goes from 2 to 3 and stays
        // there.
        if (best < 0 || root.size() > drives.roots[best].size()) best = i;
    }
    if (best < 0) {
        whyNot = "the working directory " + cwd +
                 " is on no DOS drive: set TVX_DRIVE_C (or another of TVX_DRIVE_A ... TVX_DRIVE_Z) to a folder that holds it";
        return std::nullopt;
    }
    drives.currentDrive = static_cast<char>('A' + best);
    drives.currentHostDir = cwd;
    return drives;
}

std::array<DriveFolder, 26> driveVariables() {
    std::array<DriveFolder, 26> folders{};
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string variable = std::string("TVX_DRIVE_") + letter;
        const char* value = std::getenv(variable.c_str());
        // The source carries name and value, so that a refusal shows the setting as it was made.
        if (value && *value) folders[static_cast<std::size_t>(letter - 'A')] = {value, variable + "=" + value};
    }
    return folders;
}

std::optional<DosDrives> drivesFromEnvironment(std::string& whyNot) {
    return drivesFromFolders(driveVariables(), whyNot);
}

bool onMappedDrive(const DosDrives& drives, const std::string& realHostPath) {
    // An unmapped root must be skipped: "" would pass as a prefix of every absolute path.
    for (const auto& root : drives.roots)
        if (!root.empty() && holds(root, realHostPath)) return true;
    return false;
}
