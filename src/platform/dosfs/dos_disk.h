#pragma once
// DOS files on host folders. Every operation takes a DOS path ("TVX.TMP",
// ".\Z-Z.BAT", "\TVX.CNF", "C:\UTIL\TVX.CNF"), resolves it case-blind through
// the DOS names of the host entries, and throws DosError on failure.
#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "platform/dosfs/disk_cache.h"
#include "platform/dosfs/dos_drives.h"
#include "platform/dosfs/written_files.h"

struct Resolved;

// Which host folder a path reaches: its device and inode numbers.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
    friend auto operator<=>(const FolderIdentity&, const FolderIdentity&) = default;
};

class DosDisk {
public:
    DosDisk() = default;
    explicit DosDisk(DosDrives drives, DiskCacheLimits limits = {})
        : drives_(std::move(drives)), cache_(std::make_shared<DiskCache>(limits)) {}
    const DosDrives& drives() const { return drives_; }
    char currentDrive() const { return drives_.currentDrive; }
    // The DOS current directory of the current drive: "\" or "\GAMES\UTIL".
    std::string currentDosDir() const;

    // Host path of a DOS path. The folders on the way must exist; the last
    // component need not (it then becomes its DOS name in upper case).
    std::string hostPath(std::string_view dosPath) const;
    // The absolute DOS form of a path: "C:\GAMES\UTIL".
    std::string absoluteDosPath(std::string_view dosPath) const;

    // The host identity of a folder: the same for every path that reaches
    // it, through host links too; none when it is no folder.
    std::optional<FolderIdentity> folderIdentity(std::string_view dosPath) const;

    // True unless the path reaches, through host links, a place outside
    // every mapped drive (such a place is not walked, offered or written).
    bool insideDrives(std::string_view dosPath) const;
    // Whether an entry of the folder is a host link, by its table (true when
    // the folder cannot be read: nothing is known of its entries).
    bool holdsLinks(std::string_view dosFolder) const;

    // A path resolved once for whoever needs several of its forms (DIR).
    struct Found {
        bool exists = false;       // it names an entry DOS is shown
        bool isDirectory = false;
        std::string host;          // its host path ("" when it cannot be resolved)
        std::string parentHost;    // the host path of its DOS parent
        std::string dos;           // its absolute DOS form, as absoluteDosPath gives it
        bool viaLink = false;      // a host link is on the way (or is the entry)
    };
    Found lookUp(std::string_view dosPath) const;

    // What a walk asks of a folder before it goes in, in one look: whether
    // the user may read it (DOS lists nothing in one they may not), and
    // which folder it is. Not readable only for a folder the user may not
    // read; one that is not there (gone meanwhile) is readable and has no
    // identity; any other failure to read it (a device error) throws
    // DosError.
    struct FolderAccess {
        bool readable = true;
        std::optional<FolderIdentity> identity;
    };
    FolderAccess folderAccess(std::string_view dosPath) const;

    bool fileExists(std::string_view dosPath) const;     // a regular file
    // Length in bytes; 0 when the file does not exist.
    std::uint64_t fileLength(std::string_view dosPath) const;

    std::string readFile(std::string_view dosPath) const;
    // Its bytes, or nothing where fileExists finds no file, with one
    // resolution of the path for the two.
    std::optional<std::string> readFileIfPresent(std::string_view dosPath) const;
    // Replaces the whole file: the new bytes go to a temporary in the same
    // folder, onto the disk (fsync), and then take the old file's place, so
    // that a crash or a full disk leaves the old file or the new, whole. A
    // file that already holds these bytes is left alone; emptying one is
    // done in place.
    void writeFile(std::string_view dosPath, std::string_view bytes);
    struct FileBytes {
        FileBytes(std::string path, std::string text, std::optional<std::string> held = std::nullopt)
            : dosPath(std::move(path)), bytes(std::move(text)), heldNow(std::move(held)) {}
        std::string dosPath;
        std::string bytes;
        // What the file held when the writer read it, in this disk step (not
        // set: not read, or not there): a file found to hold the bytes
        // already is then only checked for the right to write it, not read
        // again.
        std::optional<std::string> heldNow;
    };
    // Replaces several files as one: each new file is whole before any old
    // one is replaced, and on failure every old file stays. For files the
    // program can make again: the new ones are not forced onto the disk
    // (no fsync) before they take their places.
    void writeFilesTogether(const std::vector<FileBytes>& files);
    // Appends, creating the file when absent.
    void appendFile(std::string_view dosPath, std::string_view bytes);
    // Checks that the file can be opened for appending (creating it empty
    // when absent), as DOS's OPEN FOR APPEND does.
    void openForAppend(std::string_view dosPath);
    // A command's output file ("> FILE", or ">> FILE" with keepWhatIsThere):
    // created empty (or emptied) at once, as DOS does before the command
    // runs, and held open for the output to be appended.
    class OpenFile openForOutput(std::string_view dosPath, bool keepWhatIsThere);
    // The same for output that cannot show the file it goes to (nothing the
    // command lists is in its folder): an existing file is not emptied first
    // but written over from its start, and OpenFile::cutAfterWritten drops
    // the rest when the output is in. Emptying a file and writing it again
    // costs the host a block freed and one taken, for every command.
    class OpenFile openForOverwrite(std::string_view dosPath);
    // Writes bytes at an offset without shortening the file; creates it.
    void writeAt(std::string_view dosPath, std::uint64_t offset, std::string_view bytes);
    // Reads up to length bytes at an offset (fewer at the end of the file).
    std::string readAt(std::string_view dosPath, std::uint64_t offset, std::size_t length) const;
    void deleteFile(std::string_view dosPath);
    // Deletes the file when there is one (a scratch listing, a progress file).
    void deleteIfPresent(std::string_view dosPath);

