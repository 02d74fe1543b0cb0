/*
 * Reads, writes and checks host files for DOS operations, turning host failures into DosError. A
 * DOS path is resolved first, then checked for what it reaches and for write access, and only then
 * opened or handed over for replacement. Those checks also tell the disk's cache which folder is
 * about to change, before anything in it does. Whole-file writes are first compared with what the
 * file holds, so equal bytes cause no write. Functions that return a descriptor leave closing it
 * to the caller.
 */
#include "platform/dosfs/host_file_io.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dosfs/confined_opens.h"
#include "platform/dosfs/dos_error.h"
#include "platform/dosfs/disk_cache.h"
#include "platform/dosfs/host_primitives.h"

// A write may take only part of the bytes, so what was taken is dropped from the front and the
// rest tried again: of 10 bytes with 4 taken, 6 remain. Empty input makes no host call.
void writeAll(int fd, std::string_view bytes, const char* operation, std::string_view path) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 sets no errno, so it is told as a full disk; going round again could loop
        // forever.
        if (n <= 0) failDosErrno(n < 0 ? errno : ENOSPC, operation, path, false);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The offset moves along with the bytes: 10 bytes at 100 with 4 taken go on with 6 at 104. The
// descriptor's own file position is neither used nor moved.
void writeAllAt(int fd, std::string_view bytes, std::uint64_t offset, const char* operation, std::string_view path) {
    while (!bytes.empty()) {
        ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) failDosErrno(n < 0 ? errno : ENOSPC, operation, path, false);
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
}

