#pragma once
// DOS paths resolved on the host: the drive, the host names of the
// components below its root (found case-blind through their DOS names) and
// whether a host link on the way leads off the mapped drives.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs/dos_drives.h"

class DiskCache;

struct Resolved {
    char drive = 'C';
    std::string root;                    // host folder of the drive's root
    std::vector<std::string> hostNames;  // components below the root
    std::vector<std::string> dosNames;   // their DOS names
    bool exists = true;                  // the last component is a DOS entry
    bool isDirectory = true;
    bool viaLink = false;                // a host link is on the way (or is the entry)
    // Every one of dosNames is the entry's DOS name: not so where a strict
    // resolution took the current directory's components by their host
    // names, which only a shown path needs as DOS names.
    bool dosNamesWhole = true;
    const DosDrives* drives = nullptr;   // the drives it was resolved on
    DiskCache* cache = nullptr;          // the cache of the disk it was resolved on

    std::string host() const { return hostOfFirst(hostNames.size()); }
    std::string parentHost() const { return hostOfFirst(hostNames.empty() ? 0 : hostNames.size() - 1); }
    // The host path of the root and the first count components.
    std::string hostOfFirst(std::size_t count) const {
        std::string p = root;
        for (std::size_t i = 0; i < count; ++i) {
            if (p.empty() || p.back() != '/') p += '/';
            p += hostNames[i];
        }
        return p;
    }
    std::string dos() const {
        std::string p = std::string(1, drive) + ":";
        if (dosNames.empty()) return p + "\\";
        for (const auto& n : dosNames) p += "\\" + n;
        return p;
    }
};


// Resolves a DOS path; the folders on the way must exist, or DosError names
// the path and the operation. With lenient set, missing folders are taken as
// named (for showing a path) instead of failing, and the DOS names of the
// current directory are looked up.
Resolved resolveDosPath(DiskCache& cache, const DosDrives& drives, std::string_view dosPath,
                        const char* operation, bool lenient = false);

// True when what a resolved path reaches on the host lies on a mapped drive.
// Host names come from folder listings and ".." stops at a drive's root, so
// only a host link on the way can lead elsewhere. With linkItself, a link
// that is the last component counts as itself (deleting it leaves its target
// alone).
bool staysOnDrives(const DosDrives& drives, const Resolved& r, bool linkItself = false);
// DosError "Access denied" unless staysOnDrives.
void requireOnDrives(const DosDrives& drives, const Resolved& r, const char* operation, std::string_view path,
                     bool linkItself = false);
