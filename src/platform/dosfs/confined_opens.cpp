#include "platform/dosfs/confined_opens.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "platform/dosfs/disk_cache.h"
#include "platform/dosfs/host_primitives.h"

namespace {

bool openat2Missing = false;

// The part of a host path below a root ("" for the root itself), or false
// when the root does not hold it.
bool below(const std::string& root, const std::string& path, std::string& rest) {
    std::string prefix = root.empty() || root.back() == '/' ? root : root + "/";
    if (path == root || path + "/" == prefix) {
        rest.clear();
        return true;
    }
    if (path.compare(0, prefix.size(), prefix) != 0) return false;
    rest = path.substr(prefix.size());
    return true;
}

// Walks rest from the root's descriptor without leaving it: ELOOP or EXDEV
// when a link (or "..") on the way would.
int openBeneath(int rootFd, const std::string& rest, int flags) {
    const char* path = rest.empty() ? "." : rest.c_str();
    if (!openat2Missing) {
        open_how how{};
        how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        for (;;) {
            const long fd = hostOpenBeneath(rootFd, path, &how, sizeof how);
            if (fd >= 0) return static_cast<int>(fd);
            if (errno == EAGAIN || errno == EINTR) continue;
            if (errno != ENOSYS && errno != EPERM) return -1;  // EPERM: a filter that refuses the call
            openat2Missing = true;
            break;
        }
    }
    // One component at a time, following no link and taking no "..".
    int at = ::dup(rootFd);
    if (at < 0) return -1;
    std::size_t i = 0;
    for (;;) {
        while (i < rest.size() && rest[i] == '/') ++i;
        std::size_t j = rest.find('/', i);
        if (j == std::string::npos) j = rest.size();
        std::string part = rest.substr(i, j - i);
        std::size_t k = j;
        while (k < rest.size() && rest[k] == '/') ++k;
        const bool last = k >= rest.size();
        if (part == "..") {
            ::close(at);
            errno = EXDEV;
            return -1;
        }
        if (part.empty() || part == ".") part = ".";
        const int next = hostOpenAt(at, part.c_str(), (last ? flags : O_PATH | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC);
        // A link opened without being followed is no folder (ENOTDIR): told
        // as a link, so that the caller looks at where it leads.
        const int error = next < 0 && errno == ENOTDIR ? ELOOP : errno;
        ::close(at);
        if (next < 0) {
            errno = error;
            return -1;
        }
        if (last) return next;
        at = next;
        i = j;
    }
}

int openOnDrives(DiskCache& cache, const DosDrives& drives, const std::string& hostPath, int flags) {
    // First from the drive whose root holds the path as it is spelled.
    std::size_t best = drives.roots.size();
    std::string rest;
    for (std::size_t d = 0; d < drives.roots.size(); ++d) {
        std::string r;
        if (drives.roots[d].empty() || !below(drives.roots[d], hostPath, r)) continue;
        if (best == drives.roots.size() || drives.roots[d].size() > drives.roots[best].size()) {
            best = d;
            rest = r;
        }
    }
    if (best < drives.roots.size()) {
        const int root = cache.driveRoot(drives.roots[best]);
        if (root < 0) return -1;
        const int fd = openBeneath(root, rest, flags);
        if (fd >= 0) return fd;
        if (errno != ELOOP && errno != EXDEV) return -1;
    }
    // A link on the way: where it leads now, walked from the root of the
    // drive that holds that place (a link that changes meanwhile is refused
    // by that walk, which follows none).
    char real[PATH_MAX];
    if (!realpath(hostPath.c_str(), real)) return -1;
    const std::string reached = real;
    for (const std::string& root : drives.roots) {
        std::string r;
        if (root.empty() || !below(root, reached, r)) continue;
        const int from = cache.driveRoot(root);
        if (from < 0) return -1;
        const int fd = openBeneath(from, r, flags);
        if (fd < 0 && errno == ELOOP) errno = EXDEV;
        return fd;
    }
    errno = EXDEV;
    return -1;
}

int withRoomForDescriptors(DiskCache& cache, const DosDrives& drives, const std::string& hostPath, int flags) {
    int fd = openOnDrives(cache, drives, hostPath, flags);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
        cache.letGoOfHeldFolders();
        cache.letGoOfDriveRoots();
        fd = openOnDrives(cache, drives, hostPath, flags);
    }
    return fd;
}

}  // namespace

int openFolderOnDrives(DiskCache& cache, const DosDrives& drives, const std::string& hostFolder) {
    return withRoomForDescriptors(cache, drives, hostFolder, O_RDONLY | O_DIRECTORY);
}

int openFileOnDrives(DiskCache& cache, const DosDrives& drives, const std::string& hostFile, int flags) {
    return withRoomForDescriptors(cache, drives, hostFile, flags);
}

std::string hostFolderOf(const std::string& hostPath) {
    const std::size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string hostNameOf(const std::string& hostPath) { return hostPath.substr(hostPath.rfind('/') + 1); }

int createOnDrives(DiskCache& cache, const DosDrives& drives, const std::string& hostFile, int flags,
                   unsigned mode) {
    const int folder = openFolderOnDrives(cache, drives, hostFolderOf(hostFile));
    if (folder < 0) return -1;
    const int fd = hostOpenAt(folder, hostNameOf(hostFile).c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              static_cast<mode_t>(mode));
    const int error = errno;
    ::close(folder);
    errno = error;
    return fd;
}

int unlinkOnDrives(DiskCache& cache, const DosDrives& drives, const std::string& hostFile) {
    const int folder = openFolderOnDrives(cache, drives, hostFolderOf(hostFile));
    if (folder < 0) return -1;
    const int done = hostUnlinkAt(folder, hostNameOf(hostFile).c_str());
    const int error = errno;
    ::close(folder);
    errno = error;
    return done;
}