// Gives fewer bytes than asked for when the file ends first: 100 bytes at offset 50 of an 80-byte
// file give 30, and an offset past the end gives an empty string.
std::string readAllAt(int fd, std::uint64_t offset, std::size_t length, std::string_view path) {
    std::string out(length, '\0');
    std::size_t got = 0;
    while (got < length) {
        ssize_t n = ::pread(fd, out.data() + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failDosErrno(errno, "read", path, false);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // Cuts off the zero fill that no read reached.
    out.resize(got);
    return out;
}

// A negative fd means nothing is owned, which is how a function gives its descriptor away: it sets
// fd to -1 before returning.
Fd::~Fd() {
    if (fd >= 0) ::close(fd);
}

void requireWritable(DiskCache& cache, const std::string& host, const char* operation, std::string_view path) {
    struct stat st {};
    const HostAt at = cache.hostAt(host);
    if (hostStatAt(at.fd, at.name, st, 0) != 0) failDosErrno(errno, operation, path, false);
    if (S_ISDIR(st.st_mode)) {
        requireWritableFolder(cache, host, operation, path);
        return;
    }
    // The owner's bit is tested apart from the host's access check, which a superuser passes even
    // on a read-only file.
    if (!(st.st_mode & S_IWUSR)) failDos(dosmsg::permissionDenied, operation, path);
    if (::faccessat(at.fd, at.name, W_OK, 0) != 0) failDosErrno(errno, operation, path, false);
}

void requireWritableFolder(DiskCache& cache, const std::string& hostFolder, const char* operation,
                           std::string_view path) {
    const FolderLook look = cache.lookAtFolder(hostFolder);
    if (look.error) failDosErrno(look.error, operation, path, false);
    if (!(look.mode & S_IWUSR)) failDos(dosmsg::permissionDenied, operation, path);
    if (const int error = cache.folderWriteAccess(hostFolder)) failDosErrno(error, operation, path, false);
}

Resolved writableTarget(DiskCache& cache, const DosDrives& drives, std::string_view path, const char* operation) {
    Resolved r = resolveDosPath(cache, drives, path, operation);
    requireWritableTarget(drives, r, path, operation);
    return r;
}

// A new file needs write access to its folder, an existing one only to itself. The drives are
// checked before the cache is told of a change, so a path leading off them leaves it untouched.
void requireWritableTarget(const DosDrives& drives, const Resolved& r, std::string_view path, const char* operation) {
    if (r.exists && r.isDirectory) failDos(dosmsg::accessError, operation, path);
    requireOnDrives(drives, r, operation, path);
    DiskCache& cache = *r.cache;
    cache.noteOwnChange(r.parentHost());
    if (!r.exists) cache.expectOwnChange(r.parentHost(), std::string(r.lastHostName()), OwnEdit::add);
    if (r.exists) requireWritable(cache, r.host(), operation, path);
    else requireWritableFolder(cache, r.parentHost(), operation, path);
}

// Call it straight after the open, while errno still holds the open's error. It does not close fd
// when it throws, so the caller must hold it in an Fd. On success st describes the open file.
void requireOpenedForWriting(DiskCache& cache, const std::string& host, int fd, struct stat& st, const char* operation,
                             std::string_view path) {
    if (fd < 0) {
        // Saved first, since the calls below may overwrite errno.
        const int openError = errno;
        const HostAt at = cache.hostAt(host);
        if (hostStatAt(at.fd, at.name, st, 0) == 0 && !(st.st_mode & S_IWUSR))
            failDos(dosmsg::permissionDenied, operation, path);
        failDosErrno(openError, operation, path, false);
    }
    if (hostStat(fd, st) != 0) failDosErrno(errno, operation, path, false);
    if (!(st.st_mode & S_IWUSR)) failDos(dosmsg::permissionDenied, operation, path);
}

int openWritableInPlace(const Resolved& r, int flags, struct stat& st, const char* operation, std::string_view path) {
    if (r.isDirectory) failDos(dosmsg::accessError, operation, path);
    requireOnDrives(*r.drives, r, operation, path);
    DiskCache& cache = *r.cache;
    cache.noteOwnChange(r.parentHost());
    const std::string host = r.host();
    // Held in an Fd so that a failed check closes it; it is released only once the checks have
    // passed.
    Fd file{openFileOnDrives(cache, *r.drives, host, flags)};
    requireOpenedForWriting(cache, host, file.fd, st, operation, path);
    const int fd = file.fd;
    file.fd = -1;
    return fd;
}

int createEmpty(const Resolved& r, const char* operation, std::string_view path) {
    const int fd = createOnDrives(*r.cache, *r.drives, r.host(), O_WRONLY, 0666);
    if (fd < 0) failDosErrno(errno, operation, path, false);
    return fd;
}

// Reads from the current file position to the end, without needing the size beforehand; only a
// read of 0 bytes ends it, as a short read may have more behind it.
std::string readWhole(int fd, const char* operation, std::string_view path) {
    std::string out;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failDosErrno(errno, operation, path, false);
        if (n == 0) return out;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

int openExisting(DiskCache& cache, const DosDrives& drives, std::string_view path, const char* operation) {
    Resolved r = resolveDosPath(cache, drives, path, operation);
    // Resolving fails for a missing folder on the way, but gives a missing last component back as
    // not existing, so that case is told here.
    if (!r.exists) failDos(dosmsg::fileNotFound, operation, path);
    if (r.isDirectory) failDos(dosmsg::accessError, operation, path);
    return openResolved(cache, r, operation, path);
}

int openResolved(DiskCache& cache, const Resolved& r, const char* operation, std::string_view path) {
    const std::string host = r.host();
    const HostAt at = cache.hostAt(host);
    int fd = hostOpenAt(at.fd, at.name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) failDosErrno(errno, operation, path, true);
    return fd;
}

// "/a/b" gives "/a" and "/a" gives "/". The path must hold a slash: without one it comes back
// whole.
std::string folderOf(const std::string& hostFile) {
    std::size_t slash = hostFile.rfind('/');
    return slash == 0 ? "/" : hostFile.substr(0, slash);
}

namespace {

// Whether a file the program may write holds exactly these bytes: opened for
// writing, so that the host's refusal is the check DOS makes (after the
// owner's write bit, which a superuser is refused by too).
bool writableFileHolds(DiskCache& cache, const std::string& host, std::string_view bytes, const char* operation,
                       std::string_view path) {
    const HostAt at = cache.hostAt(host);
    Fd file{hostOpenAt(at.fd, at.name, O_RDWR | O_CLOEXEC)};
    struct stat st {};
    requireOpenedForWriting(cache, host, file.fd, st, operation, path);
    // Sizes are compared first, so a file of another length is never read.
    return static_cast<std::uint64_t>(st.st_size) == bytes.size() && descriptorHolds(file.fd, bytes);
}

}  // namespace

// Writes nothing itself: it gives the replacement to be made, or nothing when the file already
// holds the bytes. Write access is required even then.
std::optional<WholeFile> wholeFileFor(DiskCache& cache, const DosDrives& drives, std::string_view path,
                                      std::string_view bytes, const char* operation,
                                      const std::optional<std::string>& heldNow, std::string* absoluteDos) {
    Resolved r = resolveDosPath(cache, drives, path, operation);
    // Left untouched when the current directory's components were taken by their host names, as
    // the text would then not be the DOS path.
    if (absoluteDos && r.dosNamesWhole) *absoluteDos = r.dos();
    if (r.exists && !r.isDirectory && !r.viaLink) {
        // The common case, a plain file in place: its checks and the look at
        // its bytes through one open (none when the writer read them).
        const std::string host = r.host();
        cache.noteOwnChange(r.parentHost());
        if (heldNow) {
            requireWritable(cache, host, operation, path);
            if (*heldNow == bytes) return std::nullopt;
        } else if (writableFileHolds(cache, host, bytes, operation, path)) {
            return std::nullopt;
        }
        // Asked only once the bytes are known to differ, so an unchanged file in a read-only
        // folder still succeeds.
        requireWritableFolder(cache, r.parentHost(), operation, path);
        std::vector<std::string> strays = cache.keptHostNames(r.parentHost(), isStrayTemporaryName);
        cache.expectOwnChange(r.parentHost(), std::string(r.lastHostName()), OwnEdit::replace);
        return WholeFile{host, std::string(path), true, true, std::string(bytes), &drives, &cache, std::move(strays)};
    }
    // Reached by new files, paths through a link, and folders, which the next check refuses.
    std::vector<std::string> strays = cache.keptHostNames(r.parentHost(), isStrayTemporaryName);
    requireWritableTarget(drives, r, path, operation);
    WholeFile file{r.host(), std::string(path), r.exists, false, {}, &drives, &cache, std::move(strays)};
    if (r.exists) {
        if (hostFileHolds(cache, file.host, bytes)) return std::nullopt;
        file.differs = true;
        // Through a link, the file it reaches is replaced, in its own folder.
        if (r.viaLink) {
            struct stat st {};
            // A link may be just a folder on the way, so the last component is looked at without
            // following it. Only when it is itself a link does its target's path take its place,
            // which keeps the link.
            if (hostStatAt(AT_FDCWD, file.host.c_str(), st, AT_SYMLINK_NOFOLLOW) != 0) failDosErrno(errno, operation, path, false);
            if (S_ISLNK(st.st_mode)) {
                char real[PATH_MAX];
                if (!realpath(file.host.c_str(), real)) failDosErrno(errno, operation, path, false);
                file.host = real;
            }
        }
        // The target's folder may be another than the one resolved, so the access check and the
        // notes to the cache are made for it.
        requireWritableFolder(cache, folderOf(file.host), operation, path);
        cache.noteOwnChange(folderOf(file.host));
        cache.expectOwnChange(folderOf(file.host), file.host.substr(file.host.rfind('/') + 1), OwnEdit::replace);
    }
    file.bytes = bytes;
    return file;
}

int emptyFile(const Resolved& r, const char* operation, std::string_view path) {
    if (!r.exists) return createEmpty(r, operation, path);
    const int fd = openFileOnDrives(*r.cache, *r.drives, r.host(), O_WRONLY);
    if (fd < 0) failDosErrno(errno, operation, path, false);
    // Closes the descriptor if a step below throws; released at the end for the caller.
    Fd out{fd};
    struct stat st {};
    if (hostStat(fd, st) != 0) failDosErrno(errno, operation, path, false);
    // An empty file is left as it is, its time too.
    if (st.st_size != 0 && ::ftruncate(fd, 0) != 0) failDosErrno(errno, operation, path, false);
    out.fd = -1;
    return fd;
}

// The file is handed over as not existing whatever r.exists says, so this is for paths resolved as
// new.
void writeNewFile(const Resolved& r, std::string_view path, std::string bytes) {
    writeWholeFiles({WholeFile{r.host(), std::string(path), false, false, std::move(bytes), r.drives, r.cache,
                               r.cache->keptHostNames(r.parentHost(), isStrayTemporaryName)}},
                    Durability::cached);
}
