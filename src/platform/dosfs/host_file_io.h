#pragma once
// The host side of the DOS file operations: whole reads and writes on
// descriptors, the checks DOS makes before a write (a folder, a read-only
// file or folder refuses), and files made whole before they take the old
// one's place. Every failure throws DosError naming the DOS path.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dosfs/dos_paths.h"
#include "platform/dosfs/whole_files.h"

class DiskCache;

void writeAll(int fd, std::string_view bytes, const char* operation, std::string_view path);
void writeAllAt(int fd, std::string_view bytes, std::uint64_t offset, const char* operation, std::string_view path);
// Up to length bytes at an offset (fewer at the end of the file).
std::string readAllAt(int fd, std::uint64_t offset, std::size_t length, std::string_view path);

struct stat;

// Closes the descriptor on every way out.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int descriptor) : fd(descriptor) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
};

// Refuses a file (or folder) that DOS would see as read-only. The owner's
// write bit is checked itself, so that a superuser is refused like anyone.
void requireWritable(DiskCache& cache, const std::string& host, const char* operation, std::string_view path);
// The same for a folder, from what its table's last look in this disk step
// found where there was one.
void requireWritableFolder(DiskCache& cache, const std::string& hostFolder, const char* operation, std::string_view path);
// The existing regular file to write, or an error when it is a folder.
Resolved writableTarget(DiskCache& cache, const DosDrives& drives, std::string_view path, const char* operation);
// writableTarget's checks on a path already resolved.
void requireWritableTarget(const DosDrives& drives, const Resolved& r, std::string_view path, const char* operation);
// The checks DOS makes on a file just opened for writing (fd, or -1 with
// errno from the open): the host's refusal, and the owner's write bit, which
// a superuser is refused by too. st gets the open file's look.
void requireOpenedForWriting(DiskCache& cache, const std::string& host, int fd, struct stat& st, const char* operation,
                             std::string_view path);
// Opens an existing file (resolved as r) to be written in place, after the
// checks DOS makes, which writableTarget's stat and access test would make
// apart: the host's refusal of the open, and the owner's write bit, which a
// superuser is refused by too. st gets the open file's look.
int openWritableInPlace(const Resolved& r, int flags, struct stat& st, const char* operation, std::string_view path);
// A new empty file, created only when nothing (not even a hidden entry or a
// dangling link) holds the host name. Nothing can be half-written in it.
// Returns its descriptor, open for writing.
int createEmpty(const Resolved& r, const char* operation, std::string_view path);
std::string readWhole(int fd, const char* operation, std::string_view path);
// Opens an existing file for reading; a missing one is "File not found".
int openExisting(DiskCache& cache, const DosDrives& drives, std::string_view path, const char* operation);
// The same for a file resolved already, found there and not a folder.
int openResolved(DiskCache& cache, const Resolved& r, const char* operation, std::string_view path);
// The host folder of a host file.
std::string folderOf(const std::string& hostFile);
// The file that writing bytes over path replaces or creates, after the
// checks DOS makes first; nothing when the file already holds exactly these
// bytes. heldNow is what the writer read the file to hold in this disk step,
// if it did (DosDisk::FileBytes). absoluteDos, when given, gets the file's
// absolute DOS path where the resolution holds it whole (Resolved), and is
// left empty where it does not.
std::optional<WholeFile> wholeFileFor(DiskCache& cache, const DosDrives& drives, std::string_view path,
                                      std::string_view bytes, const char* operation,
                                      const std::optional<std::string>& heldNow = std::nullopt,
                                      std::string* absoluteDos = nullptr);
// Empties a file in place, or creates it empty: with no bytes to write there
// is nothing a crash could leave half done, so no temporary either. Returns
// its descriptor, open for writing.
int emptyFile(const Resolved& r, const char* operation, std::string_view path);
// Creates a file that does not exist yet with all of its bytes at once.
void writeNewFile(const Resolved& r, std::string_view path, std::string bytes);
