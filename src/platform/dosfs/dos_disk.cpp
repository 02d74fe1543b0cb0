// The DOS file operations on host folders: every DOS path resolved through
// dos_paths, every host step done through host_file_io.
#include "platform/dosfs/dos_disk.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dosfs/confined_opens.h"
#include "platform/dosfs/dos_error.h"
#include "platform/dosfs/disk_cache.h"
#include "platform/dosfs/dos_folder_tables.h"
#include "platform/dosfs/host_primitives.h"
#include "platform/dosfs/dos_paths.h"
#include "platform/dosfs/host_file_io.h"
#include "platform/dosfs/whole_files.h"

std::string DosDisk::currentDosDir() const {
    std::string dos = resolveDosPath(*cache_, drives_, "", "find the current directory", true).dos();
    return dos.substr(2);
}

std::string DosDisk::hostPath(std::string_view dosPath) const {
    return resolveDosPath(*cache_, drives_, dosPath, "find").host();
}

std::string DosDisk::absoluteDosPath(std::string_view dosPath) const {
    return resolveDosPath(*cache_, drives_, dosPath, "find", true).dos();
}

namespace {

FolderIdentity identityOf(const struct stat& st) {
    return FolderIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

std::optional<FolderIdentity> DosDisk::folderIdentity(std::string_view dosPath) const {
    try {
        // Looked at from its parent's held descriptor where there is one:
        // the host then walks one name, not the whole path.
        const std::string host = hostPath(dosPath);
        const HostAt at = cache_->hostAt(host);
        struct stat st {};
        if (hostStatAt(at.fd, at.name, st, 0) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
        return identityOf(st);
    } catch (const DosError&) {
        return std::nullopt;
    }
}

bool DosDisk::insideDrives(std::string_view dosPath) const {
    try {
        return staysOnDrives(drives_, resolveDosPath(*cache_, drives_, dosPath, "find"));
    } catch (const DosError&) {
        return true;  // nothing there to reach
    }
}

bool DosDisk::holdsLinks(std::string_view dosFolder) const {
    try {
        // Found as the listing of the folder found it, from the same step.
        const Found folder = lookUp(dosFolder);
        if (!folder.exists || !folder.isDirectory) return true;
        const FolderTable& table = cache_->folderTable(folder.host);
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table.kind(i) == HostKind::link) return true;
        return false;
    } catch (const DosError&) {
        return true;
    }
}

DosDisk::Found DosDisk::lookUp(std::string_view dosPath) const {
    Resolved r = resolveDosPath(*cache_, drives_, dosPath, "find", true);
    Found f;
    f.exists = r.exists && r.onMappedDrive();
    f.isDirectory = r.isDirectory;
    f.dos = r.dos();
    f.viaLink = r.viaLink;
    if (r.onMappedDrive()) {
        f.host = r.host();
        f.parentHost = r.parentHost();
    }
    return f;
}

DosDisk::FolderAccess DosDisk::folderAccess(std::string_view dosPath) const {
    try {
        const Resolved r = resolveDosPath(*cache_, drives_, dosPath, "read folder");
        const std::string host = r.host();
        struct stat st {};
        // A folder whose table is kept is asked through it; another is only
        // opened (which is where the host checks the right to read it): its
        // listing comes later, and a walk that read every folder here too
        // would read each twice once the tables are full. The identity is
        // the one the table's look gave, in this step.
        if (cache_->folderTableKept(host)) {
            const auto [device, inode] = cache_->currentIdentity(host);
            return {true, FolderIdentity{device, inode}};
        }
        // The identity is the opened folder's own: the folder the host let
        // the user read, even if another took its name since. The walk reads
        // the folder in a later step: the cache keeps it open for that.
        const HostAt at = cache_->hostAt(host);
        Fd folder{hostOpenAt(at.fd, at.name, O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        if (folder.fd < 0 || hostStat(folder.fd, st) != 0)
            throw DosError{dosMessageForErrno(errno), "read folder", host};
        cache_->keepUnread(host, folder.fd, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
        folder.fd = -1;
        return {true, identityOf(st)};
    } catch (const DosError& e) {
        if (e.message == dosmsg::permissionDenied) return {false, std::nullopt};
        // One gone meanwhile is not there to read, which whoever goes on
        // to it finds; what else fails is told, named as the user knows it.
        if (e.message == dosmsg::pathNotFound || e.message == dosmsg::fileNotFound) return {true, std::nullopt};
        throw DosError{e.message, "read folder", std::string(dosPath)};
    }
}

bool DosDisk::fileExists(std::string_view dosPath) const {
    try {
        Resolved r = resolveDosPath(*cache_, drives_, dosPath, "find");
        return r.exists && !r.isDirectory;
    } catch (const DosError&) {
        return false;
    }
}

std::uint64_t DosDisk::fileLength(std::string_view dosPath) const {
    try {
        Resolved r = resolveDosPath(*cache_, drives_, dosPath, "find");
        if (!r.exists || r.isDirectory) return 0;
        const std::string host = r.host();
        const HostAt at = cache_->hostAt(host);
        struct stat st {};
        if (hostStatAt(at.fd, at.name, st, 0) != 0) return 0;
        return static_cast<std::uint64_t>(st.st_size);
    } catch (const DosError&) {
        return 0;
    }
}

std::string DosDisk::readFile(std::string_view dosPath) const {
    const char* operation = "open for reading";
    Fd in{openExisting(*cache_, drives_, dosPath, operation)};
    return readWhole(in.fd, "read", dosPath);
}

std::optional<std::string> DosDisk::readFileIfPresent(std::string_view dosPath) const {
    std::optional<Resolved> r;
    try {
        r = resolveDosPath(*cache_, drives_, dosPath, "find");
    } catch (const DosError&) {
        return std::nullopt;
    }
    if (!r->exists || r->isDirectory) return std::nullopt;
    Fd in{openResolved(*cache_, *r, "open for reading", dosPath)};
    return readWhole(in.fd, "read", dosPath);
}

std::string DosDisk::absoluteDosPathOf(std::string_view dosPath, const Resolved& resolved) const {
    return resolved.dosNamesWhole ? resolved.dos() : absoluteDosPath(dosPath);
}

void DosDisk::noteWritten(std::string_view dosPath, const Resolved& resolved) {
    written_->insert(absoluteDosPathOf(dosPath, resolved));
}

void DosDisk::writeFile(std::string_view dosPath, std::string_view bytes) {
    const char* operation = "open for writing";
    DiskCache::Change changes(*cache_);
    if (bytes.empty()) Fd{emptyFile(writableTarget(*cache_, drives_, dosPath, operation), operation, dosPath)};
    else if (auto file = wholeFileFor(*cache_, drives_, dosPath, bytes, operation))
        writeWholeFiles({std::move(*file)}, Durability::synced);
    changes.made();
    written_->insert(absoluteDosPath(dosPath));
}

void DosDisk::writeFilesTogether(const std::vector<FileBytes>& files) {
    const char* operation = "open for writing";
    // Every file is checked before anything is written, so a read-only one
    // refuses the whole set.
    DiskCache::Change changes(*cache_);
    std::vector<WholeFile> changed;
    std::vector<std::string> absolute(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        if (auto file = wholeFileFor(*cache_, drives_, files[i].dosPath, files[i].bytes, operation, files[i].heldNow,
                                     &absolute[i]))
            changed.push_back(std::move(*file));
    writeWholeFiles(changed, Durability::cached);
    changes.made();
    for (std::size_t i = 0; i < files.size(); ++i)
        written_->insert(absolute[i].empty() ? absoluteDosPath(files[i].dosPath) : std::move(absolute[i]));
}

void DosDisk::appendFile(std::string_view dosPath, std::string_view bytes) {
    const char* operation = "open for appending";
    DiskCache::Change changes(*cache_);
    Resolved r = writableTarget(*cache_, drives_, dosPath, operation);
    if (!r.exists) {
        if (bytes.empty()) Fd{createEmpty(r, operation, dosPath)};
        else writeNewFile(r, dosPath, std::string(bytes));
        changes.made();
        noteWritten(dosPath, r);
        return;
    }
    Fd out{openFileOnDrives(*cache_, drives_, r.host(), O_WRONLY | O_APPEND)};
    if (out.fd < 0) failDosErrno(errno, operation, dosPath, false);
    struct stat st {};
    if (hostStat(out.fd, st) != 0) failDosErrno(errno, operation, dosPath, false);
    try {
        writeAll(out.fd, bytes, "write", dosPath);
    } catch (...) {
        // A full disk takes back the part that was written.
        if (::ftruncate(out.fd, st.st_size) != 0) { /* the error being reported matters more */ }
        throw;
    }
    if (!bytes.empty()) noteWritten(dosPath, r);
}

void DosDisk::openForAppend(std::string_view dosPath) { appendFile(dosPath, ""); }

OpenFile DosDisk::openForOutput(std::string_view dosPath, bool keepWhatIsThere) {
    const char* operation = keepWhatIsThere ? "open for appending" : "open for writing";
    DiskCache::Change changes(*cache_);
    Resolved r = writableTarget(*cache_, drives_, dosPath, operation);
    int fd = -1;
    if (!r.exists) {
        fd = createEmpty(r, operation, dosPath);
    } else {
        // Emptied through a descriptor of its own, closed before the output
        // is written: ext4 pushes a file that was emptied and then written
        // through one descriptor onto the disk when that descriptor closes
        // (its guard for files replaced by truncation), a disk write for
        // every command.
        if (!keepWhatIsThere) Fd{emptyFile(r, operation, dosPath)};
        fd = openFileOnDrives(*cache_, drives_, r.host(), O_WRONLY);
        if (fd < 0) failDosErrno(errno, operation, dosPath, false);
    }
    OpenFile file(fd, nullptr, std::string(dosPath), r.parentHost(), cache_);
    file.length_ = r.exists && keepWhatIsThere ? file.hostLength() : 0;
    changes.made();
    noteWritten(dosPath, r);
    return file;
}

OpenFile DosDisk::openForOverwrite(std::string_view dosPath) {
    const char* operation = "open for writing";
    DiskCache::Change changes(*cache_);
    Resolved r = resolveDosPath(*cache_, drives_, dosPath, operation);
    int fd = -1;
    struct stat st {};
    if (!r.exists) {
        requireWritableTarget(drives_, r, dosPath, operation);
        fd = createEmpty(r, operation, dosPath);
    } else {
        fd = openWritableInPlace(r, O_WRONLY, st, operation, dosPath);
    }
    OpenFile file(fd, nullptr, std::string(dosPath), r.parentHost(), cache_);
    if (r.exists) file.heldBefore_ = static_cast<std::uint64_t>(st.st_size);
    changes.made();
    noteWritten(dosPath, r);
    return file;
}

void DosDisk::writeAt(std::string_view dosPath, std::uint64_t offset, std::string_view bytes) {
    const char* operation = "open for writing";
    DiskCache::Change changes(*cache_);
    Resolved r = writableTarget(*cache_, drives_, dosPath, operation);
    if (!r.exists) {
        // A first write that fails leaves no file, not an empty or short one.
        writeNewFile(r, dosPath, std::string(offset, '\0') + std::string(bytes));
        changes.made();
        noteWritten(dosPath, r);
        return;
    }
    Fd out{openFileOnDrives(*cache_, drives_, r.host(), O_WRONLY)};
    if (out.fd < 0) failDosErrno(errno, operation, dosPath, false);
    writeAllAt(out.fd, bytes, offset, "write", dosPath);
    noteWritten(dosPath, r);
}

std::string DosDisk::readAt(std::string_view dosPath, std::uint64_t offset, std::size_t length) const {
    Fd in{openExisting(*cache_, drives_, dosPath, "open for reading")};
    return readAllAt(in.fd, offset, length, dosPath);
}

void DosDisk::deleteFile(std::string_view dosPath) {
    const char* operation = "delete";
    // Its name in the list of files written, before anything is looked at
    // for the deletion itself.
    const std::string absolute = absoluteDosPath(dosPath);
    Resolved r = resolveDosPath(*cache_, drives_, dosPath, operation);
    if (!r.exists) failDos(dosmsg::fileNotFound, operation, dosPath);
    if (r.isDirectory) failDos(dosmsg::accessError, operation, dosPath);
    requireOnDrives(drives_, r, operation, dosPath, true);
    DiskCache::Change changes(*cache_);
    cache_->noteOwnChange(r.parentHost());
    cache_->expectOwnChange(r.parentHost(), std::string(r.lastHostName()), OwnEdit::remove);
    std::string host = r.host();
    requireWritable(*cache_, host, operation, dosPath);  // DOS refuses to delete a read-only file
    requireWritableFolder(*cache_, r.parentHost(), operation, dosPath);
    if (unlinkOnDrives(*cache_, drives_, host) != 0) failDosErrno(errno, operation, dosPath, true);
    changes.made();
    written_->erase(absolute);
}

void DosDisk::deleteIfPresent(std::string_view dosPath) {
    if (fileExists(dosPath)) deleteFile(dosPath);
}

void DosDisk::writeRecord(std::string_view dosPath, std::uint64_t n, std::string_view text,
                          std::size_t recordLength) {
    if (n < 1) failDos("Bad record number", "write", dosPath);
    std::string record(text.substr(0, recordLength));
    record.resize(recordLength, ' ');
    writeAt(dosPath, (n - 1) * recordLength, record);
}

void DosDisk::removeStrayTemporaries(std::string_view dosFolder) {
    try {
        const Resolved r = resolveDosPath(*cache_, drives_, dosFolder, "find");
        if (r.exists && r.isDirectory) removeStrayTemporariesIn(*cache_, drives_, r.host());
    } catch (const DosError&) {
        // Nothing to tidy where nothing can be found.
    }
}

namespace {

// The host's lock on a file open for it: false when another process holds
// one. A file system without locks keeps nobody off.
bool lockFile(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return false;
        if (errno != EINTR) return true;
    }
    return true;
}

}  // namespace

bool DosDisk::holdLock(std::string_view dosPath) {
    struct stat look {};
    return takeLock(dosPath, look);
}

bool DosDisk::takeLock(std::string_view dosPath, struct stat& st) {
    // The lock held, and the host file it is on.
    DiskCache::HeldLock& held = cache_->heldLock();
    const char* operation = "open";
    Resolved r = resolveDosPath(*cache_, drives_, dosPath, operation);
    if (!r.exists) failDos(dosmsg::fileNotFound, operation, dosPath);
    // The file locked already (each step of a pass asks): a look suffices.
    const std::string host = r.host();
    const HostAt at = cache_->hostAt(host);
    if (held.fd >= 0 && hostStatAt(at.fd, at.name, st, 0) == 0 && held.device == st.st_dev &&
        held.inode == st.st_ino)
        return true;
    // Open for writing too where the host lets it, so that the pass's steps
    // read and write the file through the lock's descriptor (openLocked).
    bool writable = true;
    Fd file{openFileOnDrives(*cache_, drives_, host, O_RDWR)};
    if (file.fd < 0) {
        writable = false;
        file.fd = openFileOnDrives(*cache_, drives_, host, O_RDONLY);
    }
    if (file.fd < 0 || hostStat(file.fd, st) != 0) failDosErrno(errno, operation, dosPath, true);
    if (held.fd >= 0 && held.device == st.st_dev && held.inode == st.st_ino) return true;
    if (!lockFile(file.fd)) return false;
    if (held.fd >= 0) ::close(held.fd);
    held = {file.fd, st.st_dev, st.st_ino, writable};
    file.fd = -1;
    return true;
}

std::optional<OpenFile> DosDisk::openLocked(std::string_view dosPath) {
    struct stat st {};
    if (!takeLock(dosPath, st)) return std::nullopt;
    const DiskCache::HeldLock& held = cache_->heldLock();
    const Resolved r = resolveDosPath(*cache_, drives_, dosPath, "open");
    // A lock on a file opened for reading only, or one outside the drives,
    // leaves the step a descriptor of its own, with openFile's refusals.
    if (!held.writable || !staysOnDrives(drives_, r) || r.isDirectory) return openFile(dosPath);
    OpenFile file(held.fd, nullptr, std::string(dosPath), r.parentHost(), cache_);
    file.ownsFd_ = false;
    file.written_ = written_;
    file.absoluteDos_ = absoluteDosPathOf(dosPath, r);
    if (!(st.st_mode & S_IWUSR)) file.writeRefusal_ = dosmsg::permissionDenied;
    file.length_ = static_cast<std::uint64_t>(st.st_size);
    return file;
}

OpenFile DosDisk::openFile(std::string_view dosPath) {
    const char* operation = "open";
    Resolved r = resolveDosPath(*cache_, drives_, dosPath, operation);
    if (!r.exists) failDos(dosmsg::fileNotFound, operation, dosPath);
    if (r.isDirectory) failDos(dosmsg::accessError, operation, dosPath);
    const std::string host = r.host();
    // Writes are refused as writableTarget and requireWritable refuse them:
    // outside the drives, then the owner's write bit itself, then the host
    // (which refuses the open for writing, so the file is opened for
    // reading only).
    const char* refusal = staysOnDrives(drives_, r) ? nullptr : dosmsg::accessDenied;
    int fd = refusal ? -1 : openFileOnDrives(*cache_, drives_, host, O_RDWR);
    if (fd < 0 && !refusal) {
        if (errno != EACCES && errno != EPERM && errno != EROFS && errno != ETXTBSY && errno != EXDEV)
            failDosErrno(errno, operation, dosPath, true);
        refusal = dosMessageForErrno(errno);
    }
    // By path: the open above may have let go of the folder descriptors.
    if (fd < 0) fd = hostOpenAt(AT_FDCWD, host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) failDosErrno(errno, operation, dosPath, true);
    OpenFile file(fd, refusal, std::string(dosPath), r.parentHost(), cache_);
    file.written_ = written_;
    file.absoluteDos_ = absoluteDosPathOf(dosPath, r);
    struct stat st {};
    if (hostStat(fd, st) != 0) failDosErrno(errno, operation, dosPath, true);
    if (!(st.st_mode & S_IWUSR) && refusal != dosmsg::accessDenied) file.writeRefusal_ = dosmsg::permissionDenied;
    file.length_ = static_cast<std::uint64_t>(st.st_size);
    return file;
}

OpenFile::OpenFile(int fd, const char* writeRefusal, std::string dosPath, std::string hostFolder,
                   std::shared_ptr<DiskCache> cache)
    : fd_(fd),
      writeRefusal_(writeRefusal),
      dosPath_(std::move(dosPath)),
      hostFolder_(std::move(hostFolder)),
      cache_(std::move(cache)) {}

OpenFile::OpenFile(OpenFile&& other) noexcept
    : fd_(other.fd_),
      ownsFd_(other.ownsFd_),
      length_(other.length_),
      heldBefore_(other.heldBefore_),
      writeRefusal_(other.writeRefusal_),
      dosPath_(std::move(other.dosPath_)),
      hostFolder_(std::move(other.hostFolder_)),
      cache_(std::move(other.cache_)),
      written_(std::move(other.written_)),
      absoluteDos_(std::move(other.absoluteDos_)) {
    other.fd_ = -1;
}

void OpenFile::beforeWrite(const char* operation) {
    if (writeRefusal_) failDos(writeRefusal_, operation, dosPath_);
    cache_->noteOwnChange(hostFolder_);
    if (written_) written_->insert(absoluteDos_);
}

OpenFile::~OpenFile() {
    if (fd_ >= 0 && ownsFd_) ::close(fd_);
}

std::uint64_t OpenFile::length() const { return length_; }

std::uint64_t OpenFile::hostLength() const {
    struct stat st {};
    if (hostStat(fd_, st) != 0) failDosErrno(errno, "find", dosPath_, false);
    return static_cast<std::uint64_t>(st.st_size);
}

std::string OpenFile::readAt(std::uint64_t offset, std::size_t length) const {
    return readAllAt(fd_, offset, length, dosPath_);
}

std::string OpenFile::readAll() const { return readAt(0, static_cast<std::size_t>(length())); }

void OpenFile::writeAt(std::uint64_t offset, std::string_view bytes) {
    beforeWrite("open for writing");
    writeAllAt(fd_, bytes, offset, "write", dosPath_);
    length_ = std::max<std::uint64_t>(length_, offset + bytes.size());
}

void OpenFile::append(std::string_view bytes) {
    beforeWrite("open for appending");
    const std::uint64_t end = length_;
    try {
        writeAllAt(fd_, bytes, end, "write", dosPath_);
    } catch (...) {
        if (::ftruncate(fd_, static_cast<off_t>(end)) != 0) { /* the error being reported matters more */ }
        throw;
    }
    length_ = end + bytes.size();
}

void OpenFile::cutAfterWritten() {
    if (heldBefore_ <= length_) return;
    beforeWrite("write");
    if (::ftruncate(fd_, static_cast<off_t>(length_)) != 0) failDosErrno(errno, "write", dosPath_, false);
    heldBefore_ = length_;
}

std::vector<DosEntry> DosDisk::listDosEntries(
    std::string_view dosFolder, const std::function<bool(std::string_view dosName, HostKind kind)>& wanted) const {
    return cache_->listDosEntries(hostPath(dosFolder), wanted);
}

const FolderTable& DosDisk::folderTable(std::string_view dosFolder) const {
    return cache_->folderTable(hostPath(dosFolder));
}
