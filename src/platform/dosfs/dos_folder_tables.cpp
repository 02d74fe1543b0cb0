#include "platform/dosfs/dos_folder_tables.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <list>
#include <unordered_map>

#include "platform/dosfs/dos_error.h"
#include "platform/dosfs/dos_names.h"

namespace {

// Tables kept at most, so that a walk over a large tree stays small in
// memory; a folder dropped is simply read again when it is next used.
constexpr std::size_t keptFolders = 2048;
constexpr std::size_t keptEntries = 49152;  // about a megabyte and a half of names
// A table dropped for room keeps the entries that lead on (its folders and
// links), so that a path through it is still found without reading it
// again: a walk over a large tree goes through the same folders many times.
constexpr std::size_t keptThroughFolders = 4096;
constexpr std::size_t keptThroughEntries = 16384;

// A folder held open while its table is kept, so that the folders and
// files in it are looked at from it (one step for the kernel) instead of
// through their whole paths.
struct FolderFd {
    // How many are open, to keep within foldersHeldOpen.
    static std::size_t& open() {
        static std::size_t count = 0;
        return count;
    }
    int fd = -1;
    FolderFd() = default;
    FolderFd(FolderFd&& other) noexcept : fd(other.fd) { other.fd = -1; }
    FolderFd& operator=(FolderFd&& other) noexcept {
        if (this != &other) {
            reset(-1);
            fd = other.fd;  // still counted once
            other.fd = -1;
        }
        return *this;
    }
    ~FolderFd() { reset(-1); }
    void reset(int to) {
        if (fd >= 0) {
            ::close(fd);
            --open();
        }
        if (to >= 0) ++open();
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
    dev_t device = 0;
    ino_t inode = 0;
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
    std::list<std::string>::iterator age;  // its place in its list of ages
};

// Kept tables that may hold their folder open: a quarter of the host's limit
// on open files at most, so that the program's own files always have room.
// A quarter of those still free when first asked, that is: a program
// started with most of its descriptors taken by its parent holds few.
std::size_t foldersHeldOpen() {
    static const std::size_t allowed = [] {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return keptFolders;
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
        const std::size_t free = total > inUse ? total - inUse : 0;
        return std::min<std::size_t>(keptFolders, free / 4);
    }();
    return allowed;
}

std::uint64_t nextReading() {
    static std::uint64_t readings = 0;
    return ++readings;
}

OwnChanges*& activeChanges() {
    static OwnChanges* active = nullptr;
    return active;
}

std::unordered_map<std::string, Kept>& kept() {
    static std::unordered_map<std::string, Kept> tables;
    return tables;
}

using KeptIt = std::unordered_map<std::string, Kept>::iterator;

// The last few folders looked up, since each operation asks for the same
// few folders several times: comparing a path costs less than hashing it.
// Cleared whenever a table comes or goes (iterators do not outlive that).
struct RecentLookUps {
    static constexpr std::size_t size = 4;
    std::string folders[size];
    KeptIt found[size];
    bool used[size] = {};
    std::size_t next = 0;
    void clear() {
        for (bool& u : used) u = false;
    }
};
RecentLookUps& recent() {
    static RecentLookUps r;
    return r;
}

void forget(KeptIt it);

// Tables named by other rules than those in force now are dropped, all at
// once, when the rules change.
void dropTablesOfOtherRules() {
    static DosNameRules readBy;
    if (dosNameRules() == readBy) return;
    readBy = dosNameRules();
    while (!kept().empty()) forget(kept().begin());
}

KeptIt findKept(const std::string& folder) {
    dropTablesOfOtherRules();
    RecentLookUps& r = recent();
    for (std::size_t i = 0; i < RecentLookUps::size; ++i)
        if (r.used[i] && r.folders[i] == folder) return r.found[i];
    KeptIt it = kept().find(folder);
    if (it != kept().end()) {
        r.folders[r.next] = folder;
        r.found[r.next] = it;
        r.used[r.next] = true;
        r.next = (r.next + 1) % RecentLookUps::size;
    }
    return it;
}

// The kept folders from the one used last to the one used longest ago, the
// whole tables and the ones kept for the way through apart, with the number
// of entries each list holds.
struct Ages {
    std::list<std::string> folders;
    std::size_t entries = 0;
};
Ages& wholeAges() {
    static Ages ages;
    return ages;
}
Ages& throughAges() {
    static Ages ages;
    return ages;
}
Ages& agesOf(const Kept& k) { return k.throughOnly ? throughAges() : wholeAges(); }

// The disk step open now (0 when none) and the number of the last one.
std::uint64_t& currentStep() {
    static std::uint64_t step = 0;
    return step;
}
std::uint64_t& stepsBegun() {
    static std::uint64_t steps = 0;
    return steps;
}
int& stepDepth() {
    static int depth = 0;
    return depth;
}

// Bumped whenever a table is dropped (for room, or because its folder
// changed): what was found through it before may differ from what a new
// reading gives. A first reading, a table cut down to its folders and an
// edit that follows the program's own change leave it: none of them changes
// what was found before (an edit never moves another entry's name, and the
// program adds and removes files only).
std::uint64_t& tablesChanged() {
    static std::uint64_t changes = 0;
    return changes;
}

void forget(std::unordered_map<std::string, Kept>::iterator it) {
    ++tablesChanged();
    Ages& ages = agesOf(it->second);
    ages.entries -= it->second.table.size();
    ages.folders.erase(it->second.age);
    recent().clear();
    kept().erase(it);
}

// Moves a table to the front of its list: it has just been used.
void touch(Kept& k) {
    Ages& ages = agesOf(k);
    ages.folders.splice(ages.folders.begin(), ages.folders, k.age);
}

// Keeps only the entries that lead on, for a table dropped for room; a
// table with two entries of one name is dropped whole, since finding in
// part of it could land on the other one.
void keepThroughOnly(std::unordered_map<std::string, Kept>::iterator it);

// Makes room for a table of this many entries about to be kept whole.
void makeRoomFor(std::size_t entries) {
    Ages& whole = wholeAges();
    while (!whole.folders.empty() && (whole.folders.size() >= keptFolders || whole.entries + entries > keptEntries))
        keepThroughOnly(findKept(whole.folders.back()));
    Ages& through = throughAges();
    while (!through.folders.empty() &&
           (through.folders.size() > keptThroughFolders || through.entries > keptThroughEntries))
        forget(findKept(through.folders.back()));
}

// When the program last changed each folder, in nanoseconds.
std::unordered_map<std::string, std::int64_t>& ownChanges() {
    static std::unordered_map<std::string, std::int64_t> changes;
    return changes;
}

std::int64_t nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

// True when a look at a folder shows the same folder, unchanged, as a kept
// table describes.
bool sameAsKept(const struct stat& st, dev_t device, ino_t inode, const timespec& modified, const timespec& changed) {
    return st.st_dev == device && st.st_ino == inode && nanoseconds(st.st_mtim) == nanoseconds(modified) &&
           nanoseconds(st.st_ctim) == nanoseconds(changed);
}

// How far apart two changes of a folder must be for their times to differ:
// the host stamps files from its coarse clock, and file systems without
// sub-second times (FAT keeps two seconds) show no nanoseconds at all.
std::int64_t stampGranularity(const timespec& modified) {
    if (modified.tv_nsec == 0) return 2000000000;
    timespec res{};
    std::int64_t tick = clock_getres(CLOCK_REALTIME_COARSE, &res) == 0 ? nanoseconds(res) : 10000000;
    return std::max<std::int64_t>(tick, 1000000);
}

std::int64_t monotonicNow() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return nanoseconds(t);
}

// The host's clock tick, at least a millisecond.
std::int64_t clockTick() {
    timespec res{};
    std::int64_t tick = clock_getres(CLOCK_REALTIME_COARSE, &res) == 0 ? nanoseconds(res) : 10000000;
    return std::max<std::int64_t>(tick, 1000000);
}

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// True when a host name, upper-cased and without a full stop at its end,
// is this DOS name: the entry would take the name if nothing else had it.
bool wouldTake(std::string_view hostName, std::string_view dosName) {
    if (hostName.size() > 1 && hostName.back() == '.' && hostName != "..") hostName.remove_suffix(1);
    if (hostName.size() != dosName.size()) return false;
    for (std::size_t i = 0; i < hostName.size(); ++i)
        if (upperAscii(hostName[i]) != dosName[i]) return false;
    return true;
}

// True when an entry's DOS name is its own upper-case form, given whatever
// its neighbours are, and nothing else in the folder has or would take it:
// then where the host lists it, and whether it is there at all, changes no
// other entry's name (the numbering only looks at numbered names and at
// names taken).
bool standsAlone(const FolderTable& table, const std::string& hostName, const std::string& dosName,
                 std::size_t self) {
    // DOSBox-X looks for a taken name by halves over the entries in listing
    // order, so any entry added or removed can move another one's name.
    if (dosNameRules().namer != DosNamer::dosbox) return false;
    if (assignDosNames({hostName}).front() != dosName || !wouldTake(hostName, dosName)) return false;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (i != self && (table.dosName(i) == dosName || wouldTake(table.hostName(i), dosName))) return false;
    return true;
}

// Edits a table as the folder's next reading would give it; false when that
// cannot be told without the reading.
bool applyEdit(FolderTable& table, const std::string& hostName, OwnEdit edit) {
    const std::size_t found = table.findHost(hostName);
    if (edit == OwnEdit::add) {
        if (found != FolderTable::npos) return false;
        const std::string& dosName = hostName;  // it must be its own DOS name
        if (!standsAlone(table, hostName, dosName, FolderTable::npos)) return false;
        // The place after every name that sorts before it, found by halves.
        std::size_t at = 0, end = table.size();
        while (at < end) {
            const std::size_t mid = at + (end - at) / 2;
            if (table.dosName(mid) < dosName) at = mid + 1;
            else end = mid;
        }
        table.insert(at, hostName, dosName, HostKind::file);
        return true;
    }
    if (found == FolderTable::npos ||
        !standsAlone(table, std::string(table.hostName(found)), std::string(table.dosName(found)), found))
        return false;
    if (edit == OwnEdit::remove) table.erase(found);
    return true;
}

HostKind kindOf(int dirfd, const char* name, unsigned char type) {
    if (type == DT_UNKNOWN) {
        struct stat st {};
        if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return HostKind::other;
        if (S_ISLNK(st.st_mode)) return HostKind::link;
        if (S_ISDIR(st.st_mode)) return HostKind::folder;
        return S_ISREG(st.st_mode) ? HostKind::file : HostKind::other;
    }
    if (type == DT_LNK) return HostKind::link;
    if (type == DT_DIR) return HostKind::folder;
    return type == DT_REG ? HostKind::file : HostKind::other;
}

// Reads a folder just opened (at its start) in the host's order.
FolderTable readTable(int folderFd, const std::string& hostFolder) {
    std::vector<std::string> names;
    std::vector<HostKind> kinds;
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t got = ::getdents64(folderFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw DosError{dosMessageForErrno(errno), "read folder", hostFolder};
        if (got == 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer + at);
            names.emplace_back(d->d_name);
            kinds.push_back(kindOf(folderFd, d->d_name, d->d_type));
            at += d->d_reclen;
        }
    }
    std::vector<std::string> dosNames = assignDosNames(names);
    // Sorted as indices, so that the entries are built once, in place; the
    // stable order keeps entries of one DOS name in the order the host lists
    // them.
    std::vector<std::uint32_t> order(names.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&dosNames](std::uint32_t a, std::uint32_t b) { return dosNames[a] < dosNames[b]; });
    FolderTable table;
    std::size_t nameBytes = 0;
    for (std::size_t i = 0; i < names.size(); ++i) nameBytes += names[i].size() + dosNames[i].size() + 2;
    table.reserve(names.size(), nameBytes);
    for (std::uint32_t i : order) {
        // "." and ".." stay in the table as the host lists them, so that
        // finding a name takes the same steps as the drive cache does. Like
        // a name left with a full stop at its end ("b.." is "B."), which no
        // DOS path can reach, they are never shown.
        std::string& dos = dosNames[i];
        bool hidden = names[i] == "." || names[i] == ".." || (dos.size() > 1 && dos.back() == '.');
        table.add(names[i], dos, hidden ? HostKind::other : kinds[i]);
    }
    return table;
}

