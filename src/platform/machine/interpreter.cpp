// The command interpreter's VOL and DIR, run in-process over the DOS disk.
#include "platform/machine/interpreter.h"

#include <cctype>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <vector>

#include "platform/dosfs/ascii_case.h"
#include "platform/dosfs/dos_disk.h"
#include "platform/dosfs/dos_error.h"
#include "platform/dosfs/disk_cache.h"
#include "platform/dosfs/dos_folder_tables.h"
#include "platform/machine/listing_format.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// The text up to its first blank or tab (all of it when it has none).
std::string_view firstWord(std::string_view s) {
    std::size_t end = 0;
    while (end < s.size() && !isBlank(s[end])) ++end;
    return s.substr(0, end);
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAsciiChar(a[i]) != upperAsciiChar(b[i])) return false;
    return true;
}

// The first argument that is not a switch ("/W").
std::string_view firstArgument(std::string_view rest) {
    for (rest = trim(rest); !rest.empty(); rest = trim(rest)) {
        const std::string_view word = firstWord(rest);
        if (word.front() != '/') return word;
        rest.remove_prefix(word.size());
    }
    return {};
}

// Whether the switches hold /AD (or /A:D): list the folders only. The tree
// walk asks for them alone, so that it does not look at every file.
bool foldersOnlySwitch(std::string_view rest) {
    for (rest = trim(rest); !rest.empty(); rest = trim(rest)) {
        const std::string_view word = firstWord(rest);
        if (sameIgnoringCase(word, "/AD") || sameIgnoringCase(word, "/A:D")) return true;
        rest.remove_prefix(word.size());
    }
    return false;
}

// The drive a path names, or the current drive.
char driveOf(const DosDisk& disk, std::string_view path) {
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return upperAsciiChar(path[0]);
    return disk.currentDrive();
}

bool driveMapped(const DosDisk& disk, char drive) {
    return drive >= 'A' && drive <= 'Z' && !disk.drives().roots[drive - 'A'].empty();
}

// A name or an extension field of a DOS wildcard pattern, with "*" spread
// into "?" to the end of the field, padded with blanks as DOS keeps it.
std::string patternField(std::string_view part, std::size_t width) {
    std::string field;
    for (char c : part) {
        if (field.size() == width) break;
        if (c == '*') {
            field.append(width - field.size(), '?');
            break;
        }
        field += upperAsciiChar(c);
    }
    field.resize(width, ' ');
    return field;
}

struct Pattern {
    std::string name;       // 8
    std::string extension;  // 3
    // "*.*" lets every entry through: nothing to match.
    bool everything() const { return name == "????????" && extension == "???"; }
};

Pattern parsePattern(std::string_view text) {
    if (text == "." || text == "..") return {patternField(text, 8), patternField("", 3)};
    std::size_t dot = text.find('.');
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    return {patternField(text.substr(0, dot), 8), patternField(ext, 3)};
}

// A value shorter than its pattern field is taken as padded with blanks.
bool fieldMatches(std::string_view pattern, std::string_view value) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = i < value.size() ? value[i] : ' ';
        if (pattern[i] != '?' && pattern[i] != c) return false;
    }
    return true;
}

bool matches(const Pattern& p, const ListingEntry& e) {
    return fieldMatches(p.name, e.name) && fieldMatches(p.extension, e.extension);
}

// The entry line of a DOS name, split into its fields as dosNameFields
// splits it, without copying it: "." and ".." are names of their own, not
// an extension; a name with two full stops is split at its last one, as
// DOSBox lists it.
ListingEntry listingEntry(std::string_view dosName, bool isDirectory, std::uint64_t size, std::int64_t modifiedTime) {
    const std::size_t dot = dosName.empty() || dosName.front() == '.' ? std::string_view::npos : dosName.rfind('.');
    ListingEntry e;
    e.name = dosName.substr(0, dot);
    e.extension = dot == std::string_view::npos ? std::string_view() : dosName.substr(dot + 1);
    e.isDirectory = isDirectory;
    e.size = size;
    e.modifiedTime = modifiedTime;
    return e;
}

