/*
 * Each wrapper adds to its counter before it makes the host call, so failed calls count too and
 * errno stays as the call left it. The link and rename wrappers do not ask the watch themselves: a
 * caller asks namingRefusedByWatch first and skips the call when refused.
 */
#include "platform/dosfs/host_primitives.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

HostCallCounts counts;

int (*namingHook)(int call) = nullptr;
int namingCalls = 0;

}  // namespace

int hostOpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    ++counts.opens;
    return ::openat(dirFd, name, flags, mode);
}

long hostOpenBeneath(int rootFd, const char* path, const void* how, std::size_t howSize) {
    ++counts.opens;
    return ::syscall(SYS_openat2, rootFd, path, how, howSize);
}

long hostList(int folderFd, void* buffer, std::size_t size) {
    ++counts.lists;
    return ::getdents64(folderFd, buffer, size);
}

int hostStatAt(int dirFd, const char* name, struct stat& st, int flags) {
    ++counts.stats;
    return ::fstatat(dirFd, name, &st, flags);
}

int hostStat(int fd, struct stat& st) {
    ++counts.stats;
    return ::fstat(fd, &st);
}

int hostLinkAt(int fromDir, const char* from, int toDir, const char* to, int flags) {
    ++counts.namings;
    return ::linkat(fromDir, from, toDir, to, flags);
}

int hostRenameAt(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    ++counts.namings;
    // Without flags the plain renameat is enough, so an ordinary replacing rename does not depend
    // on the host supporting renameat2.
    return flags == 0 ? ::renameat(fromDir, from, toDir, to) : ::renameat2(fromDir, from, toDir, to, flags);
}

int hostUnlinkAt(int dirFd, const char* name, int flags) {
    ++counts.deletes;
    return ::unlinkat(dirFd, name, flags);
}

HostCallCounts hostCallCounts() { return counts; }

void watchNamingCalls(int (*hook)(int call)) { namingHook = hook; }

void beginNamingSet() { namingCalls = 0; }

bool namingRefusedByWatch() {
    if (!namingHook) return false;
    // The number moves on even when the hook refuses: after beginNamingSet the hook gets 0, then
    // 1. Without a hook it stands still.
    const int error = namingHook(namingCalls++);
    if (error == 0) return false;
    errno = error;
    return true;
}
