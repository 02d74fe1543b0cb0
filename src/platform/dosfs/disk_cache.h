#pragma once
// What one DOS disk keeps of the host tree between operations: the tables of
// the folders it read, keyed by each folder's host identity (device and
// inode) so that every spelling of a path shares one; which folder each
// path reached in this disk step; the program's own changes as they are
// made; the folders and drive roots held open; the lock it holds. A DosDisk
// owns one (its copies share it), and nothing reaches it but through the
// disk. ARCHITECTURE.md ("The disk cache") holds its rules in one table.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dosfs/dos_folder_tables.h"

// How much the cache may keep. Tests set small ones to reach what happens
// at each limit.
struct DiskCacheLimits {
    // Bytes of folder tables kept at most (names, entries and the
    // bookkeeping of each table); past it the table used longest ago goes.
    std::size_t tableBytes = std::size_t{1} << 20;
    // Folders held open at most (and never more than a quarter of the
    // descriptors free when the program started).
    std::size_t heldFolders = 1024;
};

// A host path as a descriptor and a name to use with the *at() calls: from
// its folder's descriptor when that folder is held open and was found
// current just now or in this step, else AT_FDCWD and the whole path. The
// name points into the path given.
struct HostAt {
    int fd;
    const char* name;
};

// A folder's mode and modification time; error is the host's errno when the
// folder cannot be looked at.
struct FolderLook {
    int error = 0;
    unsigned mode = 0;
    std::int64_t modifiedTime = 0;  // seconds since the epoch
};

class DiskCache {
public:
    explicit DiskCache(DiskCacheLimits limits = {});
    ~DiskCache();
    DiskCache(const DiskCache&) = delete;
    DiskCache& operator=(const DiskCache&) = delete;

    void setLimits(DiskCacheLimits limits);
    const DiskCacheLimits& limits() const;

    // The table of a host folder, current (read again when a look at the
    // folder says it changed). Throws DosError when it cannot be read. The
    // reference stays good until the next call.
    const FolderTable& folderTable(const std::string& hostFolder);
    // The entry of a folder with this DOS name (already upper case), if any;
    // good until the next call.
    std::optional<FolderEntryView> findInFolder(const std::string& hostFolder, std::string_view dosName);
    // The entries of a folder DOS sees, in order of DOS name; with wanted
    // given, only those it accepts (the others are not even looked at).
    std::vector<DosEntry> listDosEntries(
        const std::string& hostFolder,
        const std::function<bool(std::string_view dosName, HostKind kind)>& wanted = {});
    // Whether a table of the folder is kept, and the host names in it that
    // the test passes, without reading the folder.
    bool folderTableKept(const std::string& hostFolder);
    std::vector<std::string> keptHostNames(const std::string& hostFolder, bool (*wanted)(std::string_view hostName));
    // Drops a folder's table: the next look reads it again.
    void forgetFolderTable(const std::string& hostFolder);

    HostAt hostAt(const std::string& path);
    // The descriptor of a folder held open and found current just now or in
    // this step, or -1.
    int heldFolder(const std::string& hostFolder);
    // From its table's last look when that was in this step, else a look now.
    FolderLook lookAtFolder(const std::string& hostFolder);
    // 0 when the program may write in the folder (access W_OK), else the
    // host's errno; asked of the host once per folder in a step.
    int folderWriteAccess(const std::string& hostFolder);

    // A folder the program opened (O_RDONLY | O_DIRECTORY) to ask whether it
    // may be read, and the identity a look at that descriptor gave: the
    // cache takes the descriptor and keeps it, while the held folders have
    // room, for the first reading of the folder's table, in whichever step
    // that comes; the look by path made then tells whether the path still
    // names this folder. Closed when there is no room for it.
    void keepUnread(const std::string& hostFolder, int fd, std::uint64_t device, std::uint64_t inode);
    // The host identity (device, inode) of a folder as its table, made
    // current, has it.
    std::pair<std::uint64_t, std::uint64_t> currentIdentity(const std::string& hostFolder);

    // Closes every folder held open and every drive root (the tables stay,
    // looked at by path from then on): before the program waits for a key,
    // and when the host has no descriptor left.
    void letGoOfHeldFolders();
    void letGoOfDriveRoots();
    // A descriptor of a drive root (O_PATH) kept open until let go of; -1
    // with errno set when it cannot be opened.
    int driveRoot(const std::string& root);

    // A disk step: while one is open, a folder found current is taken as it
    // was for the rest of the step, and a path as reaching the folder it
    // reached, so that a path is resolved once per folder, not once per
    // operation; a change from outside during the step shows from the next
    // step on. The program's own changes are followed as they are made.
    void beginStep();
    void endStep();
    // The step open now (a number of its own), or 0 when none is.
    std::uint64_t stepNow() const;
    // A number that changes whenever a table is dropped, so that what was
    // found through the tables can be trusted while it stays the same.
    std::uint64_t tablesVersion() const;
    // Counts every reading and every edit of a table: what was found through
    // the tables holds while it stays.
    std::uint64_t readingsNow() const;

    // What the program is about to do to one entry of a folder.
    using Edit = OwnEdit;
    // The one way the program changes the tree: every write opens a Change
    // (they nest), and each host change it makes is announced just before
    // it is made: noteOwnChange for the folder, expectOwnChange for the
    // entry added, removed or replaced. made(), once every change is done,
    // edits each table in place (and takes the folder's new times) where the
    // change cannot move the DOS name of any other entry; otherwise, and
    // when the Change ends without made() (a write failed half-way), the
    // tables of the folders it named are dropped.
    class Change {
    public:
        explicit Change(DiskCache& cache);
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;
        ~Change();
        void made();

    private:
        friend class DiskCache;
        struct Expected;
        DiskCache& cache_;
        Change* outer_ = nullptr;
        std::vector<Expected> expected_;
        bool made_ = false;
    };
    // The table must have been found current within a clock tick before
    // (every operation resolves its path first), so what it may miss is a
    // change from outside within a tick of the program's own. With no Change
    // open, the folder's table is dropped.
    void expectOwnChange(const std::string& hostFolder, const std::string& hostName, Edit edit);
    // The program is about to change the folder (or a file in it): a folder
    // time made recent by that change does not keep its next reading from
    // being trusted.
    void noteOwnChange(const std::string& hostFolder);

    // The lock the disk holds (holdLock): its descriptor and file.
    struct HeldLock {
        int fd = -1;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool writable = false;  // fd is open for reading and writing
    };
    HeldLock& heldLock();

    // The resolver's memo of this disk (its type is the resolver's own).
    std::shared_ptr<void>& resolverMemo();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Opens and closes a disk step of a cache (steps may nest; the outermost
// one counts).
class DiskStep {
public:
    explicit DiskStep(DiskCache& cache) : cache_(&cache) { cache_->beginStep(); }
    ~DiskStep() { cache_->endStep(); }
    DiskStep(const DiskStep&) = delete;
    DiskStep& operator=(const DiskStep&) = delete;

private:
    DiskCache* cache_;
};
