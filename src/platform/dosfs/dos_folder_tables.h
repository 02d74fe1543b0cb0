#pragma once
// The DOS names of a host folder as one compact table, read in one go, and
// edited as the program's own changes would change a new reading.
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

// An entry as a table (or an answer kept) holds it: good until that
// changes, which for the cache's is its next call.
struct FolderEntryView {
    std::string_view hostName;
    std::string_view dosName;
    HostKind kind = HostKind::other;
};
inline FolderEntryView viewOf(const FolderEntry& e) { return {e.hostName, e.dosName, e.kind}; }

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
    FolderEntryView view(std::size_t i) const { return {hostName(i), dosName(i), kind(i)}; }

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
        std::size_t count = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i) count += keep(i) ? 1 : 0;
        kept.reserve(count);
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (keep(i)) kept.push_back(entries_[i]);
        entries_ = std::move(kept);
        std::size_t bytes = 0;
        for (const Entry& e : entries_) bytes += e.hostLength + 1u + e.dosLength + 1u;
        std::string names;
        names.reserve(bytes);  // exactly: a table cut down is kept a long while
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
    // What the table takes in memory, its unused room too.
    std::size_t bytes() const { return names_.capacity() + entries_.capacity() * sizeof(Entry); }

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

// What the program does to one entry of a folder: adds it, removes it, or
// replaces it (a new file renamed over it).
enum class OwnEdit : std::uint8_t { add, remove, replace };

// Reads a folder just opened (at its start) into its table, named by the
// rules in force. Throws DosError naming hostFolder when it cannot be read.
FolderTable readFolderTable(int folderFd, const std::string& hostFolder);
// True when two entries share a DOS name (the numbering can give that).
bool hasDuplicates(const FolderTable& table);
// Edits a table as the folder's next reading would give it after the
// program's own change; false when that cannot be told without the reading
// (the entry's name is not its own upper-case 8.3 form, or another entry has
// or would take it, or the names follow rules under which any change can
// move another entry's name).
bool applyOwnEdit(FolderTable& table, const std::string& hostName, OwnEdit edit);

// One host entry as DOS sees it.
struct DosEntry {
    std::string hostName;
    std::string dosName;   // 8.3, upper case: "AUTOEXEC.BAT", "LONGNA~1"
    bool isDirectory = false;
    std::uint64_t size = 0;
    std::int64_t modifiedTime = 0;  // seconds since the epoch
};

// The entries of a table that DOS sees (links followed; a broken one, or
// anything neither a file nor a folder, is left out), with wanted given only
// those it accepts; looked at through the folder's descriptor when folderFd
// is one, else by path.
std::vector<DosEntry> dosEntriesOf(const FolderTable& table, const std::string& hostFolder, int folderFd,
                                   const std::function<bool(std::string_view dosName, HostKind kind)>& wanted);

// The entries of a host folder that DOS sees, each with its DOS name, in
// ascending order of DOS name, read now (no disk keeps them): for a folder
// no DOS disk is at hand for.
std::vector<DosEntry> listDosEntries(const std::string& hostFolder,
                                     const std::function<bool(std::string_view dosName, HostKind kind)>& wanted = {});
