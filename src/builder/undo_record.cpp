#include "builder/undo_record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "platform/dosfs/ascii_case.h"
#include "platform/dosfs/dos_error.h"
#include "platform/dosfs/dos_folder_tables.h"

namespace {

// The record's layout, in lines ending CR LF, so that DOS's TYPE shows it:
//   TVX UNDO 1
//   FOLDER <digest>            (empty digest: no menu made yet)
// then for each file
//   FILE <DOS name>
//   WROTE <digest>
//   BEFORE <length>            followed by that many bytes and a CR LF
//   (or BEFORE NONE when tvx made the file)
const std::string_view crlf = "\r\n";
const std::string_view heading = "TVX UNDO 1";

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// Reads the record's lines and counted bytes from the front of the text.
struct RecordReader {
    std::string_view rest;
    bool failed = false;

    std::string_view line() {
        const std::size_t end = rest.find(crlf);
        if (end == std::string_view::npos) {
            failed = true;
            return {};
        }
        std::string_view got = rest.substr(0, end);
        rest.remove_prefix(end + crlf.size());
        return got;
    }
    // The rest of a line that starts with a word and a blank.
    std::string_view field(std::string_view word) {
        std::string_view got = line();
        if (!startsWith(got, word) || got.size() < word.size() + 1 || got[word.size()] != ' ') {
            failed = true;
            return {};
        }
        return got.substr(word.size() + 1);
    }
    std::string_view bytes(std::size_t length) {
        if (rest.size() < length + crlf.size() || rest.substr(length, crlf.size()) != crlf) {
            failed = true;
            return {};
        }
        std::string_view got = rest.substr(0, length);
        rest.remove_prefix(length + crlf.size());
        return got;
    }
};

std::string upperName(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = upperAsciiChar(c);
    return upper;
}

std::string nameOfPath(std::string_view dosPath) {
    const std::size_t slash = dosPath.find_last_of("\\:");
    return upperName(slash == std::string_view::npos ? dosPath : dosPath.substr(slash + 1));
}

std::optional<std::string> presentBytes(const DosDisk& disk, const std::string& dosPath) {
    return disk.readFileIfPresent(dosPath);
}

}  // namespace

