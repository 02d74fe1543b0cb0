/*
 * Does with bare system calls the disk work a menu needs, so that its cost can be set beside a
 * real run's. One entry point uses its list of folders as a queue: handling a folder appends its
 * sub-folders, until none is left. The other handles the working folder alone and times itself,
 * gathering sizes before its clock starts and removing its copies after it stops. A failed listing
 * or menu write ends the process with status 1.
 */
#include "baseline.h"
#include "plain_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::perror(("tvx_bench: " + what).c_str());
    std::exit(1);
}

// The caller's flags decide what an existing file means: O_TRUNC replaces its contents, O_EXCL
// makes the open fail and so ends the run. A short write counts as a failure too.
void writeAllAt(int dir, const char* name, const std::string& bytes, int flags) {
    const int fd = ::openat(dir, name, O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) fail(name);
    ::close(fd);
}

std::string readAllAt(int dir, const char* name) { return readWholeAt(dir, name).value_or(""); }

// A DIR line: name and extension apart, the size or <DIR>, a date.
std::string listingLine(std::string_view name, const struct stat& st) {
    const std::size_t dot = name.rfind('.');
    // Splits at the last dot: "a.tar.gz" gives "a.tar" and "gz". Without a dot, substr(0, npos)
    // keeps the whole name and the extension stays empty.
    std::string base(name.substr(0, dot)), ext(dot == std::string_view::npos ? "" : name.substr(dot + 1));
    for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Both formats cut the name to 8 and 3 characters and give 40 in all; a 19-digit size makes
    // that 50, so 64 is enough.
    char line[64];
    if (S_ISDIR(st.st_mode))
        std::snprintf(line, sizeof line, "%-8.8s %-3.3s <DIR>     12-24-26  3:17p\r\n", base.c_str(), ext.c_str());
    else
        std::snprintf(line, sizeof line, "%-8.8s %-3.3s %9lld 12-24-26  3:17p\r\n", base.c_str(), ext.c_str(),
                      static_cast<long long>(st.st_size));
    return line;
}

// The path is taken by value because the caller passes an element of waiting, which push_back
// below may reallocate.
void menuOfFolder(std::string path, std::vector<std::string>& waiting, const std::string& ans,
                  const std::string& bat) {
    DIR* entries = ::opendir(path.c_str());
    if (!entries) fail(path);
    // This descriptor belongs to the stream and is good only until closedir.
    const int dir = ::dirfd(entries);
    const int listingFd = ::openat(dir, "TVX.TMP", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (listingFd < 0) fail(path);
    std::vector<std::string> lines;
    bool menuThere = false;
    while (dirent* e = ::readdir(entries)) {
        const std::string_view name = e->d_name;
        struct stat st{};
        // The dot test also drops "." and "..", which would otherwise be queued without end.
        if (name.starts_with('.') || ::fstatat(dir, e->d_name, &st, 0) != 0) continue;
        lines.push_back(listingLine(name, st));
        if (S_ISDIR(st.st_mode)) waiting.push_back(path + "/" + e->d_name);
        // Without a Z-Z.ANS here, both menu files are written with no reading back to compare.
        menuThere = menuThere || name == "Z-Z.ANS";
    }
    std::sort(lines.begin(), lines.end());
    std::string listing = "\r\n Volume in drive C has no label\r\n Directory of  C:\\\r\n\r\n";
    for (const std::string& l : lines) listing += l;
    if (::write(listingFd, listing.data(), listing.size()) != static_cast<ssize_t>(listing.size())) fail(path);
    ::close(listingFd);
    readAllAt(dir, "TVX.TMP");
    ::unlinkat(dir, "TVX.TMP", 0);
    // A menu file that already holds the new bytes is left as it is: on this
    // host rewriting a file in place costs about four times its first
    // writing (blocks freed and taken again), and nobody can tell.
    for (const auto& [name, bytes] : {std::pair{"Z-Z.ANS", &ans}, std::pair{"Z-Z.BAT", &bat}})
        if (!menuThere || readAllAt(dir, name) != *bytes) writeAllAt(dir, name, *bytes, O_TRUNC);
    ::closedir(entries);
}

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

std::uintmax_t sizeOr0(const char* name) {
    struct stat st{};
    return ::stat(name, &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
}

}  // namespace

int baselineMain(std::uintmax_t ansBytes, std::uintmax_t batBytes) {
    const std::string ans(ansBytes, 'x'), bat(batBytes, 'x');
    std::vector<std::string> waiting{"."};
    // Goes by index, since the vector grows during the loop and iterators could be invalidated.
    for (std::size_t i = 0; i < waiting.size(); ++i) menuOfFolder(waiting[i], waiting, ans, bat);
    return 0;
}

int floorMain(const char* timesFile) {
    // The menu files tvx made here (a folder of many matches has pages
    // Z-Z2.ANS, ... too): as many files of the same sizes.
    std::vector<std::uintmax_t> menuSizes;
    if (DIR* here = ::opendir(".")) {
        while (dirent* e = ::readdir(here)) {
            const std::string_view name = e->d_name;
            if (name.starts_with("Z-Z") && (name.ends_with(".ANS") || name.ends_with(".BAT")))
                menuSizes.push_back(sizeOr0(e->d_name));
        }
        ::closedir(here);
    }
    const long long start = nowNs();
    const int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) fail(".");
    writeAllAt(dir, "FLOOR.TMP", "\r\n Volume in drive C has no label\r\n", O_EXCL);
    readAllAt(dir, "FLOOR.TMP");
    ::unlinkat(dir, "FLOOR.TMP", 0);
    readAllAt(dir, "../Z-KEY.COM");
    readAllAt(dir, "../TVX.CNF");
    const int listingFd = ::openat(dir, "FLOOR.TMP", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // fdopendir takes over its descriptor and closedir closes it, so a second one is opened and
    // dir stays usable afterwards. A failed openat hands on -1, which gives a null stream.
    DIR* entries = ::fdopendir(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listingFd < 0 || !entries) fail(".");
    std::string listing;
    std::vector<std::string> batchFiles;
    while (dirent* e = ::readdir(entries)) {
        const std::string_view name = e->d_name;
        struct stat st{};
        if (name.starts_with('.') || ::fstatat(dir, e->d_name, &st, 0) != 0) continue;
        listing += listingLine(name, st);
        // The length is tested first because size() - 4 would wrap on a shorter name and substr
        // would throw. The name is copied, as the next readdir may overwrite the entry.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".BAT") batchFiles.emplace_back(name);
    }
    ::closedir(entries);
    if (::write(listingFd, listing.data(), listing.size()) != static_cast<ssize_t>(listing.size())) fail(".");
    ::close(listingFd);
    for (const std::string& name : batchFiles) readAllAt(dir, name.c_str());
    ::unlinkat(dir, "FLOOR.TMP", 0);
    for (std::size_t i = 0; i < menuSizes.size(); ++i)
        writeAllAt(dir, ("FLOOR" + std::to_string(i) + ".TMP").c_str(), std::string(menuSizes[i], 'x'), O_EXCL);
    ::close(dir);
    const long long end = nowNs();
    // dir is closed by now, so the same numbered names are removed by path from the working
    // folder.
    for (std::size_t i = 0; i < menuSizes.size(); ++i) ::unlink(("FLOOR" + std::to_string(i) + ".TMP").c_str());
    std::ofstream(timesFile) << start << '\n' << end << '\n';
    return 0;
}
