// DOS paths resolved case-blind through the DOS names of the host entries.
#include "platform/dosfs/dos_paths.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dosfs/ascii_case.h"
#include "platform/dosfs/dos_error.h"
#include "platform/dosfs/disk_cache.h"
#include "platform/dosfs/dos_folder_tables.h"
#include "platform/dosfs/dos_names.h"
#include "platform/dosfs/host_primitives.h"

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Only a name in 8.3 form can be created, as on DOS.
bool creatableName(std::string_view component) { return creatableDosName(dosComparable(component)); }

// The DOS name of a host entry, for showing a path.
std::string dosNameOf(DiskCache& cache, const std::string& folder, const std::string& hostName) {
    try {
        const FolderTable& table = cache.folderTable(folder);
        if (const std::size_t at = table.findHost(hostName); at != FolderTable::npos) return std::string(table.dosName(at));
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

Followed follow(const std::string& folder, const FolderEntryView& e) {
    switch (e.kind) {
    case HostKind::file: return {true, false};
    case HostKind::folder: return {true, true};
    case HostKind::other: return {};
    case HostKind::link: break;
    }
    struct stat st {};
    std::string path = folder + (folder.back() == '/' ? "" : "/") + std::string(e.hostName);
    if (hostStatAt(AT_FDCWD, path.c_str(), st, 0) != 0) return {};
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

// Where a resolution has got to: the path so far (its host path is the
// folder it reached, until a component on the way is missing) and whether
// one was.
struct Progress {
    Resolved r;
    bool missingOnTheWay = false;
};

class Resolver {
    struct Memo;

public:
    Resolver(DiskCache& cache, const DosDrives& drives, std::string_view dosPath, const char* operation,
             bool lenient)
        : cache_(cache), drives_(drives), dosPath_(dosPath), operation_(operation), lenient_(lenient) {}

    // Resolves a DOS path; the folders on the way must exist. With lenient set,
    // missing folders are taken as named (for showing a path) instead of
    // failing, and the DOS names of the current directory are looked up.
    Resolved resolve() const {
        // A path found whole before in this disk step is given as it was
        // found, while no table has been read or edited since (which the
        // program's own changes do): a step asks for most of its paths two or
        // three times (a listing's folder, a file read and then written).
        // Only a path that exists is kept, since only there do the two ways
        // of resolving, which share the memo in the drive's root, agree
        // whatever is missing.
        Memo& m = memo();
        if (!m.current(cache_, drives_)) return fromFolderParts(m, false);
        if (const Resolved* kept = m.wholeFound(dosPath_, cache_.readingsNow())) return *kept;
        Resolved r = fromFolderParts(m, true);
        if (r.exists) m.keepWhole(dosPath_, cache_.readingsNow(), r);
        return r;
    }

private:
    Resolved fromFolderParts(Memo& m, bool memoCurrent) const {
        // The folder part of a path is taken, as far as it goes, from the
        // folder parts resolved before in this disk step, while no folder
        // table has been dropped: the operations of one step work in a few
        // folders, mostly one.
        const std::size_t cut = dosPath_.find_last_of("\\/:") + 1;  // 0 when there is none
        const std::string_view folderPart = dosPath_.substr(0, cut);
        const std::string_view name = dosPath_.substr(cut);
        const bool memoUsable = cut != 0 && memoCurrent;
        // "GAMES\UTIL" names a folder that a path found before went through
        // ("GAMES\UTIL\X"): that folder part gives it.
        if (memoUsable && !name.empty())
            if (const Memo::Entry* e = m.folderNamed(dosPath_)) return e->progress.r;
        if (name.empty()) {
            // "GAMES\" names the folder itself: a folder part found before
            // gives it when it ended in a folder.
            if (memoUsable)
                if (const Memo::Entry* e = m.longestWithin(folderPart);
                    e && e->folderPart == folderPart && e->progress.r.exists && e->progress.r.isDirectory)
                    return e->progress.r;
            return walk(start(dosPath_), dosPath_, true).r;
        }
        if (!memoUsable) return walk(start(dosPath_), dosPath_, true).r;
        Progress p;
        const Memo::Entry* e = m.longestWithin(folderPart);
        if (e && e->folderPart == folderPart) {
            // Room for the name that follows, so that adding it moves nothing.
            p.r.hostPath.reserve(e->progress.r.hostPath.size() + 16);
            p.r.dosPath.reserve(e->progress.r.dosPath.size() + 16);
            p = e->progress;
        } else {
            p = e ? walk(e->progress, folderPart.substr(e->folderPart.size()), false)
                  : walk(start(folderPart), folderPart, false);
            m.keep(folderPart, p);
        }
        step(p, name, true);
        return std::move(p.r);
    }

    // The folder parts and the whole paths resolved in this disk step, with
    // what each gave.
    struct Memo {
        struct Entry {
            std::string folderPart;
            Progress progress;
        };
        static constexpr std::size_t size = 4;
        std::uint64_t step = 0;
        std::uint64_t tables = 0;
        const DosDrives* drives = nullptr;  // the disk's drives (one disk is used in a step)
        char currentDrive = 0;
        std::string currentHostDir;
        Entry entries[size];
        std::size_t used = 0;
        std::size_t next = 0;
        struct Whole {
            std::string path;
            std::uint64_t readings = 0;  // the cache's count of readings and edits when it was found
            Resolved r;
        };
        Whole wholes[size];
        std::size_t wholesUsed = 0;
        std::size_t wholesNext = 0;

        // True when the entries hold for this step and this way of
        // resolving; otherwise they are dropped and kept anew from now on.
        bool current(DiskCache& cache, const DosDrives& drivesNow) {
            const std::uint64_t stepNow = cache.stepNow();
            if (stepNow == 0) return false;
            if (step != stepNow || tables != cache.tablesVersion() || drives != &drivesNow ||
                currentDrive != drivesNow.currentDrive || currentHostDir != drivesNow.currentHostDir) {
                step = stepNow;
                tables = cache.tablesVersion();
                drives = &drivesNow;
                currentDrive = drivesNow.currentDrive;
                currentHostDir = drivesNow.currentHostDir;
                used = next = 0;
                wholesUsed = wholesNext = 0;
            }
            return true;
        }
        // The longest folder part kept that is the whole of this one or a
        // leading part of it ending in a separator.
        const Entry* longestWithin(std::string_view part) const {
            const Entry* best = nullptr;
            for (std::size_t i = 0; i < used; ++i) {
                const std::string& kept = entries[i].folderPart;
                const bool whole = kept == part;
                const bool leading = kept.size() < part.size() && (kept.back() == '\\' || kept.back() == '/') &&
                                     part.compare(0, kept.size(), kept) == 0;
                if ((whole || leading) && (!best || kept.size() > best->folderPart.size())) best = &entries[i];
            }
            return best;
        }
        // The folder part kept that is this path and a separator, where it
        // ended in a folder.
        const Entry* folderNamed(std::string_view path) const {
            for (std::size_t i = 0; i < used; ++i) {
                const Entry& e = entries[i];
                if (e.folderPart.size() == path.size() + 1 && isSeparator(e.folderPart.back()) &&
                    e.folderPart.compare(0, path.size(), path) == 0 && e.progress.r.exists && e.progress.r.isDirectory)
                    return &e;
            }
            return nullptr;
        }
        const Resolved* wholeFound(std::string_view path, std::uint64_t readingsNow) const {
            for (std::size_t i = 0; i < wholesUsed; ++i)
                if (wholes[i].readings == readingsNow && wholes[i].path == path) return &wholes[i].r;
            return nullptr;
        }
        void keepWhole(std::string_view path, std::uint64_t readingsNow, const Resolved& r) {
            Whole& w = wholes[wholesNext];
            w.path.assign(path);
            w.readings = readingsNow;
            w.r = r;
            wholesNext = (wholesNext + 1) % size;
            wholesUsed = std::min(wholesUsed + 1, size);
        }
        void keep(std::string_view part, const Progress& p) {
            if (p.missingOnTheWay) return;
            entries[next] = Entry{std::string(part), p};
            next = (next + 1) % size;
            used = std::min(used + 1, size);
        }
    };
    // Kept by the disk's cache, made at the first resolution: one for each
    // way of resolving, since the two give different DOS names for the
    // current directory, and a step mixes them (a write, then the shown
    // path of the file written). In the drive's root the two share one: the
    // current directory then has no components, and a folder part kept has
    // no missing one, so both ways resolve it alike (a pass works from the
    // root, and lists each folder leniently before it writes there).
    Memo& memo() const {
        std::shared_ptr<void>& kept = cache_.resolverMemo();
        if (!kept) kept = std::make_shared<std::array<Memo, 2>>();
        const bool inRoot = drives_.currentHostDir == drives_.roots[drives_.currentDrive - 'A'];
        return (*static_cast<std::array<Memo, 2>*>(kept.get()))[lenient_ && !inRoot ? 1 : 0];
    }

    static std::string_view afterDrive(std::string_view path) {
        if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
            path.remove_prefix(2);
        return path;
    }

    // The drive and, for a path that does not start at the root, the
    // current directory.
    Progress start(std::string_view path) const {
        Progress p;
        Resolved& r = p.r;
        r.drives = &drives_;
        r.cache = &cache_;
        char drive = drives_.currentDrive;
        if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
            drive = upperAsciiChar(path[0]);
        const std::string_view rest = afterDrive(path);
        const std::string& root = drives_.roots[drive - 'A'];
        r.startAt(drive, root);
        if (root.empty()) {
            if (!lenient_) failDos(dosmsg::diskNotReady, operation_, dosPath_);
            r.exists = false;
        }
        bool fromRoot = !rest.empty() && isSeparator(rest.front());
        if (!fromRoot && r.drive == drives_.currentDrive && !root.empty()) {
            for (const auto& name : currentComponents(drives_)) {
                // Only a shown path needs the DOS names of the current directory.
                r.push(name, lenient_ ? dosNameOf(cache_, r.hostPath, name) : name);
                r.dosNamesWhole = lenient_;
            }
        }
        p.missingOnTheWay = root.empty();
        return p;
    }

    // Every component of rest, the last one as the path's last when
    // endsPath is set.
    Progress walk(Progress p, std::string_view rest, bool endsPath) const {
        rest = afterDrive(rest);
        // One component at a time, the last one being the one that only
        // separators follow (no list of them is made).
        std::size_t end = rest.size();
        while (end > 0 && isSeparator(rest[end - 1])) --end;
        for (std::size_t i = 0; i < end;) {
            std::size_t j = i;
            while (j < end && !isSeparator(rest[j])) ++j;
            if (j > i) step(p, rest.substr(i, j - i), endsPath && j == end);
            i = j + 1;
        }
        return p;
    }

    void step(Progress& p, std::string_view part, bool last) const {
        Resolved& r = p.r;
        if (part == "." || part == "..") {
            if (part == ".." && r.components != 0) r.pop();
            r.exists = !p.missingOnTheWay;
            r.isDirectory = true;
            return;
        }
        std::optional<FolderEntryView> found;  // into the cache: used before its next call
        Followed reached;
        if (!p.missingOnTheWay) {
            try {
                found = cache_.findInFolder(r.hostPath, dosComparable(part));
            } catch (const DosError& e) {
                // A device error is told as one, even where a missing folder
                // would be taken as named: it is no missing folder.
                if (e.message == dosmsg::diskNotReady) failDos(dosmsg::diskNotReady, operation_, dosPath_);
                if (!lenient_)
                    failDos(e.message == dosmsg::permissionDenied ? dosmsg::permissionDenied : dosmsg::pathNotFound,
                            operation_, dosPath_);
            }
            if (found) reached = follow(r.hostPath, *found);
        }
        if (reached.found && (reached.isDirectory || last)) {
            r.push(found->hostName, found->dosName);
            r.exists = true;
            r.isDirectory = reached.isDirectory;
            r.viaLink = r.viaLink || found->kind == HostKind::link;
            return;
        }
        if (!last && !lenient_) failDos(dosmsg::pathNotFound, operation_, dosPath_);
        if (!lenient_ && !creatableName(part)) failDos(dosmsg::accessError, operation_, dosPath_);
        // A new entry: its host name is its DOS name in upper case.
        const std::string name = dosComparable(part);
        r.push(name, name);
        r.exists = false;
        r.isDirectory = false;
        p.missingOnTheWay = true;
    }

    DiskCache& cache_;
    const DosDrives& drives_;
    std::string_view dosPath_;
    const char* operation_;
    bool lenient_;
};

}  // namespace

Resolved resolveDosPath(DiskCache& cache, const DosDrives& drives, std::string_view dosPath,
                        const char* operation, bool lenient) {
    return Resolver(cache, drives, dosPath, operation, lenient).resolve();
}

bool staysOnDrives(const DosDrives& drives, const Resolved& r, bool linkItself) {
    if (!r.viaLink) return true;
    std::string reached = r.exists && !linkItself ? r.host() : r.parentHost();
    char real[PATH_MAX];
    if (!realpath(reached.c_str(), real)) return false;
    std::string path = real;
    if (r.exists && linkItself) path += (path == "/" ? "" : "/") + std::string(r.lastHostName());
    return onMappedDrive(drives, path);
}

void requireOnDrives(const DosDrives& drives, const Resolved& r, const char* operation, std::string_view path,
                     bool linkItself) {
    if (!staysOnDrives(drives, r, linkItself)) failDos(dosmsg::accessDenied, operation, path);
}
