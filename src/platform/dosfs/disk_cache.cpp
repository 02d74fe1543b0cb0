#include "platform/dosfs/disk_cache.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <list>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/dosfs/dos_error.h"
#include "platform/dosfs/dos_names.h"
#include "platform/dosfs/host_primitives.h"

namespace {

// A folder as the host knows it, whatever path reaches it.
struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId&) const = default;
};
struct FolderIdHash {
    std::size_t operator()(const FolderId& id) const {
        return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(id.inode) * 0x9E3779B97F4A7C15ull ^
                                          static_cast<std::uint64_t>(id.device));
    }
};

// A folder held open while its table is kept, so that the entries in it are
// looked at from it (one step for the kernel) instead of through their whole
// paths; counted against the cache's limit.
struct FolderFd {
    int fd = -1;
    std::size_t* count = nullptr;
    FolderFd() = default;
    explicit FolderFd(std::size_t& counter) : count(&counter) {}
    FolderFd(FolderFd&& other) noexcept : fd(other.fd), count(other.count) { other.fd = -1; }
    FolderFd& operator=(FolderFd&& other) noexcept {
        if (this != &other) {
            reset(-1);
            fd = other.fd;  // still counted once
            count = other.count;
            other.fd = -1;
        }
        return *this;
    }
    ~FolderFd() { reset(-1); }
    void reset(int to) {
        if (fd >= 0) {
            ::close(fd);
            if (count) --*count;
        }
        if (to >= 0 && count) ++*count;
        fd = to;
    }
};

struct Kept {
    FolderTable table;
    // Only the folders and links of the folder are in the table (it was
    // dropped for room): a name found there is right, one not found may
    // still be there.
    bool throughOnly = false;
    FolderFd folder;
    timespec modified{};
    // The folder's change time too: tools that put a folder's modification
    // time back after changing it (cp -a, rsync -a, tar x, touch -r) cannot
    // put this one back.
    timespec changed{};
    mode_t mode = 0;
    bool settled = false;     // no change could have followed the reading unseen
    bool duplicates = false;  // two entries share a DOS name (the numbering can give that)
    std::int64_t checked = 0;  // when the table was last found current (monotonic clock)
    std::uint64_t checkedInStep = 0;  // the disk step in which it was, or 0
    std::uint64_t writableInStep = 0;  // the disk step in which the program could write in it
    std::uint64_t reading = 0;  // which reading (or edit) this table is
    std::size_t bytes = 0;      // what it takes, as counted against the limit
    std::list<FolderId>::iterator age;  // its place in its list of ages
};

// What each kept table costs beside its names and entries: the table's own
// record, its place in the map and in its list of ages.
constexpr std::size_t tableOverhead = sizeof(Kept) + 64;

// The kept folders from the one used last to the one used longest ago, with
// the bytes they take.
struct Ages {
    std::list<FolderId> folders;
    std::size_t bytes = 0;
};

struct Kept;

// Where a path led when it was last looked at: which folder, in which step
// and when; and the folder's kept table, found without a search while no
// table has been dropped since (an element of the map stays put until it
// is erased).
struct PathSeen {
    FolderId id;
    std::uint64_t step = 0;
    std::int64_t checked = 0;
    Kept* kept = nullptr;
    std::uint64_t drops = 0;  // the count of tables dropped when kept was found
};

enum class Tried : std::uint8_t { absent, found, undecided };

// An answer found by trying host names in a large folder, which holds while
// the folder is unchanged, as a table would.
struct TriedAnswer {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t modified = -1;  // -1 while the folder's time is too recent to go by
    std::int64_t changed = -1;
    Tried answer = Tried::undecided;
    FolderEntry entry;
};
// Answers kept at most (a folder and a name each), then all forgotten.
constexpr std::size_t triedAnswersKept = 256;

struct OpenRoot {
    std::string path;
    int fd = -1;
};

// Paths remembered at most (they are forgotten at each step anyway).
constexpr std::size_t pathsKept = 4096;
// Guesses of where the paths of earlier steps led, kept at most: each holds
// its whole path, and 4,096 of them took 0.8 MB in a walk of a large tree,
// where a guess saves no more than a call.
constexpr std::size_t guessesKept = 1024;
// Folders whose own-change times are remembered at most.
constexpr std::size_t ownChangesKept = 2048;

std::int64_t nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

std::int64_t monotonicNow() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return nanoseconds(t);
}

// The host's clock tick, at least a millisecond.
std::int64_t clockTick() {
    static const std::int64_t tick = [] {
        timespec res{};
        const std::int64_t t = clock_getres(CLOCK_REALTIME_COARSE, &res) == 0 ? nanoseconds(res) : 10000000;
        return std::max<std::int64_t>(t, 1000000);
    }();
    return tick;
}

