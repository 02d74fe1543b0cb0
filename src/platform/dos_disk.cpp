// DOS files on host folders: DOS paths resolved case-blind through the DOS
// names of the host entries, host errors turned into DOS messages.
#include "platform/dos_disk.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_error.h"
#include "platform/dos_folder_tables.h"
#include "platform/dos_names.h"
#include "platform/whole_files.h"

namespace {

struct Resolved {
    char drive = 'C';
    std::string root;                    // host folder of the drive's root
    std::vector<std::string> hostNames;  // components below the root
    std::vector<std::string> dosNames;   // their DOS names
    bool exists = true;                  // the last component is a DOS entry
    bool isDirectory = true;
    bool viaLink = false;                // a host link is on the way (or is the entry)

    std::string host() const {
        std::string p = root;
        for (const auto& n : hostNames) p += (p.empty() || p.back() != '/' ? "/" : "") + n;
        return p;
    }
    std::string parentHost() const {
        Resolved up = *this;
        if (!up.hostNames.empty()) up.hostNames.pop_back();
        return up.host();
    }
    std::string dos() const {
        std::string p = std::string(1, drive) + ":";
        if (dosNames.empty()) return p + "\\";
        for (const auto& n : dosNames) p += "\\" + n;
        return p;
    }
};

[[noreturn]] void fail(const char* message, const char* operation, std::string_view path) {
    throw DosError{message, operation, std::string(path)};
}

[[noreturn]] void failErrno(int error, const char* operation, std::string_view path, bool fileExpected) {
    if (error == ENOENT && fileExpected) fail(dosmsg::fileNotFound, operation, path);
    fail(dosMessageForErrno(error), operation, path);
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Only a name in 8.3 form can be created, as on DOS.
bool creatableName(std::string_view component) { return creatableDosName(dosComparable(component)); }

// The DOS name of a host entry, for showing a path.
std::string dosNameOf(const std::string& folder, const std::string& hostName) {
    try {
        if (const FolderEntry* e = folderTable(folder).findHost(hostName)) return e->dosName;
    } catch (const DosError&) {
    }
    return dosComparable(hostName);
}

// What a folder's entry is when followed: found (a file or a folder DOS is
// shown) or not. Only the entry named is looked at.
struct Followed {
    bool found = false;
    bool isDirectory = false;
};

Followed follow(const std::string& folder, const FolderEntry& e) {
    switch (e.kind) {
    case HostKind::file: return {true, false};
    case HostKind::folder: return {true, true};
    case HostKind::other: return {};
    case HostKind::link: break;
    }
    struct stat st {};
    std::string path = folder + (folder.back() == '/' ? "" : "/") + e.hostName;
    if (::stat(path.c_str(), &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) return {true, true};
    return {S_ISREG(st.st_mode), false};
}

std::vector<std::string> splitHost(std::string_view rest) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < rest.size()) {
        std::size_t j = rest.find('/', i);
        if (j == std::string_view::npos) j = rest.size();
        if (j > i) parts.emplace_back(rest.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

// Host components of the current directory below the drive's root.
std::vector<std::string> currentComponents(const DosDrives& drives) {
    const std::string& root = drives.roots[drives.currentDrive - 'A'];
    std::string dir = drives.currentHostDir;
    auto below = [](const std::string& r, const std::string& d) -> std::optional<std::string> {
        if (d == r) return std::string();
        std::string prefix = r.empty() || r.back() == '/' ? r : r + "/";
        if (d.compare(0, prefix.size(), prefix) == 0) return d.substr(prefix.size());
        return std::nullopt;
    };
    if (auto rest = below(root, dir)) return splitHost(*rest);
    char a[PATH_MAX], b[PATH_MAX];
    if (realpath(root.c_str(), a) && realpath(dir.c_str(), b))
        if (auto rest = below(a, b)) return splitHost(*rest);
    return {};
}

class Resolver {
public:
    explicit Resolver(const DosDrives& drives) : drives_(drives) {}

    // Resolves a DOS path; the folders on the way must exist. With lenient set,
    // missing folders are taken as named (for showing a path) instead of
    // failing, and the DOS names of the current directory are looked up.
    Resolved resolve(std::string_view dosPath, const char* operation, bool lenient = false) const {
        Resolved r;
        std::string_view rest = dosPath;
        r.drive = drives_.currentDrive;
        if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
            r.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
            rest.remove_prefix(2);
        }
        r.root = drives_.roots[r.drive - 'A'];
        if (r.root.empty()) {
            if (!lenient) fail(dosmsg::diskNotReady, operation, dosPath);
            r.exists = false;
        }
        bool fromRoot = !rest.empty() && isSeparator(rest.front());
        if (!fromRoot && r.drive == drives_.currentDrive && !r.root.empty()) {
            std::string folder = r.root;
            for (const auto& name : currentComponents(drives_)) {
                // Only a shown path needs the DOS names of the current directory.
                r.dosNames.push_back(lenient ? dosNameOf(folder, name) : name);
                r.hostNames.push_back(name);
                folder += (folder.back() == '/' ? "" : "/") + name;
            }
        }
        std::vector<std::string_view> parts;
        for (std::size_t i = 0; i < rest.size();) {
            std::size_t j = i;
            while (j < rest.size() && !isSeparator(rest[j])) ++j;
            if (j > i) parts.push_back(rest.substr(i, j - i));
            i = j + 1;
        }
        bool missingOnTheWay = r.root.empty();
        for (std::size_t k = 0; k < parts.size(); ++k) {
            std::string_view part = parts[k];
            bool last = k + 1 == parts.size();
            if (part == "." || part == "..") {
                if (part == ".." && !r.hostNames.empty()) {
                    r.hostNames.pop_back();
                    r.dosNames.pop_back();
                }
                r.exists = !missingOnTheWay;
                r.isDirectory = true;
                continue;
            }
            std::optional<FolderEntry> found;
            Followed reached;
            if (!missingOnTheWay) {
                std::string folder = r.host();
                try {
                    if (const FolderEntry* e = folderTable(folder).find(dosComparable(part))) found = *e;
                } catch (const DosError& e) {
                    if (!lenient)
                        fail(e.message == dosmsg::permissionDenied ? dosmsg::permissionDenied : dosmsg::pathNotFound,
                             operation, dosPath);
                }
                if (found) reached = follow(folder, *found);
            }
            if (reached.found && (reached.isDirectory || last)) {
                r.hostNames.push_back(found->hostName);
                r.dosNames.push_back(found->dosName);
                r.exists = true;
                r.isDirectory = reached.isDirectory;
                r.viaLink = r.viaLink || found->kind == HostKind::link;
                continue;
            }
            if (!last && !lenient) fail(dosmsg::pathNotFound, operation, dosPath);
            if (!lenient && !creatableName(part)) fail(dosmsg::accessError, operation, dosPath);
            // A new entry: its host name is its DOS name in upper case.
            std::string name = dosComparable(part);
            r.hostNames.push_back(name);
            r.dosNames.push_back(name);
            r.exists = false;
            r.isDirectory = false;
            missingOnTheWay = true;
        }
        return r;
    }

private:
    const DosDrives& drives_;
};

// True when what a resolved path reaches on the host lies on a mapped drive.
// Host names come from folder listings and ".." stops at a drive's root, so
// only a host link on the way can lead elsewhere. With linkItself, a link
// that is the last component counts as itself (deleting it leaves its target
// alone).
bool staysOnDrives(const DosDrives& drives, const Resolved& r, bool linkItself = false) {
    if (!r.viaLink) return true;
    std::string reached = r.exists && !linkItself ? r.host() : r.parentHost();
    char real[PATH_MAX];
    if (!realpath(reached.c_str(), real)) return false;
    std::string path = real;
    if (r.exists && linkItself) path += (path == "/" ? "" : "/") + r.hostNames.back();
    return onMappedDrive(drives, path);
}

void requireOnDrives(const DosDrives& drives, const Resolved& r, const char* operation, std::string_view path,
                     bool linkItself = false) {
    if (!staysOnDrives(drives, r, linkItself)) fail(dosmsg::accessDenied, operation, path);
}

void writeAll(int fd, std::string_view bytes, const char* operation, std::string_view path) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) failErrno(n < 0 ? errno : ENOSPC, operation, path, false);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void writeAllAt(int fd, std::string_view bytes, std::uint64_t offset, const char* operation, std::string_view path) {
    while (!bytes.empty()) {
        ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) failErrno(n < 0 ? errno : ENOSPC, operation, path, false);
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
}

// Closes the descriptor on every way out.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Refuses a file (or folder) that DOS would see as read-only. The owner's
// write bit is checked itself, so that a superuser is refused like anyone.
void requireWritable(const std::string& host, const char* operation, std::string_view path) {
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) failErrno(errno, operation, path, false);
    if (!(st.st_mode & S_IWUSR)) fail(dosmsg::permissionDenied, operation, path);
    if (::access(host.c_str(), W_OK) != 0) failErrno(errno, operation, path, false);
}

// The existing regular file to write, or an error when it is a folder.
Resolved writableTarget(const DosDrives& drives, std::string_view path, const char* operation) {
    Resolved r = Resolver(drives).resolve(path, operation);
    if (r.exists && r.isDirectory) fail(dosmsg::accessError, operation, path);
    requireOnDrives(drives, r, operation, path);
    noteOwnChange(r.parentHost());
    if (!r.exists) expectOwnChange(r.parentHost(), r.hostNames.back(), OwnEdit::add);
    if (r.exists) requireWritable(r.host(), operation, path);
    else requireWritable(r.parentHost(), operation, path);
    return r;
}

// A new empty file, created only when nothing (not even a hidden entry or a
// dangling link) holds the host name. Nothing can be half-written in it.
void createEmpty(const Resolved& r, const char* operation, std::string_view path) {
    Fd out{::open(r.host().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)};
    if (out.fd < 0) failErrno(errno, operation, path, false);
}

std::string readWhole(int fd, const char* operation, std::string_view path) {
    std::string out;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failErrno(errno, operation, path, false);
        if (n == 0) return out;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

// Opens an existing file for reading; a missing one is "File not found".
int openExisting(const DosDrives& drives, std::string_view path, const char* operation) {
    Resolved r = Resolver(drives).resolve(path, operation);
    if (!r.exists) fail(dosmsg::fileNotFound, operation, path);
    if (r.isDirectory) fail(dosmsg::accessError, operation, path);
    int fd = ::open(r.host().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) failErrno(errno, operation, path, true);
    return fd;
}

std::string folderOf(const std::string& hostFile) {
    std::size_t slash = hostFile.rfind('/');
    return slash == 0 ? "/" : hostFile.substr(0, slash);
}

// The file that writing bytes over path replaces or creates, after the
// checks DOS makes first (a folder, a read-only file or folder refuses);
// nothing when the file already holds exactly these bytes.
std::optional<WholeFile> wholeFileFor(const DosDrives& drives, std::string_view path, std::string_view bytes,
                                      const char* operation) {
    Resolved r = writableTarget(drives, path, operation);
    WholeFile file{r.host(), std::string(path), r.exists, {}};
    if (r.exists) {
        if (hostFileHolds(file.host, bytes)) return std::nullopt;
        // Through a link, the file it reaches is replaced, in its own folder.
        struct stat st {};
        if (::lstat(file.host.c_str(), &st) != 0) failErrno(errno, operation, path, false);
        if (S_ISLNK(st.st_mode)) {
            char real[PATH_MAX];
            if (!realpath(file.host.c_str(), real)) failErrno(errno, operation, path, false);
            file.host = real;
        }
        requireWritable(folderOf(file.host), operation, path);
        expectOwnChange(folderOf(file.host), file.host.substr(file.host.rfind('/') + 1), OwnEdit::replace);
    }
    file.bytes = bytes;
    return file;
}

// Empties a file in place, or creates it empty: with no bytes to write there
// is nothing a crash could leave half done, so no temporary either.
void emptyFile(const Resolved& r, const char* operation, std::string_view path) {
    if (!r.exists) {
        createEmpty(r, operation, path);
        return;
    }
    struct stat st {};
    if (::stat(r.host().c_str(), &st) != 0) failErrno(errno, operation, path, false);
    if (st.st_size == 0) return;
    Fd out{::open(r.host().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)};
    if (out.fd < 0) failErrno(errno, operation, path, false);
}

// Creates a file that does not exist yet with all of its bytes at once.
void writeNewFile(const Resolved& r, std::string_view path, std::string bytes) {
    writeWholeFiles({WholeFile{r.host(), std::string(path), false, std::move(bytes)}}, Durability::cached);
}

}  // namespace

std::string DosDisk::currentDosDir() const {
    std::string dos = Resolver(drives_).resolve("", "find the current directory", true).dos();
    return dos.substr(2);
}

std::string DosDisk::hostPath(std::string_view dosPath) const {
    return Resolver(drives_).resolve(dosPath, "find").host();
}

std::string DosDisk::absoluteDosPath(std::string_view dosPath) const {
    return Resolver(drives_).resolve(dosPath, "find", true).dos();
}

std::string DosDisk::folderIdentity(std::string_view dosPath) const {
    try {
        struct stat st {};
        if (::stat(hostPath(dosPath).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
        return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    } catch (const DosError&) {
        return "";
    }
}

bool DosDisk::insideDrives(std::string_view dosPath) const {
    try {
        return staysOnDrives(drives_, Resolver(drives_).resolve(dosPath, "find"));
    } catch (const DosError&) {
        return true;  // nothing there to reach
    }
}

DosDisk::Found DosDisk::lookUp(std::string_view dosPath) const {
    Resolved r = Resolver(drives_).resolve(dosPath, "find", true);
    Found f;
    f.exists = r.exists && !r.root.empty();
    f.isDirectory = r.isDirectory;
    f.dos = r.dos();
    if (!r.root.empty()) {
        f.host = r.host();
        f.parentHost = r.parentHost();
    }
    return f;
}

bool DosDisk::fileExists(std::string_view dosPath) const {
    try {
        Resolved r = Resolver(drives_).resolve(dosPath, "find");
        return r.exists && !r.isDirectory;
    } catch (const DosError&) {
        return false;
    }
}

bool DosDisk::folderExists(std::string_view dosPath) const {
    try {
        Resolved r = Resolver(drives_).resolve(dosPath, "find");
        return r.exists && r.isDirectory;
    } catch (const DosError&) {
        return false;
    }
}

std::uint64_t DosDisk::fileLength(std::string_view dosPath) const {
    try {
        Resolved r = Resolver(drives_).resolve(dosPath, "find");
        struct stat st {};
        if (!r.exists || r.isDirectory || ::stat(r.host().c_str(), &st) != 0) return 0;
        return static_cast<std::uint64_t>(st.st_size);
    } catch (const DosError&) {
        return 0;
    }
}

std::string DosDisk::readFile(std::string_view dosPath) const {
    const char* operation = "open for reading";
    Fd in{openExisting(drives_, dosPath, operation)};
    return readWhole(in.fd, "read", dosPath);
}

void DosDisk::writeFile(std::string_view dosPath, std::string_view bytes) const {
    const char* operation = "open for writing";
    OwnChanges changes;
    if (bytes.empty()) emptyFile(writableTarget(drives_, dosPath, operation), operation, dosPath);
    else if (auto file = wholeFileFor(drives_, dosPath, bytes, operation))
        writeWholeFiles({std::move(*file)}, Durability::synced);
    changes.made();
}

void DosDisk::writeFilesTogether(const std::vector<FileBytes>& files) const {
    const char* operation = "open for writing";
    // Every file is checked before anything is written, so a read-only one
    // refuses the whole set.
    OwnChanges changes;
    std::vector<WholeFile> changed;
    for (const FileBytes& f : files)
        if (auto file = wholeFileFor(drives_, f.dosPath, f.bytes, operation)) changed.push_back(std::move(*file));
    writeWholeFiles(changed, Durability::cached);
    changes.made();
}

void DosDisk::appendFile(std::string_view dosPath, std::string_view bytes) const {
    const char* operation = "open for appending";
    OwnChanges changes;
    Resolved r = writableTarget(drives_, dosPath, operation);
    if (!r.exists) {
        if (bytes.empty()) createEmpty(r, operation, dosPath);
        else writeNewFile(r, dosPath, std::string(bytes));
        changes.made();
        return;
    }
    Fd out{::open(r.host().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)};
    if (out.fd < 0) failErrno(errno, operation, dosPath, false);
    struct stat st {};
    if (::fstat(out.fd, &st) != 0) failErrno(errno, operation, dosPath, false);
    try {
        writeAll(out.fd, bytes, "write", dosPath);
    } catch (...) {
        // A full disk takes back the part that was written.
        if (::ftruncate(out.fd, st.st_size) != 0) { /* the error being reported matters more */ }
        throw;
    }
}

void DosDisk::openForAppend(std::string_view dosPath) const { appendFile(dosPath, ""); }

void DosDisk::writeAt(std::string_view dosPath, std::uint64_t offset, std::string_view bytes) const {
    const char* operation = "open for writing";
    OwnChanges changes;
    Resolved r = writableTarget(drives_, dosPath, operation);
    if (!r.exists) {
        // A first write that fails leaves no file, not an empty or short one.
        writeNewFile(r, dosPath, std::string(offset, '\0') + std::string(bytes));
        changes.made();
        return;
    }
    Fd out{::open(r.host().c_str(), O_WRONLY | O_CLOEXEC)};
    if (out.fd < 0) failErrno(errno, operation, dosPath, false);
    writeAllAt(out.fd, bytes, offset, "write", dosPath);
}

std::string DosDisk::readAt(std::string_view dosPath, std::uint64_t offset, std::size_t length) const {
    Fd in{openExisting(drives_, dosPath, "open for reading")};
    std::string out(length, '\0');
    std::size_t got = 0;
    while (got < length) {
        ssize_t n = ::pread(in.fd, out.data() + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failErrno(errno, "read", dosPath, false);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return out;
}

void DosDisk::deleteFile(std::string_view dosPath) const {
    const char* operation = "delete";
    Resolved r = Resolver(drives_).resolve(dosPath, operation);
    if (!r.exists) fail(dosmsg::fileNotFound, operation, dosPath);
    if (r.isDirectory) fail(dosmsg::accessError, operation, dosPath);
    requireOnDrives(drives_, r, operation, dosPath, true);
    noteOwnChange(r.parentHost());
    OwnChanges changes;
    expectOwnChange(r.parentHost(), r.hostNames.back(), OwnEdit::remove);
    std::string host = r.host();
    requireWritable(host, operation, dosPath);  // DOS refuses to delete a read-only file
    requireWritable(r.parentHost(), operation, dosPath);
    if (::unlink(host.c_str()) != 0) failErrno(errno, operation, dosPath, true);
    changes.made();
}

std::uint64_t DosDisk::recordCount(std::string_view dosPath, std::size_t recordLength) const {
    return recordLength == 0 ? 0 : fileLength(dosPath) / recordLength;
}

std::string DosDisk::readRecord(std::string_view dosPath, std::uint64_t n, std::size_t recordLength) const {
    if (n < 1) fail("Bad record number", "read", dosPath);
    std::string record = readAt(dosPath, (n - 1) * recordLength, recordLength);
    record.resize(recordLength, ' ');
    return record;
}

void DosDisk::writeRecord(std::string_view dosPath, std::uint64_t n, std::string_view text,
                          std::size_t recordLength) const {
    if (n < 1) fail("Bad record number", "write", dosPath);
    std::string record(text.substr(0, recordLength));
    record.resize(recordLength, ' ');
    writeAt(dosPath, (n - 1) * recordLength, record);
}

OpenFile DosDisk::openFile(std::string_view dosPath) const {
    const char* operation = "open";
    Resolved r = Resolver(drives_).resolve(dosPath, operation);
    if (!r.exists) fail(dosmsg::fileNotFound, operation, dosPath);
    if (r.isDirectory) fail(dosmsg::accessError, operation, dosPath);
    const std::string host = r.host();
    // Writes are refused as writableTarget and requireWritable refuse them:
    // outside the drives, then the owner's write bit itself, then the host.
    struct stat st {};
    const char* refusal = nullptr;
    if (::stat(host.c_str(), &st) != 0) failErrno(errno, operation, dosPath, true);
    if (!staysOnDrives(drives_, r)) refusal = dosmsg::accessDenied;
    else if (!(st.st_mode & S_IWUSR)) refusal = dosmsg::permissionDenied;
    else if (::access(host.c_str(), W_OK) != 0) refusal = dosMessageForErrno(errno);
    const int fd = ::open(host.c_str(), (refusal ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) failErrno(errno, operation, dosPath, true);
    return OpenFile(fd, refusal, std::string(dosPath), r.parentHost());
}

OpenFile::OpenFile(int fd, const char* writeRefusal, std::string dosPath, std::string hostFolder)
    : fd_(fd), writeRefusal_(writeRefusal), dosPath_(std::move(dosPath)), hostFolder_(std::move(hostFolder)) {}

OpenFile::OpenFile(OpenFile&& other) noexcept
    : fd_(other.fd_),
      writeRefusal_(other.writeRefusal_),
      dosPath_(std::move(other.dosPath_)),
      hostFolder_(std::move(other.hostFolder_)) {
    other.fd_ = -1;
}

void OpenFile::beforeWrite(const char* operation) const {
    if (writeRefusal_) fail(writeRefusal_, operation, dosPath_);
    noteOwnChange(hostFolder_);
}

OpenFile::~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::uint64_t OpenFile::length() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) failErrno(errno, "find", dosPath_, false);
    return static_cast<std::uint64_t>(st.st_size);
}

std::string OpenFile::readAt(std::uint64_t offset, std::size_t length) const {
    std::string out(length, '\0');
    std::size_t got = 0;
    while (got < length) {
        ssize_t n = ::pread(fd_, out.data() + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failErrno(errno, "read", dosPath_, false);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return out;
}

std::string OpenFile::readAll() const { return readAt(0, static_cast<std::size_t>(length())); }

void OpenFile::writeAt(std::uint64_t offset, std::string_view bytes) const {
    beforeWrite("open for writing");
    writeAllAt(fd_, bytes, offset, "write", dosPath_);
}

void OpenFile::append(std::string_view bytes) const {
    beforeWrite("open for appending");
    const std::uint64_t end = length();
    try {
        writeAllAt(fd_, bytes, end, "write", dosPath_);
    } catch (...) {
        if (::ftruncate(fd_, static_cast<off_t>(end)) != 0) { /* the error being reported matters more */ }
        throw;
    }
}

TextReader::TextReader(std::string bytes, std::string dosPath) : bytes_(std::move(bytes)), dosPath_(std::move(dosPath)) {
    constexpr char endOfFileMark = 26;
    if (std::size_t mark = bytes_.find(endOfFileMark); mark != std::string::npos) bytes_.resize(mark);
}

std::string TextReader::readLine() {
    if (atEnd()) throw DosError{dosmsg::inputPastEnd, "read", dosPath_};
    std::size_t end = bytes_.find_first_of("\r\n", pos_);
    if (end == std::string::npos) end = bytes_.size();
    std::string line = bytes_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < bytes_.size()) {
        bool cr = bytes_[pos_] == '\r';
        ++pos_;
        if (cr && pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    }
    return line;
}
