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
#include "platform/dosfs/dos_names.h"
#include "platform/machine/listing_format.h"

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

std::string upper(std::string_view s) {
    return upperAscii(std::string(s));
}

// The first argument that is not a switch ("/W").
std::string firstArgument(std::string_view rest) {
    while (true) {
        rest = trim(rest);
        if (rest.empty()) return "";
        std::size_t end = rest.find_first_of(" \t");
        std::string_view word = rest.substr(0, end);
        if (word.front() != '/') return std::string(word);
        if (end == std::string_view::npos) return "";
        rest.remove_prefix(end);
    }
}

// Whether the switches hold /AD (or /A:D): list the folders only. The tree
// walk asks for them alone, so that it does not look at every file.
bool foldersOnlySwitch(std::string_view rest) {
    for (rest = trim(rest); !rest.empty(); rest = trim(rest)) {
        std::size_t end = rest.find_first_of(" \t");
        const std::string word = upper(rest.substr(0, end));
        if (word == "/AD" || word == "/A:D") return true;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end);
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
};

Pattern parsePattern(std::string_view text) {
    if (text == "." || text == "..") return {patternField(text, 8), patternField("", 3)};
    std::size_t dot = text.find('.');
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    return {patternField(text.substr(0, dot), 8), patternField(ext, 3)};
}

bool fieldMatches(const std::string& pattern, const std::string& value) {
    std::string padded = value;
    padded.resize(pattern.size(), ' ');
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != padded[i]) return false;
    return true;
}

bool matches(const Pattern& p, const ListingEntry& e) {
    return fieldMatches(p.name, e.name) && fieldMatches(p.extension, e.extension);
}

