#include "platform/dosfs/dos_folder_tables.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dosfs/dos_error.h"
#include "platform/dosfs/dos_names.h"
#include "platform/dosfs/host_primitives.h"

namespace {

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

}  // namespace

bool applyOwnEdit(FolderTable& table, const std::string& hostName, OwnEdit edit) {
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

namespace {

HostKind kindOf(int dirfd, const char* name, unsigned char type) {
    if (type == DT_UNKNOWN) {
        struct stat st {};
        if (hostStatAt(dirfd, name, st, AT_SYMLINK_NOFOLLOW) != 0) return HostKind::other;
        if (S_ISLNK(st.st_mode)) return HostKind::link;
        if (S_ISDIR(st.st_mode)) return HostKind::folder;
        return S_ISREG(st.st_mode) ? HostKind::file : HostKind::other;
    }
    if (type == DT_LNK) return HostKind::link;
    if (type == DT_DIR) return HostKind::folder;
    return type == DT_REG ? HostKind::file : HostKind::other;
}

}  // namespace

FolderTable readFolderTable(int folderFd, const std::string& hostFolder) {
    NameList names;
    std::vector<HostKind> kinds;
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const long got = hostList(folderFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw DosError{dosMessageForErrno(errno), "read folder", hostFolder};
        if (got == 0) break;
        std::size_t listed = 0;
        for (long at = 0; at < got; at += reinterpret_cast<const dirent64*>(buffer + at)->d_reclen) ++listed;
        if (names.size() + listed > kinds.capacity()) {
            // Room for this buffer's entries, and doubled for a folder read
            // in many; the names' text grows as a string does.
            kinds.reserve(std::max(names.size() + listed, 2 * kinds.capacity()));
            names.reserve(kinds.capacity());
        }
        for (long at = 0; at < got;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer + at);
            names.push_back(d->d_name);
            kinds.push_back(kindOf(folderFd, d->d_name, d->d_type));
            at += d->d_reclen;
        }
    }
    const NameList dosNames = dosNamesOf(names);
    // Sorted as indices, so that the entries are built once, in place; the
    // stable order keeps entries of one DOS name in the order the host lists
    // them.
    std::vector<std::uint32_t> order(names.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&dosNames](std::uint32_t a, std::uint32_t b) { return dosNames[a] < dosNames[b]; });
    FolderTable table;
    table.reserve(names.size(), names.textBytes() + dosNames.textBytes() + 2 * names.size());
    for (std::uint32_t i : order) {
        // "." and ".." stay in the table as the host lists them, so that
        // finding a name takes the same steps as the drive cache does. Like
        // a name left with a full stop at its end ("b.." is "B."), which no
        // DOS path can reach, they are never shown.
        const std::string_view dos = dosNames[i];
        const bool hidden = names[i] == "." || names[i] == ".." || (dos.size() > 1 && dos.back() == '.');
        table.add(names[i], dos, hidden ? HostKind::other : kinds[i]);
    }
    return table;
}

bool hasDuplicates(const FolderTable& table) {
    for (std::size_t i = 1; i < table.size(); ++i)
        if (table.dosName(i) == table.dosName(i - 1)) return true;
    return false;
}

void FolderTable::insert(std::size_t at, std::string_view hostName, std::string_view dosName, HostKind kind) {
    const Entry e{static_cast<std::uint32_t>(names_.size()), static_cast<std::uint16_t>(hostName.size()),
                  static_cast<std::uint8_t>(dosName.size()), kind};
    // Grown by a little, not doubled: a table read whole is reserved to its
    // size, and the program adds a name or two to it (its menu files). The
    // string's own reserve would double it, so the names move to a new one.
    const std::size_t needed = names_.size() + hostName.size() + dosName.size() + 2;
    if (needed > names_.capacity()) {
        std::string grown;
        grown.reserve(needed + needed / 16 + 32);
        grown += names_;
        names_.swap(grown);
    }
    if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.size() + entries_.size() / 16 + 4);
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

std::vector<DosEntry> dosEntriesOf(const FolderTable& table, const std::string& hostFolder, int folderFd,
                                   const std::function<bool(std::string_view dosName, HostKind kind)>& wanted) {
    std::string prefix = hostFolder + (hostFolder.empty() || hostFolder.back() != '/' ? "/" : "");
    std::vector<DosEntry> entries;
    // Room for every entry only where every entry may be taken; with wanted,
    // room is made from the first entry taken on, for the rest of the folder
    // up to a few hundred at a time: a caller that picks a few, or streams
    // the names through wanted and takes none, gets no copy of the folder.
    if (!wanted) entries.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table.kind(i) == HostKind::other || (wanted && !wanted(table.dosName(i), table.kind(i)))) continue;
        if (entries.size() == entries.capacity())
            entries.reserve(entries.size() + std::max(entries.size(), std::min<std::size_t>(table.size() - i, 256)));
        struct stat st;  // read only after a look that filled it
        // Following links: a broken link, or anything that is neither a file
        // nor a folder (a pipe would hang whoever reads it), is not shown.
        if ((folderFd >= 0 ? hostStatAt(folderFd, table.hostNameText(i), st, 0)
                           : hostStatAt(AT_FDCWD, (prefix + std::string(table.hostName(i))).c_str(), st, 0)) != 0)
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

std::vector<DosEntry> listDosEntries(const std::string& hostFolder,
                                     const std::function<bool(std::string_view dosName, HostKind kind)>& wanted) {
    const int fd = hostOpenAt(AT_FDCWD, hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw DosError{dosMessageForErrno(errno), "read folder", hostFolder};
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    return dosEntriesOf(readFolderTable(fd, hostFolder), hostFolder, fd, wanted);
}