// How far apart two changes of a folder must be for their times to differ:
// the host stamps files from its coarse clock, and file systems without
// sub-second times (FAT keeps two seconds) show no nanoseconds at all.
std::int64_t stampGranularity(const timespec& modified) { return modified.tv_nsec == 0 ? 2000000000 : clockTick(); }

// True when a look at a folder shows the same folder, unchanged, as a kept
// table describes.
bool sameAsKept(const struct stat& st, const FolderId& id, const Kept& k) {
    return st.st_dev == id.device && st.st_ino == id.inode && nanoseconds(st.st_mtim) == nanoseconds(k.modified) &&
           nanoseconds(st.st_ctim) == nanoseconds(k.changed);
}

// Descriptors the program may hold for kept folders: a quarter of those
// free when first asked, so that the program's own files always have room
// (a program started with most of its descriptors taken by its parent
// holds few).
std::size_t quarterOfFreeDescriptors() {
    static const std::size_t allowed = [] {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::size_t{1} << 16;
        std::size_t inUse = 0;
        if (DIR* fds = ::opendir("/proc/self/fd")) {
            while (const dirent* d = ::readdir(fds))
                if (d->d_name[0] != '.') ++inUse;
            ::closedir(fds);
            if (inUse > 0) --inUse;  // the listing's own
        } else {
            const int probeUpTo = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536));
            for (int fd = 0; fd < probeUpTo; ++fd)
                if (::fcntl(fd, F_GETFD) != -1) ++inUse;
        }
        const std::size_t total = static_cast<std::size_t>(limit.rlim_cur);
        return (total > inUse ? total - inUse : 0) / 4;
    }();
    return allowed;
}

}  // namespace

struct DiskCache::Change::Expected {
    FolderId id;
    std::string folder;
    std::string hostName;
    Edit edit;
    std::uint64_t reading;  // which reading of the folder the change applies to
};

struct DiskCache::State {
    // What a table is needed for: all of its entries, or only those that
    // lead on (a path's way through).
    enum class Need : std::uint8_t { whole, through };

    DiskCacheLimits limits;
    std::unordered_map<FolderId, Kept, FolderIdHash> tables;
    // The paths looked at since the step began (a few: the map finds them by
    // comparing, without hashing), and where the paths of earlier steps led:
    // a guess, which decides no more than how a path's next look is made.
    std::unordered_map<std::string, PathSeen> paths;
    std::unordered_map<std::string, PathSeen> guesses;
    Ages whole;    // tables kept whole
    Ages through;  // tables cut down to the entries that lead on
    std::size_t heldOpen = 0;
    std::uint64_t tablesDropped = 0;  // every table erased, for whatever reason
    // Folders opened to ask whether they may be read, whose tables are not
    // read yet: kept open for the reading (keepUnread), counted as held.
    std::unordered_map<FolderId, FolderFd, FolderIdHash> unread;
    std::uint64_t readings = 0;
    std::uint64_t step = 0;
    std::uint64_t stepsBegun = 0;
    int stepDepth = 0;
    // Bumped whenever a table is dropped (for room, or because its folder
    // changed): what was found through it before may differ from what a new
    // reading gives. A first reading, a table cut down to its folders and an
    // edit that follows the program's own change leave it: none of them
    // changes what was found before (an edit never moves another entry's
    // name, and the program adds and removes files only).
    std::uint64_t tablesChanged = 0;
    DosNameRules readBy = dosNameRules();
    // When the program last changed each folder, in nanoseconds.
    std::unordered_map<FolderId, std::int64_t, FolderIdHash> ownChanges;
    std::unordered_map<std::string, TriedAnswer> tried;  // by folder path, a NUL, the DOS name
    std::vector<OpenRoot> roots;
    HeldLock lock;
    std::shared_ptr<void> resolverMemo;
    Change* activeChange = nullptr;
    std::string parentPath;  // hostAt's, kept for its room

    ~State() {
        for (const OpenRoot& r : roots) ::close(r.fd);
        if (lock.fd >= 0) ::close(lock.fd);
    }

    std::size_t heldAllowed() const { return std::min(limits.heldFolders, quarterOfFreeDescriptors()); }
    // A quarter of the bytes for tables cut down to the entries that lead
    // on, the rest for whole ones.
    std::size_t throughBytes() const { return limits.tableBytes / 4; }
    std::size_t wholeBytes() const { return limits.tableBytes - throughBytes(); }

    Ages& agesOf(const Kept& k) { return k.throughOnly ? through : whole; }

    bool trustedInStep(const Kept& k) const { return k.checkedInStep != 0 && k.checkedInStep == step; }

