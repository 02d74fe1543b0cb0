#pragma once
// The drive roots the opens walk from are kept open by the disk's cache
// between them, until a key wait (DiskCache::letGoOfDriveRoots).
// Opens for writing confined to the mapped drives by what the host says at
// the moment of the open, never by what a folder table remembers: a folder
// swapped for a link to elsewhere after it was read is refused, not written
// through. Each open walks from a drive's root without leaving it (openat2
// with RESOLVE_BENEATH, or one component at a time without following links
// where the kernel lacks it); a link on the way is followed only to a place
// on a mapped drive, and that place is then walked from its own drive's root.
#include <string>

#include "platform/dosfs/dos_drives.h"

class DiskCache;

// A host folder opened (O_RDONLY | O_DIRECTORY) for the *at() calls that
// write in it; -1 with errno set when it cannot be, EXDEV when it lies off
// every mapped drive. Retries once with held folders let go on EMFILE.
int openFolderOnDrives(DiskCache& cache, const DosDrives& drives, const std::string& hostFolder);

// An existing file opened with these flags (O_WRONLY, O_RDWR, ...), confined
// the same way; a link that is the file itself is followed only onto a
// mapped drive. -1 with errno set, EXDEV when it lies off the drives.
int openFileOnDrives(DiskCache& cache, const DosDrives& drives, const std::string& hostFile, int flags);

// The host folder and the name of a host path ("/a/b" and "c" for "/a/b/c").
std::string hostFolderOf(const std::string& hostPath);
std::string hostNameOf(const std::string& hostPath);

// A new file created (O_CREAT | O_EXCL, following no link) in a host folder
// opened as openFolderOnDrives opens it; -1 with errno set.
int createOnDrives(DiskCache& cache, const DosDrives& drives, const std::string& hostFile, int flags,
                   unsigned mode);
// Removes a file (a link itself, not what it reaches) from a folder opened as
// openFolderOnDrives opens it; -1 with errno set.
int unlinkOnDrives(DiskCache& cache, const DosDrives& drives, const std::string& hostFile);
