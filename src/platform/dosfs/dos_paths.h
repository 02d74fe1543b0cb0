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
    // The host path of the root and every component, and how much of it is
    // the parent's: kept as the components are added, since nearly every
    // use of a resolved path asks for one or the other, some of them often.
    std::string hostPath;
    std::size_t parentLength = 0;

    const std::string& host() const { return hostPath; }
    std::string parentHost() const { return hostPath.substr(0, parentLength); }
    // The host path of the root and the first count components.
    std::string hostOfFirst(std::size_t count) const {
        std::string p = root;
        for (std::size_t i = 0; i < count; ++i) appendComponent(p, hostNames[i]);
        return p;
    }
    // Adds a component below the last one, and takes the last one off.
    void push(std::string_view hostName, std::string_view dosName) {
        parentLength = hostPath.size();
        appendComponent(hostPath, hostName);
        hostNames.emplace_back(hostName);
        dosNames.emplace_back(dosName);
    }
    void pop() {
        hostNames.pop_back();
        dosNames.pop_back();
        hostPath = hostOfFirst(hostNames.size());
        parentLength = hostNames.empty() ? hostPath.size() : hostOfFirst(hostNames.size() - 1).size();
    }
    static void appendComponent(std::string& path, std::string_view name) {
        if (path.empty() || path.back() != '/') path += '/';
        path += name;
    }
    std::string dos() const {
        std::size_t length = 3;
        for (const auto& n : dosNames) length += n.size() + 1;
        std::string p;
        p.reserve(length);
        p += drive;
        p += ':';
        if (dosNames.empty()) p += '\\';
        for (const auto& n : dosNames) {
            p += '\\';
            p += n;
        }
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
