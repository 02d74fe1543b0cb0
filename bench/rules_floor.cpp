// The baseline's work with what the program's own rules add to it, still
// with plain calls: the walk, the progress file, the undo record and whole
// files linked into place. See baseline.h.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "baseline.h"
#include "plain_files.h"

namespace {

constexpr std::size_t recordLength = 80;

[[noreturn]] void fail(const std::string& what) {
    std::perror(("tvx_bench: rules floor: " + what).c_str());
    std::exit(1);
}

std::string record(const std::string& text) {
    std::string r = text.substr(0, recordLength);
    r.resize(recordLength, ' ');
    return r;
}

void writeAt(int fd, const std::string& bytes, off_t at) {
    if (::pwrite(fd, bytes.data(), bytes.size(), at) != static_cast<ssize_t>(bytes.size())) fail("pwrite");
}

std::string readAt(int fd, std::size_t length, off_t at) {
    std::string bytes(length, '\0');
    const ssize_t n = ::pread(fd, bytes.data(), length, at);
    if (n < 0) fail("pread");
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
}

// A directory record's path: its text up to the first blank.
std::string pathOf(const std::string& record) { return record.substr(0, record.find(' ')); }

// The scratch listing, kept through the run and written over each time.
void writeScratch(int root, const std::string& listing) {
    const int fd = ::openat(root, "TVX.TMP", O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) fail("TVX.TMP");
    writeAt(fd, listing, 0);
    if (::ftruncate(fd, static_cast<off_t>(listing.size())) != 0) fail("ftruncate");
    ::close(fd);
}

// A DIR line of an entry: its name, and its size or <DIR>.
std::string line(std::string_view name, bool folder, long long size) {
    char text[64];
    std::snprintf(text, sizeof text, "%-12.12s %9s 12-24-26  3:17p\r\n", std::string(name).c_str(),
                  folder ? "<DIR>" : std::to_string(size).c_str());
    return text;
}

// The walk: each folder's sub-folders listed (names and kinds, as "DIR *."
// needs), the listing written into the scratch file, a record appended
// for each; the progress file's counter read and advanced at every folder.
long walk(int root, int progress) {
    writeAt(progress, record(" 3") + record(" 3") + record("."), 0);
    long records = 3;
    std::string text;
    for (long r = 3; r <= records; ++r) {
        readAt(progress, recordLength, 0);
        writeAt(progress, record(" " + std::to_string(r + 1)), 0);
        const std::string path = pathOf(readAt(progress, recordLength, static_cast<off_t>((r - 1) * recordLength)));
        const int folder = ::openat(root, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* entries = folder < 0 ? nullptr : ::fdopendir(folder);
        if (!entries) fail(path);
        std::string listing;
        std::vector<std::string> found;
        while (dirent* e = ::readdir(entries)) {
            const std::string_view name = e->d_name;
            if (e->d_type != DT_DIR || name.starts_with('.')) continue;
            listing += line(name, true, 0);
            found.push_back(path + "/" + e->d_name);
        }
        ::closedir(entries);
        writeScratch(root, listing);
        for (const std::string& f : found) writeAt(progress, record(f), static_cast<off_t>(records++ * recordLength));
    }
    return records;
}

// A file put in place whole: written into an unnamed file of the folder
// and linked in under its name once complete; one that holds these bytes
// already is left alone.
void putWhole(int dir, const char* name, const std::string& bytes) {
    const std::optional<std::string> present = readWholeAt(dir, name);
    if (present == bytes) return;
    const int fd = ::openat(dir, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
    if (fd < 0) fail(name);
    writeAt(fd, bytes, 0);
    if (!present) {
        if (::linkat(fd, "", dir, name, AT_EMPTY_PATH) != 0) fail(name);
    } else {
        // Replaced: linked under a temporary name, then renamed over the old.
        const std::string temporary = std::string(".tvx-") + name;
        if (::linkat(fd, "", dir, temporary.c_str(), AT_EMPTY_PATH) != 0 ||
            ::renameat(dir, temporary.c_str(), dir, name) != 0)
            fail(name);
    }
    ::close(fd);
}

// One folder's menu: the progress file's records read and its counter
// advanced; the folder listed with every entry looked at, the listing
// written into the scratch file and read back; the undo record and the
// menu pair put in place whole, under the folder's lock.
void menuOfFolder(int root, int progress, long r, const std::string& ans, const std::string& bat,
                  const std::string& undo) {
    readAt(progress, 3 * recordLength, 0);
    const std::string path = pathOf(readAt(progress, recordLength, static_cast<off_t>((r - 1) * recordLength)));
    writeAt(progress, record(" " + std::to_string(r + 1)), 0);
    const int folder = ::openat(root, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = folder < 0 ? nullptr : ::fdopendir(::dup(folder));
    if (!entries) fail(path);
    std::vector<std::string> lines;
    while (dirent* e = ::readdir(entries)) {
        const std::string_view name = e->d_name;
        struct stat st{};
        if (name.starts_with('.') || ::fstatat(folder, e->d_name, &st, 0) != 0) continue;
        lines.push_back(line(name, S_ISDIR(st.st_mode), static_cast<long long>(st.st_size)));
    }
    ::closedir(entries);
    std::sort(lines.begin(), lines.end());
    std::string listing;
    for (const std::string& l : lines) listing += l;
    writeScratch(root, listing);
    readWholeAt(root, "TVX.TMP");
    if (::flock(folder, LOCK_EX) != 0) fail("flock");
    putWhole(folder, "Z-Z.UND", undo);
    putWhole(folder, "Z-Z.ANS", ans);
    putWhole(folder, "Z-Z.BAT", bat);
    ::close(folder);
}

}  // namespace

int rulesFloorMain(std::uintmax_t ansBytes, std::uintmax_t batBytes, std::uintmax_t undoBytes) {
    const std::string ans(ansBytes, 'x'), bat(batBytes, 'x'), undo(undoBytes, 'x');
    const int root = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int progress = ::openat(root, "TVX.DIR", O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (root < 0 || progress < 0) fail("TVX.DIR");
    if (::flock(progress, LOCK_EX) != 0) fail("flock");
    const long records = walk(root, progress);
    for (long r = 3; r <= records; ++r) menuOfFolder(root, progress, r, ans, bat, undo);
    ::close(progress);
    if (::unlinkat(root, "TVX.TMP", 0) != 0 || ::unlinkat(root, "TVX.DIR", 0) != 0) fail("unlink");
    ::close(root);
    return 0;
}
