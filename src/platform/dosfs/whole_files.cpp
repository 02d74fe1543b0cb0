// Whole files on host paths. A new file's bytes go into an unnamed temporary
// (O_TMPFILE) in the target's folder; only when every file is whole is each
// given its name (linkat) and, for a replacement, renamed over the old file.
// The kernel removes an unnamed temporary when its descriptor closes, so a
// crash, a kill or a full disk in the middle of writing leaves nothing. File
// systems without O_TMPFILE get named temporaries, removed on every error.
#include "platform/dosfs/whole_files.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dosfs/dos_error.h"
#include "platform/dosfs/confined_opens.h"
#include "platform/dosfs/disk_cache.h"
#include "platform/dosfs/host_primitives.h"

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

// A hidden name of the form stray temporaries are known by.
std::string temporaryName() {
    static std::minstd_rand random{std::random_device{}()};
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".tvx-";
    for (int i = 0; i < 8; ++i) name += letters[random() % (sizeof letters - 1)];
    return name;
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
        if (hostLinkAt(fd, "", toFolder, toName, AT_EMPTY_PATH) == 0) {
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
    return hostLinkAt(AT_FDCWD, descriptorPath(fd).c_str(), toFolder, toName, AT_SYMLINK_FOLLOW) == 0;
}

void writeAll(int fd, std::string_view bytes, const WholeFile& file) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) failErrno(n < 0 ? errno : ENOSPC, file);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// One file on its way: its temporary, and how far it has come. Every host
// call on it is made in its folder's descriptor, opened confined to the
// drives when the write begins, with the file's bare name.
struct Staged {
    const WholeFile* file = nullptr;
    std::string folder;
    std::string name;       // the file's own name in its folder
    int folderFd = -1;      // borrowed from the stage's folders
    int fd = -1;
    std::string temporary;  // the temporary's name in the folder; "" while it has none
    bool created = false;   // a new file now stands under its own name
    std::string setAside;   // the old file's hidden name while it is out of the way
};

// A folder written in: opened once, locked against a second program writing
// there at the same time (flock on the folder itself), so that two menus made
// at once in one folder cannot interleave their renames.
struct LockedFolder {
    std::string host;
    int fd = -1;
    DiskCache* cache = nullptr;
};

// Takes back every step of an unfinished write: unnamed temporaries go with
// their descriptors, named ones and new files made so far are removed, and
// an old file set aside is put back while nothing after it was replaced.
struct Stage {
    std::vector<Staged> items;
    std::vector<LockedFolder> folders;
    bool finished = false;
    bool replacedAny = false;
    ~Stage() {
        for (Staged& s : items) {
            if (s.fd >= 0) ::close(s.fd);
            if (!s.temporary.empty()) hostUnlinkAt(s.folderFd, s.temporary.c_str(), 0);
            if (s.created && !finished) hostUnlinkAt(s.folderFd, s.name.c_str(), 0);
            if (!s.setAside.empty()) {
                if (replacedAny || hostRenameAt(s.folderFd, s.setAside.c_str(), s.folderFd, s.name.c_str()) != 0)
                    hostUnlinkAt(s.folderFd, s.setAside.c_str(), 0);
            }
        }
        for (LockedFolder& f : folders) {
            if (!finished && f.cache) f.cache->forgetFolderTable(f.host);
            ::close(f.fd);  // the lock goes with it
        }
    }
};

void removeStrays(const LockedFolder& f, const std::vector<std::string>& strays) {
    bool removed = false;
    for (const std::string& name : strays) removed = hostUnlinkAt(f.fd, name.c_str(), 0) == 0 || removed;
    if (removed && f.cache) f.cache->forgetFolderTable(f.host);
}

int lockedFolder(Stage& stage, const WholeFile& file, const std::string& folder) {
    for (const LockedFolder& f : stage.folders)
        if (f.host == folder) return f.fd;
    const int fd = openFolderOnDrives(*file.cache, *file.drives, folder);
    if (fd < 0) failErrno(errno, file);
    stage.folders.push_back(LockedFolder{folder, fd, file.cache});
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) break;  // a file system without locks is written unlocked
    removeStrays(stage.folders.back(), file.strays);
    return fd;
}

// A hidden name in the folder that nothing holds yet is found by trying.
template <typename Try>
std::string underHiddenName(Try attempt) {
    for (;;) {
        std::string name = temporaryName();
        if (attempt(name.c_str())) return name;
        if (errno != EEXIST) return "";
    }
}

