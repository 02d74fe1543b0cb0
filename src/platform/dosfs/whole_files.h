#pragma once
// Whole files written on host paths: a new file appears complete or not at
// all, an old one is replaced by a rename only once its successor is whole,
// and several files can be replaced together. Errors throw DosError naming
// each file's DOS path.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs/dos_drives.h"

class DiskCache;

// Whether a replaced file is on the disk before the rename that puts it in
// place (fsync), or only in the host's cache: for files the program can make
// again, where one write costs less than a lost menu would.
enum class Durability { synced, cached };

struct WholeFile {
    std::string host;     // host path of the file (links are followed)
    std::string dosPath;  // for the error report
    bool exists = false;  // the file is there now and is to be replaced
    bool differs = false;  // its present bytes are known to differ from these
    std::string bytes;
    // The drives the write is confined to (the folder is opened from a
    // drive's root without leaving it at the time of the write), and the
    // cache of their disk.
    const DosDrives* drives = nullptr;
    DiskCache* cache = nullptr;
    // Temporaries that a killed program left in the file's folder, as its
    // table showed them: removed under the folder's lock.
    std::vector<std::string> strays;
};

// Whether a host name is of the form the program gives its temporaries
// (".tvx-" and six or eight letters and digits).
bool isStrayTemporaryName(std::string_view name);

// Writes every file whole into a temporary of its own before any of them
// takes its place. On failure every file stays as it was and no temporary
// is left behind. Of several files, the first is the one the others can do
// without (a menu's screen beside its batch file): it is moved out of the
// way before any other is replaced and put in place after all of them, so
// that an end at any moment leaves the old files, the new ones, or the
// others without the first; a failure before any other was replaced puts
// the old first file back. Each folder written in is locked (flock) for the
// while against another program doing the same, and the temporaries that a
// killed program left there (".tvx-" and letters) are removed. A file whose bytes are already the ones given is not
// touched. A new file gets the host's default permissions; a replaced one
// keeps the owner (where the host allows it) and permissions of the old.
void writeWholeFiles(const std::vector<WholeFile>& files, Durability durability);

// Removes, under the folder's lock, what a program killed in the middle of
// a write left in the folder: temporaries of the program's own form.
void removeStrayTemporariesIn(DiskCache& cache, const DosDrives& drives, const std::string& hostFolder);

// Whether the host file holds exactly these bytes.
bool hostFileHolds(DiskCache& cache, const std::string& host, std::string_view bytes);
// Whether what an open file holds from its present offset on starts with
// these bytes; the caller has checked that the sizes match.
bool descriptorHolds(int fd, std::string_view bytes);

// How temporaries are made and named: unnamed ones linked directly by their
// opener (the usual way), unnamed ones linked through /proc (as on kernels
// that refuse the direct way), or named ones (as on a file system without
// O_TMPFILE). For tests of each way; the program finds its own. (The watch
// on the calls that name files is host_primitives' watchNamingCalls.)
enum class Temporaries { linkedDirectly, linkedThroughProc, named };
void useTemporaries(Temporaries way);
