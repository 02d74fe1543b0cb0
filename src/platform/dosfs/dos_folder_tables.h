#pragma once
// The DOS names of host folders, each folder read once and its table kept
// while the folder is unchanged, so that finding a name costs one look at the
// folder (its modification time) instead of a listing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class HostKind : std::uint8_t { file, folder, link, other };

struct FolderEntry {
    std::string hostName;
    std::string dosName;
    // As the folder lists it (a link is not followed); "other" for what DOS
    // is never shown, whatever it is.
    HostKind kind = HostKind::other;
};

// The entries of one folder, kept compact (a walk over a large tree keeps
// many): the names lie one after another in one string, each ended by a NUL
// so that a host name can be handed to the host as it is.
class FolderTable {
public:
    // Every entry the host lists (those DOS is not shown too, since they take
    // part in the naming), in order of DOS name.
    std::size_t size() const { return entries_.size(); }
    std::string_view hostName(std::size_t i) const { return {names_.data() + entries_[i].at, entries_[i].hostLength}; }
    const char* hostNameText(std::size_t i) const { return names_.data() + entries_[i].at; }
    std::string_view dosName(std::size_t i) const {
        const Entry& e = entries_[i];
        return {names_.data() + e.at + e.hostLength + 1, e.dosLength};
    }
    HostKind kind(std::size_t i) const { return entries_[i].kind; }
    FolderEntry entry(std::size_t i) const {
        return FolderEntry{std::string(hostName(i)), std::string(dosName(i)), kind(i)};
    }

    // Where the entry with this DOS name (already upper case), or this host
    // name, is; npos when there is none.
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t find(std::string_view dosName) const;
    std::size_t findHost(std::string_view hostName) const;

    // Building and editing: an entry added at the end or put in at a place,
    // and one taken out (its names stay in the string until enough of it is
    // taken-out names to be worth copying the rest).
    void add(std::string_view hostName, std::string_view dosName, HostKind kind) {
        insert(entries_.size(), hostName, dosName, kind);
    }
    void insert(std::size_t at, std::string_view hostName, std::string_view dosName, HostKind kind);
    void erase(std::size_t at) {
        unused_ += entries_[at].hostLength + 1u + entries_[at].dosLength + 1u;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        if (unused_ > 1024 && unused_ > names_.size() / 2) keepOnly([](std::size_t) { return true; });
    }
    // Keeps only the entries the test passes.
    template <typename Keep>
    void keepOnly(Keep keep) {
        std::vector<Entry> kept;
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (keep(i)) kept.push_back(entries_[i]);
        entries_ = std::move(kept);
        std::string names;
        for (Entry& e : entries_) {
            const std::size_t at = names.size();
            names.append(names_, e.at, e.hostLength + 1u + e.dosLength + 1u);
            e.at = static_cast<std::uint32_t>(at);
        }
        names_ = std::move(names);
        unused_ = 0;
    }
    void reserve(std::size_t entries, std::size_t nameBytes) {
        entries_.reserve(entries);
        names_.reserve(nameBytes);
    }

private:
    struct Entry {
        std::uint32_t at;  // where its host name starts in names_
        std::uint16_t hostLength;
        std::uint8_t dosLength;
        HostKind kind;
    };
    std::string names_;
    std::vector<Entry> entries_;
    std::size_t unused_ = 0;  // bytes of names_ that belong to no entry
};

// The table of a host folder, read again when the folder's modification
// time (with its nanoseconds), device or inode says that it changed, and
// while that time is too recent to tell a later change apart. Throws
// DosError when the folder cannot be read. The reference stays good until
// the next call. A kept folder is held open (within a share of the host's
// open-file limit), and a folder found current within the last clock tick
// (as each folder on a path is while the path is resolved) lends that
// descriptor to the look at what is in it, so the kernel takes one step
// instead of walking the whole path again.
const FolderTable& folderTable(const std::string& hostFolder);

// The entry of a folder with this DOS name (already upper case), if there is
// one: what folderTable(hostFolder).find gives, found without reading the
// folder again when its table was dropped for room but the entries that lead
// on (its folders and links) were kept.
std::optional<FolderEntry> findInFolder(const std::string& hostFolder, std::string_view dosName);

// Closes every folder held open (their tables stay, looked at by path from
// then on): before the program waits for a key, so that no folder it read
// keeps a removable drive busy, and when the host has no descriptor left.
void letGoOfHeldFolders();

// Whether a whole table of the folder is kept, and the host names in it that
// the test passes, without reading the folder.
bool folderTableKept(const std::string& hostFolder);
std::vector<std::string> keptHostNames(const std::string& hostFolder, bool (*wanted)(std::string_view hostName));