void openTemporary(Staged& s) {
    if (unnamedTemporariesWork()) {
        s.fd = hostOpenAt(s.folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (s.fd < 0 && (errno == EMFILE || errno == ENFILE)) {
            s.file->cache->letGoOfHeldFolders();
            s.fd = hostOpenAt(s.folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        }
        if (s.fd >= 0) return;
        // Refused by a file system (or a kernel) without unnamed files.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) failErrno(errno, *s.file);
    }
    s.temporary = underHiddenName([&s](const char* name) {
        s.fd = hostOpenAt(s.folderFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        return s.fd >= 0;
    });
    if (s.fd < 0) failErrno(errno, *s.file);
}

// The new file keeps the owner (where the host allows it) and the
// permissions of the old; a new one gets what the host gives new files.
void setOwnerAndMode(const Staged& s) {
    // An unnamed temporary already has the mode a new file gets.
    if (!s.file->exists && s.temporary.empty()) return;
    struct stat wanted {};
    if (s.file->exists) {
        if (hostStatAt(s.folderFd, s.name.c_str(), wanted, 0) != 0) failErrno(errno, *s.file);
    } else {
        wanted.st_mode = defaultMode();
    }
    struct stat now {};
    if (hostStat(s.fd, now) != 0) failErrno(errno, *s.file);
    if (s.file->exists && (now.st_uid != wanted.st_uid || now.st_gid != wanted.st_gid))
        if (::fchown(s.fd, wanted.st_uid, wanted.st_gid) != 0) { /* only a superuser may give files away */ }
    if ((now.st_mode & 07777) != (wanted.st_mode & 07777))
        if (::fchmod(s.fd, wanted.st_mode & 07777) != 0) failErrno(errno, *s.file);
}

void writeTemporary(Staged& s, Durability durability) {
    openTemporary(s);
    setOwnerAndMode(s);
    writeAll(s.fd, s.file->bytes, *s.file);
    if (durability == Durability::synced && ::fsync(s.fd) != 0) failErrno(errno, *s.file);
}

// Renames within a folder unless the new name is taken (EEXIST then); on a
// file system without RENAME_NOREPLACE, a look and a plain rename.
bool renameWithoutReplacing(int folderFd, const char* from, const char* to) {
    if (hostRenameAt(folderFd, from, folderFd, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat st {};
    if (hostStatAt(folderFd, to, st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return hostRenameAt(folderFd, from, folderFd, to) == 0;
}

// A named temporary of a new file takes the file's name, unless something
// (a hidden entry, a dangling link) took the name meanwhile.
void nameNewFromNamed(Staged& s) {
    if (namingRefusedByWatch() || !renameWithoutReplacing(s.folderFd, s.temporary.c_str(), s.name.c_str()))
        failErrno(errno, *s.file);
    s.temporary.clear();
    s.created = true;
}

// Gives a temporary a name: the file's own when it is new, a hidden one
// beside it when it replaces an old file (a link cannot replace). Where
// unnamed files turn out to have no way to a name, the bytes go into a named
// temporary instead.
void nameTemporary(Staged& s, Durability durability) {
    if (!s.temporary.empty()) {
        if (!s.file->exists) nameNewFromNamed(s);
        return;
    }
    if (!s.file->exists) {
        if (!namingRefusedByWatch() && linkUnnamed(s.fd, s.folderFd, s.name.c_str())) {
            s.created = true;
            return;
        }
    } else {
        if (!namingRefusedByWatch())
            s.temporary = underHiddenName([&s](const char* name) { return linkUnnamed(s.fd, s.folderFd, name); });
        if (!s.temporary.empty()) return;
    }
    const int error = errno;
    if (unnamedTemporariesWork()) failErrno(error, *s.file);
    ::close(s.fd);
    s.fd = -1;
    writeTemporary(s, durability);
    if (!s.file->exists) nameNewFromNamed(s);
}

// Puts a replacement in place of the old file.
void replaceOld(Staged& s) {
    if (s.temporary.empty()) return;
    if (namingRefusedByWatch() || hostRenameAt(s.folderFd, s.temporary.c_str(), s.folderFd, s.name.c_str()) != 0)
        failErrno(errno, *s.file);
    s.temporary.clear();
}

}  // namespace

// A name of the form the program gives its named temporaries: ".tvx-" and
// six (mkstemp's) or eight (its own) letters and digits.
bool isStrayTemporaryName(std::string_view name) {
    if (name.substr(0, 5) != ".tvx-" || (name.size() != 11 && name.size() != 13)) return false;
    for (char c : name.substr(5))
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Removes what a program killed in the middle of a write left in a folder it
// holds locked: no other program writing there can have a temporary now.
void useTemporaries(Temporaries way) {
    namedTemporariesOnly = way == Temporaries::named;
    directLinks = way == Temporaries::linkedThroughProc ? DirectLinks::refused : DirectLinks::unknown;
}

bool hostFileHolds(DiskCache& cache, const std::string& host, std::string_view bytes) {
    struct stat st {};
    const HostAt place = cache.hostAt(host);
    if (hostStatAt(place.fd, place.name, st, 0) != 0 || !S_ISREG(st.st_mode)) return false;
    if (static_cast<std::uint64_t>(st.st_size) != bytes.size()) return false;
    const int fd = hostOpenAt(place.fd, place.name, O_RDONLY | O_CLOEXEC);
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
        if (file.exists && !file.differs && hostFileHolds(*file.cache, file.host, file.bytes)) continue;
        Staged s;
        s.file = &file;
        s.folder = folderOf(file.host);
        s.name = file.host.substr(file.host.rfind('/') + 1);
        stage.items.push_back(s);
    }
    if (stage.items.empty()) return;
    stage.folders.reserve(stage.items.size());
    for (Staged& s : stage.items) s.folderFd = lockedFolder(stage, *s.file, s.folder);
    // Every file whole (and on the disk, when synced) before any is named.
    for (Staged& s : stage.items) writeTemporary(s, durability);
    beginNamingSet();
    // The first file is the one the others can do without: with more than
    // one, it is taken out of the way first and put in place last, so that
    // an end at any point leaves the old set, the new set, or the others
    // without the first.
    Staged& first = stage.items.front();
    const bool firstLast = stage.items.size() > 1;
    for (std::size_t i = firstLast ? 1 : 0; i < stage.items.size(); ++i) nameTemporary(stage.items[i], durability);
    if (firstLast && first.file->exists) {
        if (!namingRefusedByWatch()) first.setAside = underHiddenName([&first](const char* name) {
            return renameWithoutReplacing(first.folderFd, first.name.c_str(), name);
        });
        if (first.setAside.empty()) failErrno(errno, *first.file);
    }
    for (std::size_t i = firstLast ? 1 : 0; i < stage.items.size(); ++i) {
        if (stage.items[i].temporary.empty()) continue;
        replaceOld(stage.items[i]);
        stage.replacedAny = true;
    }
    if (firstLast) {
        // The old one is gone for good now: a failure from here on leaves the
        // others without it.
        if (!first.setAside.empty()) {
            hostUnlinkAt(first.folderFd, first.setAside.c_str(), 0);
            first.setAside.clear();
        }
        nameTemporary(first, durability);
        if (first.file->exists && !first.temporary.empty()) {
            // Its name is free: the replacement takes it without replacing.
            if (namingRefusedByWatch() ||
                hostRenameAt(first.folderFd, first.temporary.c_str(), first.folderFd, first.name.c_str()) != 0)
                failErrno(errno, *first.file);
            first.temporary.clear();
        }
    }
    stage.finished = true;
}

void removeStrayTemporariesIn(DiskCache& cache, const DosDrives& drives, const std::string& hostFolder) {
    const int fd = openFolderOnDrives(cache, drives, hostFolder);
    if (fd < 0) return;
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    std::vector<std::string> strays;
    struct stat st {};
    if (cache.folderTableKept(hostFolder)) {
        strays = cache.keptHostNames(hostFolder, isStrayTemporaryName);
    } else if (hostStat(fd, st) == 0 && st.st_size < 32768) {
        // A folder of a usual size is read for them; a very large one (its
        // table not kept, so as not to read it) keeps them until it is next
        // written with its table at hand.
        if (DIR* listing = ::fdopendir(hostOpenAt(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))) {
            while (const dirent* d = ::readdir(listing))
                if (isStrayTemporaryName(d->d_name)) strays.emplace_back(d->d_name);
            ::closedir(listing);
        }
    }
    removeStrays(LockedFolder{hostFolder, fd, &cache}, strays);
    ::close(fd);
}
