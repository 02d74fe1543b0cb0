#pragma once
// The host calls the DOS disk is made of, in one place: open, list, stat,
// create, replace (the calls that give a file its name: link and rename) and
// delete. Each is the host's own call with its errno, counted, so that what
// the disk costs the host can be seen (and tested) as calls; the calls that
// give a file its name also pass through a watch that tests set, to change
// the tree or refuse the call at that very moment (namingRefusedByWatch,
// asked once for each name a file is to get, however many host calls that
// takes).
#include <cstdint>
#include <sys/types.h>

struct stat;

// Open and create: openat (and openat2 with RESOLVE_BENEATH for confined
// opens, as SYS_openat2 takes it); -1 with errno set.
int hostOpenAt(int dirFd, const char* name, int flags, mode_t mode = 0);
long hostOpenBeneath(int rootFd, const char* path, const void* how, std::size_t howSize);
// List: one getdents64 into the buffer; the bytes given, 0 at the end.
long hostList(int folderFd, void* buffer, std::size_t size);
// Stat: fstatat (AT_FDCWD and a whole path, or a folder and a name) and fstat.
int hostStatAt(int dirFd, const char* name, struct stat& st, int flags);
int hostStat(int fd, struct stat& st);
// Replace: the calls that give a file a name.
int hostLinkAt(int fromDir, const char* from, int toDir, const char* to, int flags);
int hostRenameAt(int fromDir, const char* from, int toDir, const char* to, unsigned flags = 0);
// Delete: unlinkat.
int hostUnlinkAt(int dirFd, const char* name, int flags = 0);

// How many of each the process has made.
struct HostCallCounts {
    std::uint64_t opens = 0;
    std::uint64_t lists = 0;  // getdents64 calls, the last one of a listing (0 bytes) too
    std::uint64_t stats = 0;
    std::uint64_t namings = 0;
    std::uint64_t deletes = 0;
};
HostCallCounts hostCallCounts();

// A function called before each naming call of a set of whole files once
// every temporary of the set is whole, with the number of that call in the
// set (from 0); what it returns, when not 0, is taken as the call's errno.
// Another process's change at that moment, a refusal or a kill there: for
// tests of each. Null for none.
void watchNamingCalls(int (*hook)(int call));
// Starts the numbering of the naming calls of a new set.
void beginNamingSet();
// Asks the watch about the naming call about to be made: true, with errno
// set, when it refuses it.
bool namingRefusedByWatch();
