// Whole files on host paths. A new file's bytes go into an unnamed temporary
// (O_TMPFILE) in the target's folder; only when every file is whole is each
// given its name (linkat) and, for a replacement, renamed over the old file.
// The kernel removes an unnamed temporary when its descriptor closes, so a
// crash, a kill or a full disk in the middle of writing leaves nothing. File
// systems without O_TMPFILE get named temporaries, removed on every error.
#include "platform/whole_files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_error.h"
#include "platform/dos_folder_tables.h"

namespace {

bool namedTemporariesOnly = false;

// Whether this kernel lets a process link an unnamed file it opened itself
// (linkat with AT_EMPTY_PATH): Linux does since 6.10, and asked a privilege
// that users lack before. Found at the first link.
enum class DirectLinks { unknown, work, refused };
DirectLinks directLinks = DirectLinks::unknown;

const char* const operation = "write";

[[noreturn]] void failErrno(int error, const WholeFile& file) {
    throw DosError{dosMessageForErrno(error), operation, file.dosPath};
}

std::string folderOf(const std::string& host) {
    const std::size_t slash = host.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : host.substr(0, slash);
}

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

// A hidden name in the folder that nothing holds yet is found by trying.
std::string temporaryName(const std::string& folder) {
    static std::minstd_rand random{std::random_device{}()};
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".tvx-";
    for (int i = 0; i < 8; ++i) name += letters[random() % (sizeof letters - 1)];
    return inFolder(folder, name);
}

mode_t defaultMode() {
    static const mode_t mode = [] {
        const mode_t mask = ::umask(022);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// Where the kernel refuses direct links, an unnamed file is linked through
// its /proc descriptor link, which needs /proc.
bool procDescriptors() {
    static const bool there = ::access("/proc/self/fd", X_OK) == 0;
    return there;
}

bool unnamedTemporariesWork() {
    return !namedTemporariesOnly && (directLinks != DirectLinks::refused || procDescriptors());
}

std::string descriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Gives an unnamed file a name; false with errno set when that fails.
bool linkUnnamed(int fd, int toFolder, const char* toName) {
    if (directLinks != DirectLinks::refused) {
        if (::linkat(fd, "", toFolder, toName, AT_EMPTY_PATH) == 0) {
            directLinks = DirectLinks::work;
            return true;
        }
        // A kernel that refuses says ENOENT, as a vanished folder would: the
        // way through /proc then tells the two apart.
        if (errno != ENOENT || directLinks == DirectLinks::work) return false;
        directLinks = DirectLinks::refused;
    }
    if (!procDescriptors()) {
        errno = ENOENT;
        return false;
    }
    return ::linkat(AT_FDCWD, descriptorPath(fd).c_str(), toFolder, toName, AT_SYMLINK_FOLLOW) == 0;
}

void writeAll(int fd, std::string_view bytes, const WholeFile& file) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) failErrno(n < 0 ? errno : ENOSPC, file);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// One file on its way: its temporary, and how far it has come.
struct Staged {
    const WholeFile* file = nullptr;
    std::string folder;
    int fd = -1;
    std::string temporary;  // the temporary's name; "" while it has none
    bool created = false;   // a new file now stands under its own name
};

// Takes back every step of an unfinished write: unnamed temporaries go with
// their descriptors, named ones and new files made so far are removed.
struct Stage {
    std::vector<Staged> items;
    bool finished = false;
    ~Stage() {
        for (Staged& s : items) {
            if (s.fd >= 0) ::close(s.fd);
            if (!s.temporary.empty()) ::unlink(s.temporary.c_str());
            if (s.created && !finished) ::unlink(s.file->host.c_str());
        }
    }
};

void openTemporary(Staged& s) {
    if (unnamedTemporariesWork()) {
        const int held = heldFolder(s.folder);
        s.fd = held >= 0 ? ::openat(held, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666)
                         : ::open(s.folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (s.fd >= 0) return;
        // Refused by a file system (or a kernel) without unnamed files.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) failErrno(errno, *s.file);
    }
    std::string name = inFolder(s.folder, ".tvx-XXXXXX");
    s.fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (s.fd < 0) failErrno(errno, *s.file);
    s.temporary = name;
}

// The new file keeps the owner (where the host allows it) and the
// permissions of the old; a new one gets what the host gives new files.
void setOwnerAndMode(const Staged& s) {
    // An unnamed temporary already has the mode a new file gets.
    if (!s.file->exists && s.temporary.empty()) return;
    struct stat wanted {};
    if (s.file->exists) {
        if (::stat(s.file->host.c_str(), &wanted) != 0) failErrno(errno, *s.file);
    } else {
        wanted.st_mode = defaultMode();
    }
    struct stat now {};
    if (::fstat(s.fd, &now) != 0) failErrno(errno, *s.file);
    if (s.file->exists && (now.st_uid != wanted.st_uid || now.st_gid != wanted.st_gid))
        if (::fchown(s.fd, wanted.st_uid, wanted.st_gid) != 0) { /* only a superuser may give files away */ }
    if ((now.st_mode & 07777) != (wanted.st_mode & 07777))
        if (::fchmod(s.fd, wanted.st_mode & 07777) != 0) failErrno(errno, *s.file);
}

void nameNewFromNamed(Staged& s);

void writeTemporary(Staged& s, Durability durability) {
    openTemporary(s);
    setOwnerAndMode(s);
    writeAll(s.fd, s.file->bytes, *s.file);
    if (durability == Durability::synced && ::fsync(s.fd) != 0) failErrno(errno, *s.file);
}

// Gives an unnamed temporary a name: the file's own when it is new, a hidden
// one beside it when it replaces an old file (a link cannot replace). Where
// unnamed files turn out to have no way to a name, the bytes go into a named
// temporary instead.
void nameTemporary(Staged& s, Durability durability) {
    if (!s.file->exists) {
        const HostAt to = hostAt(s.file->host);
        if (linkUnnamed(s.fd, to.fd, to.name)) {
            s.created = true;
            return;
        }
    } else {
        for (;;) {
            std::string name = temporaryName(s.folder);
            if (linkUnnamed(s.fd, AT_FDCWD, name.c_str())) {
                s.temporary = name;
                return;
            }
            if (errno != EEXIST) break;
        }
    }
    const int error = errno;
    if (unnamedTemporariesWork()) failErrno(error, *s.file);
    ::close(s.fd);
    s.fd = -1;
    writeTemporary(s, durability);
    if (!s.file->exists) nameNewFromNamed(s);
}

// A named temporary of a new file takes the file's name, unless something
// (a hidden entry, a dangling link) took the name meanwhile.
void nameNewFromNamed(Staged& s) {
    struct stat st {};
    if (::lstat(s.file->host.c_str(), &st) == 0) failErrno(EEXIST, *s.file);
    if (::rename(s.temporary.c_str(), s.file->host.c_str()) != 0) failErrno(errno, *s.file);
    s.temporary.clear();
    s.created = true;
}

}  // namespace

void useTemporaries(Temporaries way) {
    namedTemporariesOnly = way == Temporaries::named;
    directLinks = way == Temporaries::linkedThroughProc ? DirectLinks::refused : DirectLinks::unknown;
}

bool hostFileHolds(const std::string& host, std::string_view bytes) {
    struct stat st {};
    const HostAt place = hostAt(host);
    if (::fstatat(place.fd, place.name, &st, 0) != 0 || !S_ISREG(st.st_mode)) return false;
    if (static_cast<std::uint64_t>(st.st_size) != bytes.size()) return false;
    const int fd = ::openat(place.fd, place.name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool same = descriptorHolds(fd, bytes);
    ::close(fd);
    return same;
}

bool descriptorHolds(int fd, std::string_view bytes) {
    char buffer[65536];
    std::size_t at = 0;
    // The sizes match, so the file is read only as far as the bytes go.
    while (at < bytes.size()) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, bytes.size() - at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        const auto got = static_cast<std::size_t>(n);
        if (bytes.compare(at, got, std::string_view(buffer, got)) != 0) return false;
        at += got;
    }
    return true;
}

void writeWholeFiles(const std::vector<WholeFile>& files, Durability durability) {
    Stage stage;
    for (const WholeFile& file : files) {
        if (file.exists && !file.differs && hostFileHolds(file.host, file.bytes)) continue;
        Staged s;
        s.file = &file;
        s.folder = folderOf(file.host);
        stage.items.push_back(s);
    }
    // Every file whole (and on the disk, when synced) before any is named.
    for (Staged& s : stage.items) writeTemporary(s, durability);
    // Names next: the step that can still fail for want of room in a folder.
    for (Staged& s : stage.items) {
        if (s.temporary.empty()) nameTemporary(s, durability);
        else if (!s.file->exists) nameNewFromNamed(s);
    }
    // Then the renames, which replace each old file in one step.
    for (Staged& s : stage.items) {
        if (s.temporary.empty()) continue;
        const HostAt from = hostAt(s.temporary);
        const HostAt to = hostAt(s.file->host);
        if (::renameat(from.fd, from.name, to.fd, to.name) != 0) failErrno(errno, *s.file);
        s.temporary.clear();
    }
    stage.finished = true;
}
