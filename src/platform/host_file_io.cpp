/*
 * Opens, reads, checks and writes host files on behalf of DOS paths, passing failures to failDos
 * or failDosErrno with the operation and the path; the lines after such a call count on it not
 * returning. writableTarget checks a target before it is written, and createEmpty, emptyFile and
 * writeNewFile work from a Resolved like the one it returns. wholeFileFor instead prepares a
 * record for writeWholeFiles. For reading, openExisting hands out a descriptor that the caller
 * must close, and readWhole leaves it open.
 */
#include "platform/host_file_io.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_error.h"
#include "platform/dos_folder_tables.h"

void writeAll(int fd, std::string_view bytes, const char* operation, std::string_view path) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing sets no errno, so it is reported as a full disk; trying again
        // could loop for ever.
        if (n <= 0) failDosErrno(n < 0 ? errno : ENOSPC, operation, path, false);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The offset moves with the bytes taken: if 300 of 1000 bytes go in at 512, the other 700 follow
// at 812. The descriptor's own offset is not moved.
void writeAllAt(int fd, std::string_view bytes, std::uint64_t offset, const char* operation, std::string_view path) {
    while (!bytes.empty()) {
        ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) failDosErrno(n < 0 ? errno : ENOSPC, operation, path, false);
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
}

Fd::~Fd() {
    if (fd >= 0) ::close(fd);
}

void requireWritable(const std::string& host, const char* operation, std::string_view path) {
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) failDosErrno(errno, operation, path, false);
    // Root passes access() for writing whatever the mode says, so the owner's write bit is tested
    // separately and a read-only file is refused for root too.
    if (!(st.st_mode & S_IWUSR)) failDos(dosmsg::permissionDenied, operation, path);
    if (::access(host.c_str(), W_OK) != 0) failDosErrno(errno, operation, path, false);
}

Resolved writableTarget(const DosDrives& drives, std::string_view path, const char* operation) {
    Resolved r = resolveDosPath(drives, path, operation);
    if (r.exists && r.isDirectory) failDos(dosmsg::accessError, operation, path);
    requireOnDrives(drives, r, operation, path);
    noteOwnChange(r.parentHost());
    if (!r.exists) expectOwnChange(r.parentHost(), r.hostNames.back(), OwnEdit::add);
    if (r.exists) requireWritable(r.host(), operation, path);
    else requireWritable(r.parentHost(), operation, path);
    return r;
}

void createEmpty(const Resolved& r, const char* operation, std::string_view path) {
    // O_EXCL makes the open fail if something has taken the name since it was resolved, instead of
    // opening that file.
    Fd out{::open(r.host().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)};
    if (out.fd < 0) failDosErrno(errno, operation, path, false);
}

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

int openExisting(const DosDrives& drives, std::string_view path, const char* operation) {
    Resolved r = resolveDosPath(drives, path, operation);
    if (!r.exists) failDos(dosmsg::fileNotFound, operation, path);
    if (r.isDirectory) failDos(dosmsg::accessError, operation, path);
    int fd = ::open(r.host().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) failDosErrno(errno, operation, path, true);
    return fd;
}

std::string folderOf(const std::string& hostFile) {
    std::size_t slash = hostFile.rfind('/');
    // For "/FILE" the slash is at 0, and cutting there would give an empty path instead of the
    // root.
    return slash == 0 ? "/" : hostFile.substr(0, slash);
}

// An empty result means the file already holds these bytes and needs no write.
std::optional<WholeFile> wholeFileFor(const DosDrives& drives, std::string_view path, std::string_view bytes,
                                      const char* operation) {
    Resolved r = writableTarget(drives, path, operation);
    WholeFile file{r.host(), std::string(path), r.exists, {}};
    if (r.exists) {
        if (hostFileHolds(file.host, bytes)) return std::nullopt;
        // Through a link, the file it reaches is replaced, in its own folder.
        struct stat st {};
        // lstat sees the link itself, where stat would report the file behind it.
        if (::lstat(file.host.c_str(), &st) != 0) failDosErrno(errno, operation, path, false);
        if (S_ISLNK(st.st_mode)) {
            char real[PATH_MAX];
            if (!realpath(file.host.c_str(), real)) failDosErrno(errno, operation, path, false);
            file.host = real;
        }
        // For an existing file writableTarget tested only the file, but replacing it also needs a
        // temporary and a rename in its folder, which behind a link may be a different one.
        requireWritable(folderOf(file.host), operation, path);
        expectOwnChange(folderOf(file.host), file.host.substr(file.host.rfind('/') + 1), OwnEdit::replace);
    }
    file.bytes = bytes;
    return file;
}

void emptyFile(const Resolved& r, const char* operation, std::string_view path) {
    if (!r.exists) {
        createEmpty(r, operation, path);
        return;
    }
    struct stat st {};
    if (::stat(r.host().c_str(), &st) != 0) failDosErrno(errno, operation, path, false);
    if (st.st_size == 0) return;
    // Without O_CREAT, a file that has vanished since the check is an error; truncating in place
    // keeps the permissions of one that is there.
    Fd out{::open(r.host().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)};
    if (out.fd < 0) failDosErrno(errno, operation, path, false);
}

// Durability::cached does not wait for the bytes to reach the disk, so this suits files that can
// be made again.
void writeNewFile(const Resolved& r, std::string_view path, std::string bytes) {
    writeWholeFiles({WholeFile{r.host(), std::string(path), false, std::move(bytes)}}, Durability::cached);
}
