#pragma once
// DOS paths resolved on the host: the drive, the host names of the
// components below its root (found case-blind through their DOS names) and
// whether a host link on the way leads off the mapped drives.
#include <string>
#include <string_view>

#include "platform/dosfs/dos_drives.h"

class DiskCache;

struct Resolved {
    char drive = 'C';
    bool exists = true;                  // the last component is a DOS entry
    bool isDirectory = true;
    bool viaLink = false;                // a host link is on the way (or is the entry)
    // Every DOS name in dosPath is the entry's DOS name: not so where a
    // strict resolution took the current directory's components by their
    // host names, which only a shown path needs as DOS names.
    bool dosNamesWhole = true;
    const DosDrives* drives = nullptr;   // the drives it was resolved on
    DiskCache* cache = nullptr;          // the cache of the disk it was resolved on
    // The path as two texts, each component added at its end as it is
    // found (no host name holds a "/", no DOS name a "\"): the host path of
    // the drive's root and every component, and the DOS path ("C:", then
    // "\" and a name for each component). A resolution is copied whole
    // (the step's memo keeps a few), and nearly every use of one asks for
    // the host path or its parent, some of them often.
    std::string hostPath;
    std::string dosPath;
    std::size_t rootLength = 0;          // of hostPath; 0 for a drive that is not mapped
    std::size_t parentLength = 0;        // of hostPath: the parent's host path
    std::size_t components = 0;          // below the root

    bool onMappedDrive() const { return rootLength != 0; }
    const std::string& host() const { return hostPath; }
    std::string parentHost() const { return hostPath.substr(0, parentLength); }
    // The host name of the last component ("" for the root).
    std::string_view lastHostName() const {
        if (components == 0) return {};
        std::string_view name(hostPath);
        name.remove_prefix(parentLength);
        if (!name.empty() && name.front() == '/') name.remove_prefix(1);
        return name;
    }
    std::string dos() const { return components == 0 ? dosPath + "\\" : dosPath; }

    // Starts at a drive's root (an empty one for a drive not mapped).
    void startAt(char driveLetter, const std::string& root) {
        drive = driveLetter;
        hostPath = root;
        rootLength = parentLength = root.size();
        dosPath.assign(1, driveLetter);
        dosPath += ':';
        components = 0;
    }
    // Adds a component below the last one, and takes the last one off.
    void push(std::string_view hostName, std::string_view dosName) {
        parentLength = hostPath.size();
        if (hostPath.empty() || hostPath.back() != '/') hostPath += '/';
        hostPath += hostName;
        dosPath += '\\';
        dosPath += dosName;
        ++components;
    }
    void pop() {
        hostPath.resize(parentLength);
        dosPath.resize(dosPath.rfind('\\'));
        --components;
        parentLength = components <= 1 ? rootLength : hostPath.rfind('/');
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