    // A table dropped because its folder changed (or may have) makes what
    // was found through it doubtful; one dropped for room does not: read
    // again, an unchanged folder gives the same.
    enum class Why : std::uint8_t { changed, room };
    void forget(std::unordered_map<FolderId, Kept, FolderIdHash>::iterator it, Why why = Why::changed) {
        if (why == Why::changed) ++tablesChanged;
        Ages& ages = agesOf(it->second);
        ages.bytes -= it->second.bytes;
        ages.folders.erase(it->second.age);
        tables.erase(it);
        ++tablesDropped;
    }
    void forget(FolderId id) {
        if (auto it = tables.find(id); it != tables.end()) forget(it);
    }

    // Tables named by other rules than those in force now are dropped, all
    // at once, when the rules change.
    void dropTablesOfOtherRules() {
        if (dosNameRules() == readBy) return;
        readBy = dosNameRules();
        while (!tables.empty()) forget(tables.begin());
    }

    void recount(Kept& k) {
        Ages& ages = agesOf(k);
        ages.bytes -= k.bytes;
        k.bytes = k.table.bytes() + tableOverhead;
        ages.bytes += k.bytes;
    }

    // Moves a table to the front of its list: it has just been used.
    void touch(Kept& k) {
        Ages& ages = agesOf(k);
        ages.folders.splice(ages.folders.begin(), ages.folders, k.age);
    }

    // The kept table a path led to when last looked at, and whether that
    // look holds now: in this step, or within the last clock tick (as each
    // folder on a path is while the path is resolved).
    Kept* known(const std::string& path, FolderId* id = nullptr, bool* trusted = nullptr, bool* fresh = nullptr) {
        auto p = paths.find(path);
        if (p == paths.end()) return nullptr;
        PathSeen& seen = p->second;
        if (!seen.kept || seen.drops != tablesDropped) {
            auto t = tables.find(seen.id);
            if (t == tables.end()) return nullptr;
            seen.kept = &t->second;
            seen.drops = tablesDropped;
        }
        Kept& k = *seen.kept;
        if (id) *id = seen.id;
        const bool inStep = step != 0 && seen.step == step && trustedInStep(k);
        if (trusted) *trusted = inStep;
        // Asked beside trusted, and only wanted when that is not (no clock
        // read for a path trusted in the step).
        if (fresh && trusted && inStep) {
            *fresh = false;
        } else if (fresh) {
            const std::int64_t now = monotonicNow();
            *fresh = now - seen.checked <= clockTick() && now - k.checked <= clockTick();
        }
        return &k;
    }
    Kept* trustedTable(const std::string& path) {
        bool trusted = false;
        Kept* k = known(path, nullptr, &trusted);
        return trusted ? k : nullptr;
    }

    void markCurrent(Kept& k, const std::string& path, const FolderId& id) {
        k.checked = monotonicNow();
        k.checkedInStep = step;
        touch(k);
        if (paths.size() >= pathsKept) paths.clear();
        paths[path] = PathSeen{id, step, k.checked, &k, tablesDropped};
    }

    // A look at a folder by its path, for its table: the identity and times
    // the path shows now, and where the look opened the folder, its
    // descriptor (looked at through it: the folder the path named).
    struct Look {
        struct stat st;  // written by the look before it is read (not cleared: most finds make none)
        FolderFd opened;
    };
    // Where the folder is to be read or held open again after the look (no
    // table of it kept as far as an earlier step saw, or one kept without its
    // descriptor), the look opens it and looks at the descriptor, which
    // answers both; a stat by name first would be a call more. A folder
    // opened already and not read yet (keepUnread) is looked at by its path,
    // and its descriptor serves when the path still names that folder (a
    // descriptor's folder never changes). False, with errno set, when the
    // folder cannot be looked at.
    bool lookAt(const std::string& path, Need need, Look& look) {
        const auto guess = guesses.find(path);
        const bool looked =
            guess != guesses.end() ? lookAsGuessed(path, need, guess->second.id, look) : openAndLook(path, look);
        // A guess the look proves wrong (another folder took the path) is
        // put right.
        if (looked && guess != guesses.end()) guess->second.id = FolderId{look.st.st_dev, look.st.st_ino};
        return looked;
    }
    bool lookAsGuessed(const std::string& path, Need need, const FolderId& seen, Look& look) {
        if (auto t = tables.find(seen); t != tables.end()) {
            const Kept& k = t->second;
            const bool readAgain = need == Need::whole && k.throughOnly;
            const bool holdAgain = k.folder.fd < 0 && !k.throughOnly && heldOpen < heldAllowed();
            if (!readAgain && !holdAgain) return statPath(path, look.st) == 0;
        } else if (auto u = unread.find(seen); u != unread.end()) {
            FolderFd opened = std::move(u->second);
            unread.erase(u);
            if (statPath(path, look.st) != 0) return false;
            if (FolderId{look.st.st_dev, look.st.st_ino} == seen) look.opened = std::move(opened);
            return true;
        }
        return openAndLook(path, look);
    }
    bool openAndLook(const std::string& path, Look& look) {
        look.opened = FolderFd(heldOpen);
        look.opened.reset(openFolder(path));
        if (look.opened.fd < 0 && (errno == EMFILE || errno == ENFILE)) {
            // Out of descriptors: the held folders make room.
            letGoOfHeldFolders();
            look.opened.reset(openFolder(path));
        }
        if (look.opened.fd >= 0 && hostStat(look.opened.fd, look.st) == 0) return true;
        // A folder that cannot be opened may still be looked at (its table
        // kept from before serves, as a stat would find it): the look is
        // then a stat, as without the open.
        look.opened.reset(-1);
        return statPath(path, look.st) == 0;
    }