UndoEntry* UndoRecord::find(std::string_view name) {
    for (UndoEntry& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

namespace {

// FNV-1a: enough to tell tvx's own bytes from a hand edit.
constexpr std::uint64_t fnvOffset = 14695981039346656037ull;
constexpr std::uint64_t fnvPrime = 1099511628211ull;

// The hash after more bytes. Every menu file made is hashed whole, so the
// loop takes 32 bytes a round, then 8, then one: the same hash, a fraction
// of the loop's own count and test per byte.
std::uint64_t hashOn(std::uint64_t hash, const unsigned char* p, const unsigned char* end) {
    for (; end - p >= 32; p += 32) {
#pragma GCC unroll 32
        for (int i = 0; i < 32; ++i) hash = (hash ^ p[i]) * fnvPrime;
    }
    for (; end - p >= 8; p += 8)
        for (int i = 0; i < 8; ++i) hash = (hash ^ p[i]) * fnvPrime;
    for (; p != end; ++p) hash = (hash ^ *p) * fnvPrime;
    return hash;
}

const unsigned char* bytesOf(std::string_view bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

// "size:hex", made in place.
std::string digestText(std::size_t size, std::uint64_t hash) {
    char text[20 + 1 + 16];
    char* at = std::to_chars(text, text + 20, size).ptr;
    *at++ = ':';
    for (int i = 15; i >= 0; --i, hash >>= 4) at[i] = "0123456789abcdef"[hash & 15];
    return std::string(text, at + 16);
}

// The hashes of two byte strings side by side. Each byte's step waits for
// the multiply of the step before, which leaves the multiplier idle most
// of the time: two hashes taken in one loop go in about the time of one.
std::array<std::uint64_t, 2> hashesOfTwo(std::string_view a, std::string_view b) {
    const unsigned char* p = bytesOf(a);
    const unsigned char* q = bytesOf(b);
    const std::size_t both = std::min(a.size(), b.size());
    std::uint64_t hashA = fnvOffset;
    std::uint64_t hashB = fnvOffset;
    std::size_t i = 0;
    for (; both - i >= 16; i += 16) {
#pragma GCC unroll 16
        for (std::size_t k = i; k < i + 16; ++k) {
            hashA = (hashA ^ p[k]) * fnvPrime;
            hashB = (hashB ^ q[k]) * fnvPrime;
        }
    }
    return {hashOn(hashA, p + i, p + a.size()), hashOn(hashB, q + i, q + b.size())};
}

}  // namespace

std::string bytesDigest(std::string_view bytes) {
    return digestText(bytes.size(), hashOn(fnvOffset, bytesOf(bytes), bytesOf(bytes) + bytes.size()));
}

std::vector<std::string> bytesDigests(const std::vector<std::string_view>& pieces) {
    std::vector<std::string> digests;
    digests.reserve(pieces.size());
    std::size_t k = 0;
    for (; pieces.size() - k >= 2; k += 2) {
        const std::array<std::uint64_t, 2> hashes = hashesOfTwo(pieces[k], pieces[k + 1]);
        digests.push_back(digestText(pieces[k].size(), hashes[0]));
        digests.push_back(digestText(pieces[k + 1].size(), hashes[1]));
    }
    if (k < pieces.size()) digests.push_back(bytesDigest(pieces[k]));
    return digests;
}

std::string undoRecordText(const UndoRecord& record) {
    std::size_t size = heading.size() + record.folderDigest.size() + 16;
    for (const UndoEntry& e : record.entries) size += e.name.size() + e.lastWritten.size() + e.before.size() + 64;
    std::string out;
    out.reserve(size);
    // A word, the rest of its line and the line end, into the one string.
    auto line = [&out](std::string_view word, std::string_view rest) {
        out.append(word).append(rest).append(crlf);
    };
    line(heading, {});
    line("FOLDER ", record.folderDigest);
    for (const UndoEntry& e : record.entries) {
        line("FILE ", e.name);
        line("WROTE ", e.lastWritten);
        if (!e.existedBefore) {
            line("BEFORE NONE", {});
            continue;
        }
        line("BEFORE ", std::to_string(e.before.size()));
        line(e.before, {});
    }
    return out;
}

std::optional<UndoRecord> parseUndoRecord(std::string_view bytes) {
    RecordReader in{bytes};
    if (in.line() != heading) return std::nullopt;
    UndoRecord record;
    // A record written before any menu has an empty digest, which leaves
    // "FOLDER" and its blank.
    record.folderDigest = std::string(in.field("FOLDER"));
    while (!in.failed && !in.rest.empty()) {
        UndoEntry e;
        e.name = std::string(in.field("FILE"));
        e.lastWritten = std::string(in.field("WROTE"));
        const std::string_view before = in.field("BEFORE");
        if (before != "NONE") {
            std::size_t length = 0;
            const auto [end, ec] = std::from_chars(before.data(), before.data() + before.size(), length);
            if (ec != std::errc{} || end != before.data() + before.size()) return std::nullopt;
            e.existedBefore = true;
            e.before = std::string(in.bytes(length));
        }
        // A name is one plain DOS name: the record reaches nothing outside
        // its own folder.
        if (e.name.empty() || e.name.find_first_of("\\/:") != std::string::npos) return std::nullopt;
        record.entries.push_back(std::move(e));
    }
    if (in.failed) return std::nullopt;
    return record;
}

void keepBefore(UndoRecord& record, std::string_view name, const std::optional<std::string>& present,
                std::string_view next) {
    keepBefore(record, name, present, next, bytesDigest(next));
}

void keepBefore(UndoRecord& record, std::string_view name, const std::optional<std::string>& present,
                std::string_view next, std::string nextDigest) {
    UndoEntry* e = record.find(name);
    if (!e) {
        record.entries.push_back(UndoEntry{std::string(name), present.has_value(), present.value_or(""), {}});
        e = &record.entries.back();
    } else if (present && (*present == next ? nextDigest : bytesDigest(*present)) != e->lastWritten) {
        // Not what tvx left there: the user's own version now. (A file that
        // holds its next bytes already has their digest: a menu made again.)
        e->existedBefore = true;
        e->before = *present;
    }
    // A file gone since tvx wrote it (a screen file deleted so that the
    // menu remakes itself) keeps the content noted first.
    e->lastWritten = std::move(nextDigest);
}

std::string undoRecordPath(std::string_view dosFolder) {
    std::string path(dosFolder);
    if (!path.empty() && path.back() != '\\' && path.back() != ':') path += '\\';
    return path + std::string(undoRecordName);
}

namespace {

// The record and, when there is one, the text it was read from.
UndoRecord readUndoRecordText(const DosDisk& disk, std::string_view dosFolder, std::optional<std::string>& text) {
    const std::string path = undoRecordPath(dosFolder);
    text = presentBytes(disk, path);
    if (!text) return {};
    std::optional<UndoRecord> record = parseUndoRecord(*text);
    // Written over, a damaged record would lose the originals it still
    // holds: the menu waits until the user has looked at it.
    if (!record) failDos(dosmsg::accessError, "read the undo record", path);
    return *record;
}

}  // namespace

UndoRecord readUndoRecord(const DosDisk& disk, std::string_view dosFolder) {
    std::optional<std::string> text;
    return readUndoRecordText(disk, dosFolder, text);
}

bool isTvxOwnFile(std::string_view dosName) {
    return startsWith(dosName, "Z-Z.") || startsWith(dosName, "Z-KEY.") || dosName == "TVX.TMP" ||
           dosName == "TVX.DIR" || dosName == "TVX.CNF";
}

std::string folderEntriesDigest(const DosDisk& disk, std::string_view dosFolder) {
    // The names alone, from the folder's table: no entry needs a look of its
    // own, however big the folder. The digest of the names one to a line,
    // each hashed as it comes: the lines joined were a copy of the folder's
    // names, the largest block of a large folder's pass.
    std::uint64_t hash = fnvOffset;
    std::size_t size = 0;
    disk.listDosEntries(dosFolder, [&hash, &size](std::string_view dosName, HostKind) {
        if (!isTvxOwnFile(dosName)) {
            hash = hashOn(hash, bytesOf(dosName), bytesOf(dosName) + dosName.size());
            hash = (hash ^ static_cast<unsigned char>('\n')) * fnvPrime;
            size += dosName.size() + 1;
        }
        return false;
    });
    return digestText(size, hash);
}

DosDisk::FileBytes undoRecordBeforeWriting(const DosDisk& disk, std::string_view dosFolder,
                                           std::vector<DosDisk::FileBytes>& files) {
    std::optional<std::string> held;
    UndoRecord record = readUndoRecordText(disk, dosFolder, held);
    std::vector<std::string_view> made;
    made.reserve(files.size());
    for (const DosDisk::FileBytes& f : files) made.emplace_back(f.bytes);
    std::vector<std::string> madeDigests = bytesDigests(made);
    for (std::size_t k = 0; k < files.size(); ++k) {
        DosDisk::FileBytes& f = files[k];
        f.heldNow = presentBytes(disk, f.dosPath);
        keepBefore(record, nameOfPath(f.dosPath), f.heldNow, f.bytes, std::move(madeDigests[k]));
    }
    record.folderDigest = folderEntriesDigest(disk, dosFolder);
    return {undoRecordPath(dosFolder), undoRecordText(record), std::move(held)};
}

void keepBeforeChanging(DosDisk& disk, std::string_view dosFolder, std::string_view name, const std::string& present,
                        std::string_view next) {
    UndoRecord record = readUndoRecord(disk, dosFolder);
    keepBefore(record, upperName(name), present, next);
    // Whole before the file changes, though not forced onto the disk: a
    // pass hooks a batch file in every folder of a tree, and a wait for the
    // disk each time would cost more than all the menus.
    disk.writeFilesTogether({{undoRecordPath(dosFolder), undoRecordText(record)}});
}
