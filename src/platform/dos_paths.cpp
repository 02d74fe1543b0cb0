// DOS paths resolved case-blind through the DOS names of the host entries.
#include "platform/dos_paths.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>

#include "platform/ascii_case.h"
#include "platform/dos_error.h"
#include "platform/dos_folder_tables.h"
#include "platform/dos_names.h"

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Only a name in 8.3 form can be created, as on DOS.
bool creatableName(std::string_view component) { return creatableDosName(dosComparable(component)); }

// The DOS name of a host entry, for showing a path.
std::string dosNameOf(const std::string& folder, const std::string& hostName) {
    try {
        if (const FolderEntry* e = folderTable(folder).findHost(hostName)) return e->dosName;
    } catch (const DosError&) {
    }
    return dosComparable(hostName);
}

// What a folder's entry is when followed: found (a file or a folder DOS is
// shown) or not. Only the entry named is looked at.
struct Followed {
    bool found = false;
    bool isDirectory = false;
};

Followed follow(const std::string& folder, const FolderEntry& e) {
    switch (e.kind) {
    case HostKind::file: return {true, false};
    case HostKind::folder: return {true, true};
    case HostKind::other: return {};
    case HostKind::link: break;
    }
    struct stat st {};
    std::string path = folder + (folder.back() == '/' ? "" : "/") + e.hostName;
    if (::stat(path.c_str(), &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) return {true, true};
    return {S_ISREG(st.st_mode), false};
}

std::vector<std::string> splitHost(std::string_view rest) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < rest.size()) {
        std::size_t j = rest.find('/', i);
        if (j == std::string_view::npos) j = rest.size();
        if (j > i) parts.emplace_back(rest.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

// Host components of the current directory below the drive's root.
std::vector<std::string> currentComponents(const DosDrives& drives) {
    const std::string& root = drives.roots[drives.currentDrive - 'A'];
    std::string dir = drives.currentHostDir;
    auto below = [](const std::string& r, const std::string& d) -> std::optional<std::string> {
        if (d == r) return std::string();
        std::string prefix = r.empty() || r.back() == '/' ? r : r + "/";
        if (d.compare(0, prefix.size(), prefix) == 0) return d.substr(prefix.size());
        return std::nullopt;
    };
    if (auto rest = below(root, dir)) return splitHost(*rest);
    char a[PATH_MAX], b[PATH_MAX];
    if (realpath(root.c_str(), a) && realpath(dir.c_str(), b))
        if (auto rest = below(a, b)) return splitHost(*rest);
    return {};
}

class Resolver {
public:
    explicit Resolver(const DosDrives& drives) : drives_(drives) {}

    // Resolves a DOS path; the folders on the way must exist. With lenient set,
    // missing folders are taken as named (for showing a path) instead of
    // failing, and the DOS names of the current directory are looked up.
    Resolved resolve(std::string_view dosPath, const char* operation, bool lenient = false) const {
        Resolved r;
        std::string_view rest = dosPath;
        r.drive = drives_.currentDrive;
        if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
            r.drive = upperAsciiChar(rest[0]);
            rest.remove_prefix(2);
        }
        r.root = drives_.roots[r.drive - 'A'];
        if (r.root.empty()) {
            if (!lenient) failDos(dosmsg::diskNotReady, operation, dosPath);
            r.exists = false;
        }
        bool fromRoot = !rest.empty() && isSeparator(rest.front());
        if (!fromRoot && r.drive == drives_.currentDrive && !r.root.empty()) {
            std::string folder = r.root;
            for (const auto& name : currentComponents(drives_)) {
                // Only a shown path needs the DOS names of the current directory.
                r.dosNames.push_back(lenient ? dosNameOf(folder, name) : name);
                r.hostNames.push_back(name);
                folder += (folder.back() == '/' ? "" : "/") + name;
            }
        }
        std::vector<std::string_view> parts;
        for (std::size_t i = 0; i < rest.size();) {
            std::size_t j = i;
            while (j < rest.size() && !isSeparator(rest[j])) ++j;
            if (j > i) parts.push_back(rest.substr(i, j - i));
            i = j + 1;
        }
        bool missingOnTheWay = r.root.empty();
        std::string folder = r.host();  // the host folder reached so far
        for (std::size_t k = 0; k < parts.size(); ++k) {
            std::string_view part = parts[k];
            bool last = k + 1 == parts.size();
            if (part == "." || part == "..") {
                if (part == ".." && !r.hostNames.empty()) {
                    r.hostNames.pop_back();
                    r.dosNames.pop_back();
                    folder = r.host();
                }
                r.exists = !missingOnTheWay;
                r.isDirectory = true;
                continue;
            }
            std::optional<FolderEntry> found;
            Followed reached;
            if (!missingOnTheWay) {
                try {
                    if (const FolderEntry* e = findInFolder(folder, dosComparable(part))) found = *e;
                } catch (const DosError& e) {
                    if (!lenient)
                        failDos(e.message == dosmsg::permissionDenied ? dosmsg::permissionDenied : dosmsg::pathNotFound,
                             operation, dosPath);
                }
                if (found) reached = follow(folder, *found);
            }
            if (reached.found && (reached.isDirectory || last)) {
                r.hostNames.push_back(found->hostName);
                r.dosNames.push_back(found->dosName);
                r.exists = true;
                r.isDirectory = reached.isDirectory;
                r.viaLink = r.viaLink || found->kind == HostKind::link;
                if (folder.empty() || folder.back() != '/') folder += '/';
                folder += found->hostName;
                continue;
            }
            if (!last && !lenient) failDos(dosmsg::pathNotFound, operation, dosPath);
            if (!lenient && !creatableName(part)) failDos(dosmsg::accessError, operation, dosPath);
            // A new entry: its host name is its DOS name in upper case.
            std::string name = dosComparable(part);
            r.hostNames.push_back(name);
            r.dosNames.push_back(name);
            r.exists = false;
            r.isDirectory = false;
            missingOnTheWay = true;
        }
        return r;
    }

private:
    const DosDrives& drives_;
};

}  // namespace

Resolved resolveDosPath(const DosDrives& drives, std::string_view dosPath, const char* operation, bool lenient) {
    return Resolver(drives).resolve(dosPath, operation, lenient);
}

bool staysOnDrives(const DosDrives& drives, const Resolved& r, bool linkItself) {
    if (!r.viaLink) return true;
    std::string reached = r.exists && !linkItself ? r.host() : r.parentHost();
    char real[PATH_MAX];
    if (!realpath(reached.c_str(), real)) return false;
    std::string path = real;
    if (r.exists && linkItself) path += (path == "/" ? "" : "/") + r.hostNames.back();
    return onMappedDrive(drives, path);
}

void requireOnDrives(const DosDrives& drives, const Resolved& r, const char* operation, std::string_view path,
                     bool linkItself) {
    if (!staysOnDrives(drives, r, linkItself)) failDos(dosmsg::accessDenied, operation, path);
}