bool hasDuplicates(const FolderTable& table) {
    for (std::size_t i = 1; i < table.size(); ++i)
        if (table.dosName(i) == table.dosName(i - 1)) return true;
    return false;
}

void keepThroughOnly(std::unordered_map<std::string, Kept>::iterator it) {
    Kept& k = it->second;
    if (k.duplicates) {
        forget(it);
        return;
    }
    Ages& whole = wholeAges();
    whole.entries -= k.table.size();
    whole.folders.erase(k.age);
    const FolderTable& table = k.table;
    k.table.keepOnly([&table](std::size_t i) {
        return table.kind(i) == HostKind::folder || table.kind(i) == HostKind::link;
    });
    k.throughOnly = true;
    k.folder.reset(-1);
    k.reading = nextReading();  // a change expected on the whole table cannot be followed
    Ages& ages = throughAges();
    ages.folders.push_front(it->first);
    k.age = ages.folders.begin();
    ages.entries += k.table.size();
}

// True when a kept table may be taken as it stands without a look at its
// folder: it was found current in this disk step.
bool trustedInStep(const Kept& k) { return k.checkedInStep != 0 && k.checkedInStep == currentStep(); }

void markCurrent(Kept& k) {
    k.checked = monotonicNow();
    k.checkedInStep = currentStep();
    touch(k);
}

}  // namespace