// Drops a folder's table, so that the next look reads it again whatever the
// host's clock says.
void forgetFolderTable(const std::string& hostFolder);

// One step of the program's work on the disk: a menu made, one folder of a
// walk over a tree listed, a pass taken up at its next folder. While a step
// is open, a folder found current is taken as it was for the rest of the
// step instead of being looked at again by every operation, so that a path
// is resolved once per folder, not once per operation; a change made from
// outside during the step is seen from the next step on, as one made just
// after it would be. The program's own changes are followed as always.
// Steps may nest; the outermost one counts.
class DiskStep {
public:
    DiskStep();
    ~DiskStep();
    DiskStep(const DiskStep&) = delete;
    DiskStep& operator=(const DiskStep&) = delete;
};

// The disk step open now (a number of its own), or 0 when none is.
std::uint64_t diskStepNow();
// A number that changes whenever a folder table is dropped, so that what was
// found through the tables before can be trusted while it stays the same
// (within a disk step).
std::uint64_t folderTablesVersion();

// A host path as a descriptor and a name to use with the *at() calls: from
// its folder's descriptor when that folder is kept, held open and was found
// current just now or in this step (the kernel then takes one step instead
// of walking the whole path), else AT_FDCWD and the whole path. The name
// points into the path given.
struct HostAt {
    int fd;
    const char* name;
};
HostAt hostAt(const std::string& path);

// The descriptor of a kept folder held open and found current just now or in
// this step, or -1.
int heldFolder(const std::string& hostFolder);

// A folder's mode and modification time, from its table's last look when
// that was in this step, else from a look now; error is the host's errno
// when the folder cannot be looked at.
struct FolderLook {
    int error = 0;
    unsigned mode = 0;
    std::int64_t modifiedTime = 0;  // seconds since the epoch
};
FolderLook lookAtFolder(const std::string& hostFolder);

// 0 when the program may write in the folder (access W_OK), else the host's
// errno; asked of the host once per folder in a disk step.
int folderWriteAccess(const std::string& hostFolder);

// Notes that the program is about to change a folder (or a file in it), so
// that a folder time made recent by the program's own write does not keep
// its table from being kept. A change from outside in the same clock tick
// as the program's own, after the program read the folder again, would then
// go unseen until the folder next changes; hosts whose file systems stamp
// times finely once they have been looked at (Linux 6.13 on) have no such
// tick.
void noteOwnChange(const std::string& hostFolder);

// What the program is about to do to one entry of a folder: add it, remove
// it, or replace it (a new file renamed over it).
enum class OwnEdit : std::uint8_t { add, remove, replace };

// The program's own changes to folders during one disk operation, so that
// the tables of those folders follow the changes instead of being read
// again. While a scope is open, expectOwnChange notes each change before it
// is made; made() then edits each table in place and takes its folder's new
// time with one stat, so that the table stays trusted. A table is edited
// only where the change cannot move the DOS name of any other entry,
// whatever order the host lists the folder in (the entry's name is its own
// upper-case 8.3 form and no other entry has it or would take it); otherwise,
// and when the scope ends without made() (a change failed half-way), the
// table is dropped and read again when next used.
class OwnChanges {
public:
    OwnChanges();
    OwnChanges(const OwnChanges&) = delete;
    OwnChanges& operator=(const OwnChanges&) = delete;
    ~OwnChanges();
    void made();

private:
    friend void expectOwnChange(const std::string& hostFolder, const std::string& hostName, OwnEdit edit);
    struct Expected {
        std::string folder;
        std::string hostName;
        OwnEdit edit;
        std::uint64_t reading;  // which reading of the folder the change applies to
    };
    std::vector<Expected> expected_;
    OwnChanges* outer_ = nullptr;
    bool made_ = false;
};

// Notes, just before the program adds, removes or replaces the entry with
// this host name, that the folder's table is to follow the change. The table
// must have been found current within a clock tick before (every operation
// resolves its path first), so what it may miss is a change from outside
// within a tick of the program's own, as with noteOwnChange. Outside a scope
// the table is simply dropped.
void expectOwnChange(const std::string& hostFolder, const std::string& hostName, OwnEdit edit);

// One host entry as DOS sees it.
struct DosEntry {
    std::string hostName;
    std::string dosName;   // 8.3, upper case: "AUTOEXEC.BAT", "LONGNA~1"
    bool isDirectory = false;
    std::uint64_t size = 0;
    std::int64_t modifiedTime = 0;  // seconds since the epoch
};

// The entries of a host folder that DOS sees, each with its DOS name, in
// ascending order of DOS name; with wanted given, only the entries it
// accepts (the others are not even looked at).
std::vector<DosEntry> listDosEntries(const std::string& hostFolder,
                                     const std::function<bool(std::string_view dosName, HostKind kind)>& wanted = {});