ListingEntry listingEntry(const std::string& dosName, bool isDirectory, std::uint64_t size, std::int64_t modifiedTime) {
    // "." and ".." are names of their own, not an extension; a name with two
    // full stops is split at its last one, as DOSBox lists it.
    DosNameFields fields = dosNameFields(dosName);
    ListingEntry e;
    e.name = fields.name;
    e.extension = fields.extension;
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

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// The folder a DIR argument lists and the pattern of its entries shown.
struct ListedFolder {
    DosDisk::Found target;
    std::string folder;        // the argument's folder part
    std::string last;          // the pattern
    bool argNamesFolder = false;
};

ListedFolder listedFolder(const DosDisk& disk, const std::string& arg) {
    // A path that names a folder lists it whole; otherwise its last
    // component is the pattern of the entries to list.
    ListedFolder l;
    std::size_t cut = arg.find_last_of("\\/:");
    cut = cut == std::string::npos ? 0 : cut + 1;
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

// The listing, of the folder found already when the caller looked for it.
std::string dirOutput(const DosDisk& disk, const std::string& arg, bool foldersOnly,
                      const std::optional<ListedFolder>& found = std::nullopt) {
    using namespace interpreterText;
    char drive = driveOf(disk, arg);
    if (!driveMapped(disk, drive)) return messageLine(invalidDrive);

    const ListedFolder listed = found ? *found : listedFolder(disk, arg);
    const DosDisk::Found& target = listed.target;
    const std::string& folder = listed.folder;
    const std::string& last = listed.last;
    const bool argNamesFolder = listed.argNamesFolder;
    const std::string& absolute = target.dos;
    std::string output = directoryHeader(drive, absolute);
    if (!target.exists || !target.isDirectory) return output + messageLine(fileNotFound);

    Pattern pattern = parsePattern(last);
    // "*.*" lets every entry through: nothing to match.
    const bool everything = pattern.name == std::string(8, '?') && pattern.extension == std::string(3, '?');
    std::vector<DosEntry> entries;
    try {
        // Only the entries the pattern lets through are looked at; with /AD
        // the folder's table says which may be folders (or links to them),
        // so that no file is.
        entries = disk.cache().listDosEntries(target.host, [&](std::string_view dosName, HostKind kind) {
            return (!foldersOnly || kind == HostKind::folder || kind == HostKind::link) &&
                   (everything || matches(pattern, listingEntry(std::string(dosName), false, 0, 0)));
        });
    } catch (const DosError& e) {
        // A folder the user may not read shows nothing, like one gone
        // meanwhile; any other failure (a device error) is no empty folder
        // and is told.
        if (e.message != dosmsg::permissionDenied && e.message != dosmsg::pathNotFound) {
            // Told by the folder's DOS path, as the command named it.
            std::string named = argNamesFolder ? arg : folder;
            if (named.size() > 1 && (named.back() == '\\' || named.back() == '/') && named[named.size() - 2] != ':')
                named.pop_back();
            throw DosError{e.message, "read folder", named};
        }
        return output + messageLine(fileNotFound);
    }
    std::vector<ListingEntry> lines;
    lines.reserve(entries.size() + 2);
    if (absolute.size() > 3) {  // not a root: the folder itself and its parent
        lines.push_back(listingEntry(".", true, 0, disk.cache().lookAtFolder(target.host).modifiedTime));
        lines.push_back(listingEntry("..", true, 0, disk.cache().lookAtFolder(target.parentHost).modifiedTime));
    }
    for (const auto& e : entries)
        if (e.isDirectory || !foldersOnly) lines.push_back(listingEntry(e.dosName, e.isDirectory, e.size, e.modifiedTime));

    std::size_t shown = 0;
    ListingClock clock;
    output.reserve(output.size() + 40 * lines.size() + 64);
    for (const auto& line : lines) {
        if (!everything && !matches(pattern, line)) continue;
        appendEntryLine(output, line, clock);
        ++shown;
    }
    if (shown == 0) return output + messageLine(fileNotFound);
    return output + summaryLine(shown, bytesFreeOn(disk, target.host));
}

std::string volOutput(const DosDisk& disk, const std::string& arg) {
    char drive = driveOf(disk, arg);
    if (!driveMapped(disk, drive)) return messageLine(interpreterText::invalidDrive);
    return volumeLines(drive);
}

// A command line's command word and what follows it.
struct CommandWords {
    std::string word;        // upper case
    std::string_view rest;   // after the word
};

CommandWords commandWords(std::string_view line) {
    std::size_t wordEnd = 0;
    while (wordEnd < line.size() && std::isalnum(static_cast<unsigned char>(line[wordEnd]))) ++wordEnd;
    return {upper(line.substr(0, wordEnd)), line.substr(wordEnd)};
}

std::string outputOf(const DosDisk& disk, const CommandWords& c, const std::optional<ListedFolder>& listed) {
    const std::string arg = firstArgument(c.rest);
    if (c.word == "DIR") return dirOutput(disk, arg, foldersOnlySwitch(c.rest), listed);
    if (c.word == "VOL") return volOutput(disk, arg);
    return messageLine(interpreterText::badCommand);
}

// The folder a DIR lists, when its output may not show the file it goes
// to: only a listing of that file's own folder can (DOS has it there,
// empty, while the command runs). Nothing when it may show it, or when
// that cannot be told (a link on the way, a path that does not resolve).
std::optional<ListedFolder> listedAwayFrom(const DosDisk& disk, const CommandWords& c, const std::string& target) {
    try {
        const std::string arg = firstArgument(c.rest);
        if (!driveMapped(disk, driveOf(disk, arg))) return std::nullopt;
        ListedFolder listed = listedFolder(disk, arg);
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

std::string commandOutput(const DosDisk& disk, const std::string& command) {
    std::string_view line = trim(command);
    if (line.empty()) return "";
    return outputOf(disk, commandWords(line), std::nullopt);
}

std::string runCommandLine(DosDisk& disk, const std::string& commandLine) {
    std::size_t redirect = commandLine.find('>');
    std::string command = commandLine.substr(0, redirect);
    if (redirect == std::string::npos) return commandOutput(disk, command);  // no console to show it on
    bool append = redirect + 1 < commandLine.size() && commandLine[redirect + 1] == '>';
    std::string target = std::string(trim(std::string_view(commandLine).substr(redirect + (append ? 2 : 1))));
    target = target.substr(0, target.find_first_of(" \t"));
    if (target.empty()) return commandOutput(disk, command);
    // The file exists (empty) before the command runs, so a listing of its
    // folder shows it, as on DOS. Output that cannot show it is written over
    // what the file held, which is then cut, to the same end. Only a listing
    // can show a file.
    const std::string_view line = trim(command);
    const CommandWords words = commandWords(line);
    std::optional<ListedFolder> listed;
    if (!append && words.word == "DIR") listed = listedAwayFrom(disk, words, target);
    if (append || (words.word == "DIR" && !listed)) {
        OpenFile out = disk.openForOutput(target, append);
        std::string output = line.empty() ? "" : outputOf(disk, words, std::nullopt);
        out.append(output);
        return output;
    }
    OpenFile out = disk.openForOverwrite(target);
    std::string output;
    try {
        output = line.empty() ? "" : outputOf(disk, words, listed);
    } catch (...) {
        out.cutAfterWritten();  // as emptied, as DOS leaves it
        throw;
    }
    out.append(output);
    out.cutAfterWritten();
    return output;
}