void FolderTable::insert(std::size_t at, std::string_view hostName, std::string_view dosName, HostKind kind) {
    const Entry e{static_cast<std::uint32_t>(names_.size()), static_cast<std::uint16_t>(hostName.size()),
                  static_cast<std::uint8_t>(dosName.size()), kind};
    names_ += hostName;
    names_ += '\0';
    names_ += dosName;
    names_ += '\0';
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), e);
}

std::size_t FolderTable::find(std::string_view dosName) const {
    // Searched as the drive cache searches it, so that two entries with one
    // name (which its numbering can give) resolve to the same one.
    long low = 0;
    long high = static_cast<long>(entries_.size()) - 1;
    while (low <= high) {
        long mid = (low + high) / 2;
        int order = dosName.compare(this->dosName(static_cast<std::size_t>(mid)));
        if (order > 0) low = mid + 1;
        else if (order < 0) high = mid - 1;
        else return static_cast<std::size_t>(mid);
    }
    return npos;
}

std::size_t FolderTable::findHost(std::string_view hostName) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (this->hostName(i) == hostName) return i;
    return npos;
}

namespace {

// The kept folder that may lend its descriptor: held open, and found
// current just now (while a path is resolved, each folder on the way is)
// or in this disk step.
const Kept* lender(const std::string& folder) {
    auto it = findKept(folder);
    if (it == kept().end() || it->second.folder.fd < 0) return nullptr;
    const Kept& k = it->second;
    return trustedInStep(k) || monotonicNow() - k.checked <= clockTick() ? &k : nullptr;
}

int statPath(const std::string& path, struct stat& st) {
    const HostAt at = hostAt(path);
    return ::fstatat(at.fd, at.name, &st, 0);
}

int openFolder(const std::string& path) {
    const HostAt at = hostAt(path);
    return ::openat(at.fd, at.name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

enum class Need : std::uint8_t { whole, through };

// The kept table of a folder, current, read again when it is not (or when
// only its way-through entries are kept and the whole table is needed).
// looked, when given, is a look at the folder made just now.
Kept& currentTable(const std::string& hostFolder, Need need, const struct stat* looked = nullptr) {
    auto& tables = kept();
    auto it = findKept(hostFolder);
    if (it != tables.end() && trustedInStep(it->second) && (need == Need::through || !it->second.throughOnly)) {
        touch(it->second);
        return it->second;
    }
    struct stat st {};
    if (looked) st = *looked;
    else if (statPath(hostFolder, st) != 0) throw DosError{dosMessageForErrno(errno), "read folder", hostFolder};
    if (it != tables.end()) {
        Kept& k = it->second;
        if (k.settled && sameAsKept(st, k.device, k.inode, k.modified, k.changed) &&
            (need == Need::through || !k.throughOnly)) {
            markCurrent(k);
            if (k.folder.fd < 0 && !k.throughOnly && FolderFd::open() < foldersHeldOpen()) {
                // Let go of at a key wait: held again, once it is the same folder.
                FolderFd again;
                again.reset(openFolder(hostFolder));
                struct stat held {};
                if (again.fd >= 0 && ::fstat(again.fd, &held) == 0 && held.st_dev == k.device &&
                    held.st_ino == k.inode)
                    k.folder = std::move(again);
            }
            return k;
        }
        forget(it);
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    FolderFd folder;
    folder.reset(openFolder(hostFolder));
    if (folder.fd < 0 && (errno == EMFILE || errno == ENFILE)) {
        // Out of descriptors (others took them since the count): the held
        // folders make room, and are looked at by path from now on.
        letGoOfHeldFolders();
        folder.reset(openFolder(hostFolder));
    }
    // The folder read is the one the table describes, even if the path was
    // given to another one meanwhile.
    if (folder.fd < 0 || ::fstat(folder.fd, &st) != 0)
        throw DosError{dosMessageForErrno(errno), "read folder", hostFolder};
    FolderTable table = readTable(folder.fd, hostFolder);
    makeRoomFor(table.size());
    it = tables.emplace(hostFolder, Kept{}).first;
    recent().clear();
    Kept& k = it->second;
    k.table = std::move(table);
    Ages& ages = wholeAges();
    ages.folders.push_front(hostFolder);
    k.age = ages.folders.begin();
    ages.entries += k.table.size();
    if (FolderFd::open() <= foldersHeldOpen()) k.folder = std::move(folder);
    k.device = st.st_dev;
    k.inode = st.st_ino;
    k.modified = st.st_mtim;
    k.changed = st.st_ctim;
    k.mode = st.st_mode;
    k.duplicates = hasDuplicates(k.table);
    k.checked = monotonicNow();
    k.checkedInStep = currentStep();
    k.reading = nextReading();
    // A folder changed within a clock tick before it was read could change
    // again in the same tick without its time moving, so its table is read
    // again next time, unless that recent change came after the program
    // said it would change the folder (a time from before could belong to a
    // change that the program's own write then shares a tick with).
    const std::int64_t tick = stampGranularity(st.st_mtim);
    const std::int64_t modified = nanoseconds(st.st_mtim);
    auto own = ownChanges().find(hostFolder);
    k.settled = nanoseconds(now) - modified > 2 * tick || (own != ownChanges().end() && modified > own->second);
    if (own != ownChanges().end() && nanoseconds(now) - own->second > 2 * tick) ownChanges().erase(own);
    return k;
}

}  // namespace

HostAt hostAt(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && slash + 1 < path.size())
        if (const Kept* parent = lender(path.substr(0, slash))) return {parent->folder.fd, path.c_str() + slash + 1};
    return {AT_FDCWD, path.c_str()};
}

const FolderTable& folderTable(const std::string& hostFolder) { return currentTable(hostFolder, Need::whole).table; }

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

enum class Tried : std::uint8_t { absent, found, undecided };

// Tries every host name that could take the DOS name. None there: no entry
// has it. One: that entry has it, whatever else the folder holds (nothing
// else can take the name, so it cannot have been taken before it). More
// than one: which takes it depends on the listing order, so the folder must
// be read.
Tried tryHostNames(const std::string& hostFolder, const std::string& dosName, FolderEntry& found) {
    FolderFd opened;
    int folderFd = heldFolder(hostFolder);
    if (folderFd < 0) {
        opened.reset(::open(hostFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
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
            if (::fstatat(folderFd, candidate.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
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

std::optional<FolderEntry> findInFolder(const std::string& hostFolder, std::string_view dosName) {
    auto it = findKept(hostFolder);
    const bool trusted = it != kept().end() && trustedInStep(it->second);
    struct stat st {};
    const bool looked = !trusted && findableByTrying(dosName);
    if (looked) {
        if (statPath(hostFolder, st) != 0) throw DosError{dosMessageForErrno(errno), "read folder", hostFolder};
        const bool current = it != kept().end() && it->second.settled &&
                             sameAsKept(st, it->second.device, it->second.inode, it->second.modified,
                                        it->second.changed);
        if (!current && st.st_size >= largeFolderBytes) {
            // The last answer found by trying holds while the folder is
            // unchanged, as a table would.
            static struct {
                std::string folder, name;
                dev_t device = 0;
                ino_t inode = 0;
                std::int64_t modified = -1;
                std::int64_t changed = -1;
                Tried answer = Tried::undecided;
                FolderEntry entry;
            } last;
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            const std::int64_t modified = nanoseconds(st.st_mtim);
            const bool settled = nanoseconds(now) - modified > 2 * stampGranularity(st.st_mtim);
            if (!(last.folder == hostFolder && last.name == dosName && last.device == st.st_dev &&
                  last.inode == st.st_ino && last.modified == modified &&
                  last.changed == nanoseconds(st.st_ctim))) {
                last.answer = tryHostNames(hostFolder, std::string(dosName), last.entry);
                last.folder = hostFolder;
                last.name = dosName;
                last.device = st.st_dev;
                last.inode = st.st_ino;
                last.modified = settled ? modified : -1;
                last.changed = nanoseconds(st.st_ctim);
            }
            if (last.answer == Tried::absent) return std::nullopt;
            if (last.answer == Tried::found) return last.entry;
        }
    }
    Kept& k = currentTable(hostFolder, Need::through, looked ? &st : nullptr);
    if (const std::size_t at = k.table.find(dosName); at != FolderTable::npos) return k.table.entry(at);
    if (!k.throughOnly) return std::nullopt;
    const FolderTable& whole = currentTable(hostFolder, Need::whole).table;
    const std::size_t at = whole.find(dosName);
    if (at == FolderTable::npos) return std::nullopt;
    return whole.entry(at);
}

FolderLook lookAtFolder(const std::string& hostFolder) {
    auto it = findKept(hostFolder);
    if (it != kept().end() && trustedInStep(it->second)) return {0, it->second.mode, it->second.modified.tv_sec};
    struct stat st {};
    if (statPath(hostFolder, st) != 0) return {errno, 0, 0};
    return {0, st.st_mode, st.st_mtim.tv_sec};
}

int folderWriteAccess(const std::string& hostFolder) {
    auto it = findKept(hostFolder);
    const bool trusted = it != kept().end() && trustedInStep(it->second);
    if (trusted && it->second.writableInStep == currentStep()) return 0;
    const HostAt at = hostAt(hostFolder);
    if (::faccessat(at.fd, at.name, W_OK, 0) != 0) return errno;
    if (trusted) it->second.writableInStep = currentStep();
    return 0;
}

int heldFolder(const std::string& hostFolder) {
    const Kept* k = lender(hostFolder);
    return k ? k->folder.fd : -1;
}

bool folderTableKept(const std::string& hostFolder) {
    auto it = findKept(hostFolder);
    return it != kept().end() && !it->second.throughOnly;
}

std::vector<std::string> keptHostNames(const std::string& hostFolder, bool (*wanted)(std::string_view hostName)) {
    std::vector<std::string> names;
    auto it = findKept(hostFolder);
    if (it == kept().end() || it->second.throughOnly) return names;
    const FolderTable& table = it->second.table;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (wanted(table.hostName(i))) names.emplace_back(table.hostName(i));
    return names;
}

void letGoOfHeldFolders() {
    if (FolderFd::open() == 0) return;
    for (auto& [folder, k] : kept()) k.folder.reset(-1);
}

void forgetFolderTable(const std::string& hostFolder) {
    auto it = findKept(hostFolder);
    if (it != kept().end()) forget(it);
}

void noteOwnChange(const std::string& hostFolder) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (ownChanges().size() >= keptFolders) ownChanges().clear();
    ownChanges()[hostFolder] = nanoseconds(now);
}

std::uint64_t diskStepNow() { return currentStep(); }

std::uint64_t folderTablesVersion() { return tablesChanged(); }

DiskStep::DiskStep() {
    if (stepDepth()++ == 0) currentStep() = ++stepsBegun();
}

DiskStep::~DiskStep() {
    if (--stepDepth() == 0) currentStep() = 0;
}

OwnChanges::OwnChanges() : outer_(activeChanges()) { activeChanges() = this; }

OwnChanges::~OwnChanges() {
    activeChanges() = outer_;
    if (made_) return;
    for (const Expected& e : expected_) forgetFolderTable(e.folder);
}

void OwnChanges::made() {
    made_ = true;
    auto& tables = kept();
    for (std::size_t i = 0; i < expected_.size(); ++i) {
        const std::string& folder = expected_[i].folder;
        bool first = true;
        for (std::size_t j = 0; j < i && first; ++j) first = expected_[j].folder != folder;
        if (!first) continue;
        auto it = findKept(folder);
        // Read again meanwhile: that reading may or may not show the change.
        if (it == tables.end() || it->second.reading != expected_[i].reading) {
            if (it != tables.end()) forget(it);
            continue;
        }
        Kept& k = it->second;
        const std::size_t before = k.table.size();
        bool followed = true;
        for (std::size_t j = i; j < expected_.size() && followed; ++j)
            if (expected_[j].folder == folder) followed = applyEdit(k.table, expected_[j].hostName, expected_[j].edit);
        wholeAges().entries += k.table.size();
        wholeAges().entries -= before;
        struct stat st {};
        // A table whose folder is no longer held open (let go of at a key
        // wait) looks at it by path; its identity tells it is the same one.
        if (!followed || (k.folder.fd >= 0 ? ::fstat(k.folder.fd, &st) : statPath(folder, st)) != 0 ||
            st.st_dev != k.device || st.st_ino != k.inode) {
            forget(it);
            continue;
        }
        k.modified = st.st_mtim;
        k.changed = st.st_ctim;
        k.mode = st.st_mode;
        k.reading = nextReading();
        markCurrent(k);
    }
}

void expectOwnChange(const std::string& hostFolder, const std::string& hostName, OwnEdit edit) {
    auto it = findKept(hostFolder);
    if (it == kept().end()) return;
    Kept& k = it->second;
    OwnChanges* scope = activeChanges();
    bool follows = scope && k.settled && !k.duplicates && !k.throughOnly;
    if (follows && monotonicNow() - k.checked > clockTick()) {
        // Taken as current for the step, but looked at longer ago than a
        // tick: a change from outside since then would be hidden by the
        // folder's new time once the table follows the program's own, so
        // the folder is looked at once more first.
        struct stat st {};
        follows = (k.folder.fd >= 0 ? ::fstat(k.folder.fd, &st) : statPath(hostFolder, st)) == 0 &&
                  sameAsKept(st, k.device, k.inode, k.modified, k.changed);
        if (follows) k.checked = monotonicNow();
    }
    if (!follows) {
        forget(it);
        return;
    }
    scope->expected_.push_back(OwnChanges::Expected{hostFolder, hostName, edit, k.reading});
}

std::vector<DosEntry> listDosEntries(const std::string& hostFolder,
                                     const std::function<bool(std::string_view dosName, HostKind kind)>& wanted) {
    const Kept& k = currentTable(hostFolder, Need::whole);
    const FolderTable& table = k.table;
    const int folderFd = k.folder.fd;
    std::string prefix = hostFolder + (hostFolder.empty() || hostFolder.back() != '/' ? "/" : "");
    std::vector<DosEntry> entries;
    entries.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table.kind(i) == HostKind::other || (wanted && !wanted(table.dosName(i), table.kind(i)))) continue;
        struct stat st {};
        // Following links: a broken link, or anything that is neither a file
        // nor a folder (a pipe would hang whoever reads it), is not shown.
        if ((folderFd >= 0 ? ::fstatat(folderFd, table.hostNameText(i), &st, 0)
                           : ::stat((prefix + std::string(table.hostName(i))).c_str(), &st)) != 0)
            continue;
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
        DosEntry e;
        e.hostName = table.hostName(i);
        e.dosName = table.dosName(i);
        e.isDirectory = S_ISDIR(st.st_mode);
        e.size = e.isDirectory ? 0 : static_cast<std::uint64_t>(st.st_size);
        e.modifiedTime = st.st_mtim.tv_sec;
        entries.push_back(std::move(e));
    }
    return entries;
}