std::uint64_t bytesFreeOn(const DosDisk& disk, const std::string& hostPath) {
    struct statvfs fs {};
    const int held = disk.cache().heldFolder(hostPath);
    if ((held >= 0 ? ::fstatvfs(held, &fs) : ::statvfs(hostPath.c_str(), &fs)) != 0) return 0;
    return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

bool hasWildcard(std::string_view s) {
    for (const char c : s)
        if (c == '*' || c == '?') return true;
    return false;
}

// The folder a DIR argument lists and the pattern of its entries shown.
// Both texts lie in the argument, or are the "*.*" of a whole folder.
struct ListedFolder {
    DosDisk::Found target;
    std::string_view folder;   // the argument's folder part
    std::string_view last;     // the pattern
    bool argNamesFolder = false;
};

ListedFolder listedFolder(const DosDisk& disk, std::string_view arg) {
    // A path that names a folder lists it whole; otherwise its last
    // component is the pattern of the entries to list.
    ListedFolder l;
    std::size_t cut = arg.size();
    while (cut > 0 && arg[cut - 1] != '\\' && arg[cut - 1] != '/' && arg[cut - 1] != ':') --cut;
    l.folder = arg.substr(0, cut);
    l.last = arg.substr(cut);
    // The path is resolved once, for its host folder and its DOS form alike.
    if (!hasWildcard(l.last) && !l.last.empty()) l.target = disk.lookUp(arg);
    l.argNamesFolder = l.target.exists && l.target.isDirectory;
    if (l.argNamesFolder) {
        l.last = "*.*";
    } else {
        l.target = disk.lookUp(l.folder);
    }
    if (l.last.empty()) l.last = "*.*";
    return l;
}

// Which entries a listing shows: with /AD no file, and no entry the
// pattern keeps out.
struct EntriesShown {
    const Pattern& pattern;
    bool everything;
    bool foldersOnly;
    bool operator()(std::string_view dosName, HostKind kind) const {
        return (!foldersOnly || kind == HostKind::folder || kind == HostKind::link) &&
               (everything || matches(pattern, listingEntry(dosName, false, 0, 0)));
    }
};

// The entries of a folder made into listing lines at a time: some 180 KB
// of them, a few reads of the folder's table for the biggest folders.
constexpr std::size_t entriesPerSlice = 2048;

// The listing, of the folder found already when the caller looked for it.
std::string dirOutput(const DosDisk& disk, std::string_view arg, bool foldersOnly, const ListedFolder* found) {
    using namespace interpreterText;
    char drive = driveOf(disk, arg);
    if (!driveMapped(disk, drive)) return messageLine(invalidDrive);

    std::optional<ListedFolder> own;
    const ListedFolder& listed = found ? *found : own.emplace(listedFolder(disk, arg));
    const DosDisk::Found& target = listed.target;
    const std::string& absolute = target.dos;
    auto notFound = [&] {
        std::string output;
        appendDirectoryHeader(output, drive, absolute);
        output += messageLine(fileNotFound);
        return output;
    };
    if (!target.exists || !target.isDirectory) return notFound();

    const Pattern pattern = parsePattern(listed.last);
    const EntriesShown shown{pattern, pattern.everything(), foldersOnly};
    // The entries come from the disk a slice at a time, each slice made
    // into its lines before the next is read, so that a big folder's
    // entries are never all held at once beside its listing. Only the
    // entries the pattern lets through are looked at; with /AD the
    // folder's table says which may be folders (or links to them), so that
    // no file is. shownInFolder counts every entry the pattern lets
    // through, in the slice and past it. The disk gets a lambda that holds
    // only a reference to the slice, small enough for std::function to keep
    // without an allocation.
    struct Slice {
        const EntriesShown& shown;
        std::size_t skip = 0;
        std::size_t shownInFolder = 0;
        std::size_t taken = 0;
        bool operator()(std::string_view dosName, HostKind kind) {
            if (!shown(dosName, kind) || shownInFolder++ < skip) return false;
            return taken++ < entriesPerSlice;
        }
    } slicing{shown};
    const std::size_t& shownInFolder = slicing.shownInFolder;
    auto readSlice = [&](std::size_t skip) -> std::optional<std::vector<DosEntry>> {
        try {
            slicing.skip = skip;
            slicing.shownInFolder = slicing.taken = 0;
            return disk.cache().listDosEntries(
                target.host, [&slicing](std::string_view dosName, HostKind kind) { return slicing(dosName, kind); });
        } catch (const DosError& e) {
            // A folder the user may not read shows nothing, like one gone
            // meanwhile; any other failure (a device error) is no empty
            // folder and is told.
            if (e.message != dosmsg::permissionDenied && e.message != dosmsg::pathNotFound) {
                // Told by the folder's DOS path, as the command named it.
                std::string named(listed.argNamesFolder ? arg : listed.folder);
                if (named.size() > 1 && (named.back() == '\\' || named.back() == '/') && named[named.size() - 2] != ':')
                    named.pop_back();
                throw DosError{e.message, "read folder", named};
            }
            return std::nullopt;
        }
    };
    std::optional<std::vector<DosEntry>> slice = readSlice(0);
    if (!slice) return notFound();

    // The whole listing goes into one buffer, its room taken once: the
    // entry lines, the folder itself and its parent, the summary and the
    // header.
    std::string output;
    output.reserve(absolute.size() + entryLineLength * (shownInFolder + 5));
    appendDirectoryHeader(output, drive, absolute);
    std::size_t lines = 0;
    ListingClock clock;
    auto show = [&](const ListingEntry& line) {
        appendEntryLine(output, line, clock);
        ++lines;
    };
    if (absolute.size() > 3) {  // not a root: the folder itself and its parent
        DiskCache& cache = disk.cache();
        const ListingEntry itself = listingEntry(".", true, 0, cache.lookAtFolder(target.host).modifiedTime);
        const ListingEntry parent = listingEntry("..", true, 0, cache.lookAtFolder(target.parentHost).modifiedTime);
        // The disk's test has not seen these two.
        if (shown.everything || matches(pattern, itself)) show(itself);
        if (shown.everything || matches(pattern, parent)) show(parent);
    }
    // The rest passed the pattern as they were listed; a link that turned
    // out to lead to a file is still no folder.
    for (std::size_t skip = 0;;) {
        for (const DosEntry& e : *slice)
            if (e.isDirectory || !foldersOnly) show(listingEntry(e.dosName, e.isDirectory, e.size, e.modifiedTime));
        skip += entriesPerSlice;
        if (shownInFolder <= skip) break;
        slice = readSlice(skip);
        if (!slice) return notFound();
    }

    if (lines == 0) {
        output += messageLine(fileNotFound);
        return output;
    }
    appendSummaryLine(output, lines, bytesFreeOn(disk, target.host));
    return output;
}

std::string volOutput(const DosDisk& disk, std::string_view arg) {
    char drive = driveOf(disk, arg);
    if (!driveMapped(disk, drive)) return messageLine(interpreterText::invalidDrive);
    return volumeLines(drive);
}

enum class Verb { dir, vol, other };

// A command line's command, read once: its word, its first argument that is
// not a switch, and whether DIR is to list the folders only.
struct Command {
    Verb verb = Verb::other;
    std::string_view argument;
    bool foldersOnly = false;
};

Command commandOf(std::string_view line) {
    std::size_t wordEnd = 0;
    while (wordEnd < line.size() && std::isalnum(static_cast<unsigned char>(line[wordEnd]))) ++wordEnd;
    const std::string_view word = line.substr(0, wordEnd);
    const std::string_view rest = line.substr(wordEnd);
    const Verb verb = sameIgnoringCase(word, "DIR")   ? Verb::dir
                      : sameIgnoringCase(word, "VOL") ? Verb::vol
                                                      : Verb::other;
    return {verb, firstArgument(rest), verb == Verb::dir && foldersOnlySwitch(rest)};
}

std::string outputOf(const DosDisk& disk, const Command& c, const ListedFolder* listed) {
    switch (c.verb) {
    case Verb::dir: return dirOutput(disk, c.argument, c.foldersOnly, listed);
    case Verb::vol: return volOutput(disk, c.argument);
    case Verb::other: break;
    }
    return messageLine(interpreterText::badCommand);
}

// The output of a command line without its redirection.
std::string outputOfLine(const DosDisk& disk, std::string_view command) {
    const std::string_view line = trim(command);
    if (line.empty()) return "";
    return outputOf(disk, commandOf(line), nullptr);
}

// The folder a DIR lists, when its output may not show the file it goes
// to: only a listing of that file's own folder can (DOS has it there,
// empty, while the command runs). Nothing when it may show it, or when
// that cannot be told (a link on the way, a path that does not resolve).
std::optional<ListedFolder> listedAwayFrom(const DosDisk& disk, const Command& c, std::string_view target) {
    try {
        if (!driveMapped(disk, driveOf(disk, c.argument))) return std::nullopt;
        ListedFolder listed = listedFolder(disk, c.argument);
        const DosDisk::Found& folder = listed.target;
        if (!folder.exists || !folder.isDirectory || folder.viaLink || folder.host.empty()) return std::nullopt;
        const DosDisk::Found file = disk.lookUp(target);
        if (!file.exists || file.viaLink || folder.host == file.parentHost) return std::nullopt;
        return listed;
    } catch (const DosError&) {
        return std::nullopt;
    }
}

}  // namespace