    // Fixed-length records numbered from 1, each padded with blanks.
    void writeRecord(std::string_view dosPath, std::uint64_t n, std::string_view text,
                     std::size_t recordLength);

    // Removes the temporaries that a program killed while it wrote in the
    // folder left there (hidden ".tvx-" names), as every write in a folder
    // does first; a folder that cannot be opened is left alone.
    void removeStrayTemporaries(std::string_view dosFolder);

    // Takes the program's one lock on a file (flock, held until the process
    // ends or the lock is taken on another file): true when this process
    // holds it now, false when another process does. A file replaced since
    // the lock was taken (a new host file under the name) is locked anew.
    // For the progress file of a running pass, which no other start may
    // take up or delete.
    bool holdLock(std::string_view dosPath);

    // Opens an existing file once for a step that reads and writes it more
    // than once (the progress file at each pass step, a batch file that the
    // hook reads and then appends to).
    class OpenFile openFile(std::string_view dosPath);
    // The two at once, for a file read and written at every step (the
    // progress file of a pass): the lock taken as holdLock takes it, and the
    // file opened for the step through the lock's own descriptor, so that a
    // file locked already costs one look. Nothing when another process holds
    // the lock.
    std::optional<class OpenFile> openLocked(std::string_view dosPath);

    // What the disk keeps of the host tree (shared by copies of the disk),
    // and its limits.
    DiskCache& cache() const { return *cache_; }
    void setCacheLimits(DiskCacheLimits limits) { cache_->setLimits(limits); }
    // A disk step of this disk, open while the value lives (see DiskCache).
    DiskStep step() const { return DiskStep(*cache_); }

    // The entries of a DOS folder that DOS sees, in order of DOS name (with
    // wanted given, only those it accepts), and the folder's whole table.
    std::vector<DosEntry> listDosEntries(
        std::string_view dosFolder,
        const std::function<bool(std::string_view dosName, HostKind kind)>& wanted = {}) const;
    const FolderTable& folderTable(std::string_view dosFolder) const;

    // Every file the program wrote through this disk (created, replaced,
    // appended to, even with the bytes it already held) and has not deleted
    // since, by its absolute DOS path: what the run leaves behind, kept here
    // so that no writer has to count its own (in bounded memory, see
    // written_files.h).
    using WrittenFiles = ::WrittenFiles;
    const WrittenFiles& filesWritten() const { return *written_; }

private:
    // The absolute DOS path of a path resolved as resolved: from the
    // resolution when that holds it whole, else found anew.
    std::string absoluteDosPathOf(std::string_view dosPath, const Resolved& resolved) const;
    // Notes a file written, by its absolute DOS path.
    void noteWritten(std::string_view dosPath, const Resolved& resolved);
    // holdLock, with the locked file's look (its length and mode) in look.
    bool takeLock(std::string_view dosPath, struct stat& look);
    DosDrives drives_;
    std::shared_ptr<DiskCache> cache_ = std::make_shared<DiskCache>();
    std::shared_ptr<WrittenFiles> written_ = std::make_shared<WrittenFiles>();
};

// A DOS file held open: its path resolved and checked once. Writes to a file
// that DOS sees as read-only are refused as DosDisk refuses them.
class OpenFile {
public:
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    OpenFile(OpenFile&& other) noexcept;
    ~OpenFile();

    // The length when opened, and after the writes made through it since.
    std::uint64_t length() const;
    // Up to length bytes at an offset (fewer at the end of the file).
    std::string readAt(std::uint64_t offset, std::size_t length) const;
    std::string readAll() const;
    void writeAt(std::uint64_t offset, std::string_view bytes);
    // Adds the bytes at the end; a write that fails (a full disk) takes
    // back what it wrote.
    void append(std::string_view bytes);
    // For a file opened by openForOverwrite: what it held past the bytes
    // written since is dropped, so that it holds just those.
    void cutAfterWritten();

private:
    friend class DosDisk;
    OpenFile(int fd, const char* writeRefusal, std::string dosPath, std::string hostFolder,
             std::shared_ptr<DiskCache> cache);
    void beforeWrite(const char* operation);
    std::uint64_t hostLength() const;
    int fd_ = -1;
    bool ownsFd_ = true;  // false for the lock's descriptor (openLocked), which stays open
    std::uint64_t length_ = 0;
    std::uint64_t heldBefore_ = 0;  // the host length of a file written over (openForOverwrite)
    const char* writeRefusal_ = nullptr;  // the DOS message a write would meet
    std::string dosPath_;
    std::string hostFolder_;  // the folder holding the file
    std::shared_ptr<DiskCache> cache_;
    // Where a first write through it is noted (DosDisk::filesWritten).
    std::shared_ptr<DosDisk::WrittenFiles> written_;
    std::string absoluteDos_;
};