    // The kept folder that may lend its descriptor: held open, and the path
    // found leading to it in this step or just now.
    const Kept* lender(const std::string& folder) {
        bool trusted = false, fresh = false;
        const Kept* k = known(folder, nullptr, &trusted, &fresh);
        return k && k->folder.fd >= 0 && (trusted || fresh) ? k : nullptr;
    }

    HostAt hostAt(const std::string& path) {
        const std::size_t slash = path.rfind('/');
        if (slash != std::string::npos && slash > 0 && slash + 1 < path.size()) {
            // The parent's path in a string kept for it: every look at a
            // path asks for its parent, and a new string each time costs more
            // than the look up.
            parentPath.assign(path, 0, slash);
            if (const Kept* parent = lender(parentPath)) return {parent->folder.fd, path.c_str() + slash + 1};
        }
        return {AT_FDCWD, path.c_str()};
    }

    int statPath(const std::string& path, struct stat& st) {
        const HostAt at = hostAt(path);
        return hostStatAt(at.fd, at.name, st, 0);
    }

    int openFolder(const std::string& path) {
        const HostAt at = hostAt(path);
        return hostOpenAt(at.fd, at.name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }

    // The folder a path leads to: from this step's look, else a look now; a
    // kept table of it when there is one.
    Kept* tableOfPath(const std::string& path, FolderId& id) {
        bool trusted = false, fresh = false;
        if (Kept* k = known(path, &id, &trusted, &fresh); k && (trusted || fresh)) return k;
        struct stat st {};
        if (statPath(path, st) != 0) return nullptr;
        id = FolderId{st.st_dev, st.st_ino};
        auto it = tables.find(id);
        return it == tables.end() ? nullptr : &it->second;
    }

    // Keeps only the entries that lead on, for a table dropped for room; a
    // table with two entries of one name is dropped whole, since finding in
    // part of it could land on the other one.
    // (The identity is a copy: it may come from the list entry that goes.)
    void keepThroughOnly(FolderId id) {
        auto it = tables.find(id);
        Kept& k = it->second;
        if (k.duplicates) {
            forget(it, Why::room);
            return;
        }
        whole.bytes -= k.bytes;
        whole.folders.erase(k.age);
        const FolderTable& table = k.table;
        k.table.keepOnly([&table](std::size_t i) {
            return table.kind(i) == HostKind::folder || table.kind(i) == HostKind::link;
        });
        k.throughOnly = true;
        k.folder.reset(-1);
        k.reading = ++readings;  // a change expected on the whole table cannot be followed
        through.folders.push_front(id);
        k.age = through.folders.begin();
        k.bytes = k.table.bytes() + tableOverhead;
        through.bytes += k.bytes;
    }

    // Makes room for a table of this many bytes about to be kept whole.
    void makeRoomFor(std::size_t bytes) {
        while (!whole.folders.empty() && whole.bytes + bytes > wholeBytes()) keepThroughOnly(whole.folders.back());
        while (!through.folders.empty() && through.bytes > throughBytes()) {
            auto it = tables.find(through.folders.back());
            forget(it, Why::room);
        }
    }

    // A kept table that a look at its folder just found current; opened is
    // the look's descriptor of the folder, if it made one.
    Kept& foundCurrent(Kept& k, const std::string& hostFolder, const FolderId& id, FolderFd* opened = nullptr) {
        markCurrent(k, hostFolder, id);
        if (opened && opened->fd >= 0) {
            if (k.folder.fd < 0 && !k.throughOnly && heldOpen <= heldAllowed()) k.folder = std::move(*opened);
            return k;
        }
        if (k.folder.fd < 0 && !k.throughOnly && heldOpen < heldAllowed()) {
            // Let go of at a key wait: held again, once it is the same folder.
            FolderFd again(heldOpen);
            again.reset(openFolder(hostFolder));
            struct stat held {};
            if (again.fd >= 0 && hostStat(again.fd, held) == 0 && held.st_dev == id.device && held.st_ino == id.inode)
                k.folder = std::move(again);
        }
        return k;
    }

    // The kept table of a folder, current, read again when it is not (or
    // when only its way-through entries are kept and the whole table is
    // needed). looked, when given, is a look at the folder made just now.
    Kept& currentTable(const std::string& hostFolder, Need need, Look* looked = nullptr) {
        dropTablesOfOtherRules();
        if (Kept* k = trustedTable(hostFolder); k && (need == Need::through || !k->throughOnly)) {
            touch(*k);
            return *k;
        }
        Look made;
        Look& look = looked ? *looked : made;
        if (!looked && !lookAt(hostFolder, need, look))
            throw DosError{dosMessageForErrno(errno), "read folder", hostFolder};
        struct stat st = look.st;
        FolderId id{st.st_dev, st.st_ino};
        if (auto it = tables.find(id); it != tables.end()) {
            Kept& k = it->second;
            if (k.settled && sameAsKept(st, id, k) && (need == Need::through || !k.throughOnly))
                return foundCurrent(k, hostFolder, id, &look.opened);
            forget(it);
        }
        // Taken after the look and before the reading: what settles the
        // reading is how long before it the folder last changed.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        FolderFd folder = std::move(look.opened);
        if (folder.fd < 0) {
            folder = FolderFd(heldOpen);
            folder.reset(openFolder(hostFolder));
            if (folder.fd < 0 && (errno == EMFILE || errno == ENFILE)) {
                // Out of descriptors (others took them since the count): the
                // held folders make room, and are looked at by path from now on.
                letGoOfHeldFolders();
                folder.reset(openFolder(hostFolder));
            }
            // The folder read is the one the table describes, even if the
            // path was given to another one meanwhile.
            if (folder.fd < 0 || hostStat(folder.fd, st) != 0)
                throw DosError{dosMessageForErrno(errno), "read folder", hostFolder};
        }
        id = FolderId{st.st_dev, st.st_ino};
        FolderTable table = readFolderTable(folder.fd, hostFolder);
        makeRoomFor(table.bytes() + tableOverhead);
        forget(id);  // a table of the folder that took the path's place meanwhile
        Kept& k = tables[id];
        k.table = std::move(table);
        whole.folders.push_front(id);
        k.age = whole.folders.begin();
        recount(k);
        k.folder = FolderFd(heldOpen);
        if (heldOpen <= heldAllowed()) k.folder = std::move(folder);
        k.modified = st.st_mtim;
        k.changed = st.st_ctim;
        k.mode = st.st_mode;
        k.duplicates = hasDuplicates(k.table);
        k.reading = ++readings;
        markCurrent(k, hostFolder, id);
        // A folder changed within a clock tick before it was read could
        // change again in the same tick without its time moving, so its
        // table is read again next time, unless that recent change came
        // after the program said it would change the folder (a time from
        // before could belong to a change that the program's own write then
        // shares a tick with).
        const std::int64_t tick = stampGranularity(st.st_mtim);
        const std::int64_t modified = nanoseconds(st.st_mtim);
        auto own = ownChanges.find(id);
        k.settled = nanoseconds(now) - modified > 2 * tick || (own != ownChanges.end() && modified > own->second);
        if (own != ownChanges.end() && nanoseconds(now) - own->second > 2 * tick) ownChanges.erase(own);
        return k;
    }

    void letGoOfHeldFolders() {
        if (heldOpen == 0) return;
        unread.clear();
        for (auto& [id, k] : tables) k.folder.reset(-1);
    }

    void noteOwnChange(const std::string& hostFolder) {
        FolderId id;
        if (!tableOfPath(hostFolder, id) && id == FolderId{}) return;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        if (ownChanges.size() >= ownChangesKept) ownChanges.clear();
        ownChanges[id] = nanoseconds(now);
    }
};

namespace {

// A folder this large (its size as the host gives it: about a thousand
// entries on ext4) is not read to find one plain name in it when trying the
// few host names that could hold the name costs less.
constexpr off_t largeFolderBytes = 32768;
constexpr std::size_t triedLettersAtMost = 6;  // 2 x 64 names tried at most

// A DOS name that only a host name equal to it but for letter case (and a
// full stop at its end) can take: a plain 8.3 name without "~", since every
// other host name either keeps its own upper-case form (without a full stop
// at its end) or gets a "~N" one.
bool findableByTrying(std::string_view dosName) {
    if (dosName.find('~') != std::string_view::npos || !creatableDosName(dosName)) return false;
    return static_cast<std::size_t>(std::count_if(dosName.begin(), dosName.end(), [](char c) {
               return c >= 'A' && c <= 'Z';
           })) <= triedLettersAtMost;
}

// Tries every host name that could take the DOS name. None there: no entry
// has it. One: that entry has it, whatever else the folder holds (nothing
// else can take the name, so it cannot have been taken before it). More
// than one: which takes it depends on the listing order, so the folder must
// be read.
Tried tryHostNames(int heldFolderFd, const std::string& hostFolder, const std::string& dosName, FolderEntry& found) {
    FolderFd opened;
    int folderFd = heldFolderFd;
    if (folderFd < 0) {
        opened.reset(hostOpenAt(AT_FDCWD, hostFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        folderFd = opened.fd;
        if (folderFd < 0) return Tried::undecided;
    }
    std::vector<std::size_t> letters;
    for (std::size_t i = 0; i < dosName.size(); ++i)
        if (dosName[i] >= 'A' && dosName[i] <= 'Z') letters.push_back(i);
    int seen = 0;
    for (std::size_t mask = 0; mask < (std::size_t{1} << letters.size()); ++mask) {
        std::string name = dosName;
        for (std::size_t b = 0; b < letters.size(); ++b)
            if (mask & (std::size_t{1} << b)) name[letters[b]] = static_cast<char>(name[letters[b]] - 'A' + 'a');
        for (const std::string& candidate : {name, name + "."}) {
            struct stat st {};
            if (hostStatAt(folderFd, candidate.c_str(), st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            // A name that would not take the DOS name even first ("TVX.DIR."
            // has a long extension and is numbered) is not in the way.
            if (assignDosNames({candidate}).front() != dosName) continue;
            if (++seen > 1) return Tried::undecided;
            HostKind kind = HostKind::other;
            if (S_ISLNK(st.st_mode)) kind = HostKind::link;
            else if (S_ISDIR(st.st_mode)) kind = HostKind::folder;
            else if (S_ISREG(st.st_mode)) kind = HostKind::file;
            found = FolderEntry{candidate, dosName, kind};
        }
    }
    return seen == 0 ? Tried::absent : Tried::found;
}

}  // namespace

DiskCache::DiskCache(DiskCacheLimits limits) : state_(std::make_unique<State>()) { state_->limits = limits; }

DiskCache::~DiskCache() = default;

void DiskCache::setLimits(DiskCacheLimits limits) {
    State& c = *state_;
    c.limits = limits;
    c.makeRoomFor(0);
    if (c.heldOpen > c.heldAllowed()) c.letGoOfHeldFolders();
}

const DiskCacheLimits& DiskCache::limits() const { return state_->limits; }

const FolderTable& DiskCache::folderTable(const std::string& hostFolder) {
    return state_->currentTable(hostFolder, State::Need::whole).table;
}

std::optional<FolderEntryView> DiskCache::findInFolder(const std::string& hostFolder, std::string_view dosName) {
    State& c = *state_;
    c.dropTablesOfOtherRules();
    bool trusted = false;
    Kept* kept = c.known(hostFolder, nullptr, &trusted);
    // A table trusted in this step serves as it is (as currentTable would
    // give it), without a second search for it.
    if (trusted) c.touch(*kept);
    State::Look look;
    const struct stat& st = look.st;
    const bool looked = !trusted && findableByTrying(dosName);
    auto found = c.tables.end();
    bool current = false;
    if (looked) {
        if (!c.lookAt(hostFolder, State::Need::through, look))
            throw DosError{dosMessageForErrno(errno), "read folder", hostFolder};
        found = c.tables.find(FolderId{st.st_dev, st.st_ino});
        current = found != c.tables.end() && found->second.settled &&
                  sameAsKept(st, FolderId{st.st_dev, st.st_ino}, found->second);
        // A folder too large to read for one name: the host names that
        // could hold the name are tried instead.
        if (!current && st.st_size >= largeFolderBytes) {
            if (c.tried.size() >= triedAnswersKept) c.tried.clear();
            TriedAnswer& last = c.tried[hostFolder + '\0' + std::string(dosName)];
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            const std::int64_t modified = nanoseconds(st.st_mtim);
            const bool settled = nanoseconds(now) - modified > 2 * stampGranularity(st.st_mtim);
            if (!(last.device == st.st_dev && last.inode == st.st_ino && last.modified == modified &&
                  last.changed == nanoseconds(st.st_ctim))) {
                const int held = look.opened.fd >= 0                                ? look.opened.fd
                                 : found != c.tables.end() ? found->second.folder.fd
                                                           : -1;
                last.answer = tryHostNames(held, hostFolder, std::string(dosName), last.entry);
                last.device = st.st_dev;
                last.inode = st.st_ino;
                last.modified = settled ? modified : -1;
                last.changed = nanoseconds(st.st_ctim);
            }
            if (last.answer == Tried::absent) return std::nullopt;
            if (last.answer == Tried::found) return viewOf(last.entry);
        }
    }
    // A table the look just found current serves without a second search.
    Kept& k = trusted ? *kept
              : current ? c.foundCurrent(found->second, hostFolder, FolderId{st.st_dev, st.st_ino}, &look.opened)
                        : c.currentTable(hostFolder, State::Need::through, looked ? &look : nullptr);
    if (const std::size_t at = k.table.find(dosName); at != FolderTable::npos) return k.table.view(at);
    if (!k.throughOnly) return std::nullopt;
    const FolderTable& whole = c.currentTable(hostFolder, State::Need::whole).table;
    const std::size_t at = whole.find(dosName);
    if (at == FolderTable::npos) return std::nullopt;
    return whole.view(at);
}

std::vector<DosEntry> DiskCache::listDosEntries(
    const std::string& hostFolder, const std::function<bool(std::string_view dosName, HostKind kind)>& wanted) {
    const Kept& k = state_->currentTable(hostFolder, State::Need::whole);
    return dosEntriesOf(k.table, hostFolder, k.folder.fd, wanted);
}

bool DiskCache::folderTableKept(const std::string& hostFolder) {
    const Kept* k = state_->known(hostFolder);
    return k && !k->throughOnly;
}

std::vector<std::string> DiskCache::keptHostNames(const std::string& hostFolder,
                                                  bool (*wanted)(std::string_view hostName)) {
    std::vector<std::string> names;
    const Kept* k = state_->known(hostFolder);
    if (!k || k->throughOnly) return names;
    for (std::size_t i = 0; i < k->table.size(); ++i)
        if (wanted(k->table.hostName(i))) names.emplace_back(k->table.hostName(i));
    return names;
}

void DiskCache::forgetFolderTable(const std::string& hostFolder) {
    State& c = *state_;
    FolderId id;
    if (c.tableOfPath(hostFolder, id)) c.forget(id);
}

HostAt DiskCache::hostAt(const std::string& path) { return state_->hostAt(path); }

int DiskCache::heldFolder(const std::string& hostFolder) {
    const Kept* k = state_->lender(hostFolder);
    return k ? k->folder.fd : -1;
}

FolderLook DiskCache::lookAtFolder(const std::string& hostFolder) {
    State& c = *state_;
    if (const Kept* k = c.trustedTable(hostFolder)) return {0, k->mode, k->modified.tv_sec};
    struct stat st {};
    if (c.statPath(hostFolder, st) != 0) return {errno, 0, 0};
    return {0, st.st_mode, st.st_mtim.tv_sec};
}

int DiskCache::folderWriteAccess(const std::string& hostFolder) {
    State& c = *state_;
    Kept* k = c.trustedTable(hostFolder);
    if (k && k->writableInStep == c.step) return 0;
    const HostAt at = c.hostAt(hostFolder);
    if (::faccessat(at.fd, at.name, W_OK, 0) != 0) return errno;
    if (k) k->writableInStep = c.step;
    return 0;
}

void DiskCache::keepUnread(const std::string& hostFolder, int fd, std::uint64_t device, std::uint64_t inode) {
    State& c = *state_;
    FolderFd opened(c.heldOpen);
    opened.reset(fd);
    const FolderId id{static_cast<dev_t>(device), static_cast<ino_t>(inode)};
    // A folder whose table is kept (under another spelling) is held with it.
    // Half the held folders at most, so that the tables read meanwhile (a
    // walk goes across a level of the tree before it goes down) keep room.
    if (2 * c.unread.size() >= c.heldAllowed() || c.heldOpen > c.heldAllowed() || c.tables.count(id)) return;
    c.unread.insert_or_assign(id, std::move(opened));
    // Where the path led, as a guess for its next look (never as known: no
    // table of it is kept, and the path is looked at before any is).
    if (c.guesses.size() >= guessesKept) c.guesses.clear();
    c.guesses.insert_or_assign(hostFolder, PathSeen{id, 0, 0, nullptr, 0});
}

std::pair<std::uint64_t, std::uint64_t> DiskCache::currentIdentity(const std::string& hostFolder) {
    const FolderId id = *state_->currentTable(hostFolder, State::Need::whole).age;
    return {static_cast<std::uint64_t>(id.device), static_cast<std::uint64_t>(id.inode)};
}

void DiskCache::letGoOfHeldFolders() { state_->letGoOfHeldFolders(); }

void DiskCache::letGoOfDriveRoots() {
    for (const OpenRoot& r : state_->roots) ::close(r.fd);
    state_->roots.clear();
}

int DiskCache::driveRoot(const std::string& root) {
    for (const OpenRoot& r : state_->roots)
        if (r.path == root) return r.fd;
    const int fd = hostOpenAt(AT_FDCWD, root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) state_->roots.push_back(OpenRoot{root, fd});
    return fd;
}

void DiskCache::beginStep() {
    State& c = *state_;
    if (c.stepDepth++ == 0) {
        c.step = ++c.stepsBegun;
        // What the paths led to stays as a guess: their entries move over
        // without being hashed again. A guess kept from before for the same
        // path stays as it was; it differs only where a folder was replaced,
        // and then costs the next look a call at most.
        if (c.guesses.size() + c.paths.size() > guessesKept) c.guesses.clear();
        c.guesses.merge(c.paths);
        c.paths.clear();
    }
}

void DiskCache::endStep() {
    State& c = *state_;
    if (--c.stepDepth == 0) c.step = 0;
}

std::uint64_t DiskCache::stepNow() const { return state_->step; }

std::uint64_t DiskCache::tablesVersion() const { return state_->tablesChanged; }

std::uint64_t DiskCache::readingsNow() const { return state_->readings; }

DiskCache::HeldLock& DiskCache::heldLock() { return state_->lock; }

std::shared_ptr<void>& DiskCache::resolverMemo() { return state_->resolverMemo; }

DiskCache::Change::Change(DiskCache& cache) : cache_(cache), outer_(cache.state_->activeChange) {
    cache.state_->activeChange = this;
}

DiskCache::Change::~Change() {
    cache_.state_->activeChange = outer_;
    if (made_) return;
    for (const Expected& e : expected_) cache_.state_->forget(e.id);
}

void DiskCache::noteOwnChange(const std::string& hostFolder) { state_->noteOwnChange(hostFolder); }

void DiskCache::expectOwnChange(const std::string& hostFolder, const std::string& hostName, Edit edit) {
    State& c = *state_;
    FolderId id;
    Kept* kept = c.tableOfPath(hostFolder, id);
    if (!kept) return;
    Kept& k = *kept;
    Change* scope = c.activeChange;
    // Two entries that share a DOS name do not keep a table from following:
    // an edit only takes a name no other entry has or would take, so the
    // edited table is the one a new reading gives, and a search by halves
    // over it lands where it would over that one.
    bool follows = scope && k.settled && !k.throughOnly;
    if (follows && monotonicNow() - k.checked > clockTick()) {
        // Taken as current for the step, but looked at longer ago than a
        // tick: a change from outside since then would be hidden by the
        // folder's new time once the table follows the program's own, so
        // the folder is looked at once more first.
        struct stat st {};
        follows = (k.folder.fd >= 0 ? hostStat(k.folder.fd, st) : c.statPath(hostFolder, st)) == 0 &&
                  sameAsKept(st, id, k);
        if (follows) k.checked = monotonicNow();
    }
    if (!follows) {
        c.forget(id);
        // A reading of the folder before made() (for another entry of the
        // same change) would not show this entry yet: the change drops it too.
        if (scope) scope->expected_.push_back(Change::Expected{id, hostFolder, hostName, edit, 0});
        return;
    }
    scope->expected_.push_back(Change::Expected{id, hostFolder, hostName, edit, k.reading});
}

void DiskCache::Change::made() {
    made_ = true;
    State& c = *cache_.state_;
    for (std::size_t i = 0; i < expected_.size(); ++i) {
        const FolderId id = expected_[i].id;
        bool first = true;
        for (std::size_t j = 0; j < i && first; ++j) first = !(expected_[j].id == id);
        if (!first) continue;
        auto it = c.tables.find(id);
        // Read again meanwhile: that reading may or may not show the change.
        if (it == c.tables.end() || it->second.reading != expected_[i].reading) {
            if (it != c.tables.end()) c.forget(it);
            continue;
        }
        Kept& k = it->second;
        bool followed = true;
        for (std::size_t j = i; j < expected_.size() && followed; ++j)
            if (expected_[j].id == id) {
                followed = applyOwnEdit(k.table, expected_[j].hostName, expected_[j].edit);
            }
        c.recount(k);
        struct stat st {};
        // A table whose folder is no longer held open (let go of at a key
        // wait) looks at it by path; its identity tells it is the same one.
        if (!followed ||
            (k.folder.fd >= 0 ? hostStat(k.folder.fd, st) : c.statPath(expected_[i].folder, st)) != 0 ||
            st.st_dev != id.device || st.st_ino != id.inode) {
            c.forget(it);
            continue;
        }
        k.modified = st.st_mtim;
        k.changed = st.st_ctim;
        k.mode = st.st_mode;
        k.reading = ++c.readings;
        c.markCurrent(k, expected_[i].folder, id);
    }
}