std::string commandOutput(const DosDisk& disk, const std::string& command) { return outputOfLine(disk, command); }

std::string runCommandLine(DosDisk& disk, const std::string& commandLine) {
    const std::string_view whole = commandLine;
    const std::size_t redirect = whole.find('>');
    const std::string_view command = whole.substr(0, redirect);
    if (redirect == std::string_view::npos) return outputOfLine(disk, command);  // no console to show it on
    const bool append = redirect + 1 < whole.size() && whole[redirect + 1] == '>';
    const std::string_view target = firstWord(trim(whole.substr(redirect + (append ? 2 : 1))));
    if (target.empty()) return outputOfLine(disk, command);
    // The file exists (empty) before the command runs, so a listing of its
    // folder shows it, as on DOS. Output that cannot show it is written over
    // what the file held, which is then cut, to the same end. Only a listing
    // can show a file.
    const std::string_view line = trim(command);
    const Command c = commandOf(line);
    std::optional<ListedFolder> listed;
    if (!append && c.verb == Verb::dir) listed = listedAwayFrom(disk, c, target);
    if (append || (c.verb == Verb::dir && !listed)) {
        OpenFile out = disk.openForOutput(target, append);
        std::string output = line.empty() ? "" : outputOf(disk, c, nullptr);
        out.append(output);
        return output;
    }
    OpenFile out = disk.openForOverwrite(target);
    std::string output;
    try {
        output = line.empty() ? "" : outputOf(disk, c, listed ? &*listed : nullptr);
    } catch (...) {
        out.cutAfterWritten();  // as emptied, as DOS leaves it
        throw;
    }
    out.append(output);
    out.cutAfterWritten();
    return output;
}
