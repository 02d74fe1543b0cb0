#pragma once
// DOS files on host folders. Every operation takes a DOS path ("TVX.TMP",
// ".\Z-Z.BAT", "\TVX.CNF", "C:\UTIL\TVX.CNF"), resolves it case-blind through
// the DOS names of the host entries, and throws DosError on failure.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DosDrives {
    std::array<std::string, 26> roots{};  // host folder of each drive; "" when unmapped
    char currentDrive = 'C';
    std::string currentHostDir;           // host folder that is the DOS current directory
};

// The drives from TVX_DRIVE_A ... TVX_DRIVE_Z and the host's working
// directory (drive C is the working directory when none is set). Empty, with
// the reason in whyNot, when the working directory is on no drive.
std::optional<DosDrives> drivesFromEnvironment(std::string& whyNot);

// One host entry as DOS sees it.
struct DosEntry {
    std::string hostName;
    std::string dosName;   // 8.3, upper case: "AUTOEXEC.BAT", "LONGNA~1"
    bool isDirectory = false;
    std::uint64_t size = 0;
    std::int64_t modifiedTime = 0;  // seconds since the epoch
};

// The entries of a host folder that DOS sees, each with its DOS name, in
// ascending order of DOS name; with wanted given, only those whose DOS name
// it accepts (the others are not even looked at).
std::vector<DosEntry> listDosEntries(const std::string& hostFolder,
                                     const std::function<bool(const std::string& dosName)>& wanted = {});

// True when a host path (with its links followed) lies on a mapped drive.
bool onMappedDrive(const DosDrives& drives, const std::string& realHostPath);

class DosDisk {
public:
    DosDisk() = default;
    explicit DosDisk(DosDrives drives) : drives_(std::move(drives)) {}
    const DosDrives& drives() const { return drives_; }
    char currentDrive() const { return drives_.currentDrive; }
    // The DOS current directory of the current drive: "\" or "\GAMES\UTIL".
    std::string currentDosDir() const;

    // Host path of a DOS path. The folders on the way must exist; the last
    // component need not (it then becomes its DOS name in upper case).
    std::string hostPath(std::string_view dosPath) const;
    // The absolute DOS form of a path: "C:\GAMES\UTIL".
    std::string absoluteDosPath(std::string_view dosPath) const;

    // The host identity of a folder (device and inode): the same for every
    // path that reaches it, through host links too; "" when it is no folder.
    std::string folderIdentity(std::string_view dosPath) const;

    // True unless the path reaches, through host links, a place outside
    // every mapped drive (such a place is not walked, offered or written).
    bool insideDrives(std::string_view dosPath) const;

    // A path resolved once for whoever needs several of its forms (DIR).
    struct Found {
        bool exists = false;       // it names an entry DOS is shown
        bool isDirectory = false;
        std::string host;          // its host path ("" when it cannot be resolved)
        std::string parentHost;    // the host path of its DOS parent
        std::string dos;           // its absolute DOS form, as absoluteDosPath gives it
    };
    Found lookUp(std::string_view dosPath) const;

    bool fileExists(std::string_view dosPath) const;     // a regular file
    bool folderExists(std::string_view dosPath) const;
    // Length in bytes; 0 when the file does not exist.
    std::uint64_t fileLength(std::string_view dosPath) const;

    std::string readFile(std::string_view dosPath) const;
    // Replaces the whole file: the new bytes go to a temporary in the same
    // folder, onto the disk (fsync), and then take the old file's place, so
    // that a crash or a full disk leaves the old file or the new, whole. A
    // file that already holds these bytes is left alone; emptying one is
    // done in place.
    void writeFile(std::string_view dosPath, std::string_view bytes) const;
    struct FileBytes {
        std::string dosPath;
        std::string bytes;
    };
    // Replaces several files as one: each new file is whole before any old
    // one is replaced, and on failure every old file stays. For files the
    // program can make again: the new ones are not forced onto the disk
    // (no fsync) before they take their places.
    void writeFilesTogether(const std::vector<FileBytes>& files) const;
    // Appends, creating the file when absent.
    void appendFile(std::string_view dosPath, std::string_view bytes) const;
    // Checks that the file can be opened for appending (creating it empty
    // when absent), as DOS's OPEN FOR APPEND does.
    void openForAppend(std::string_view dosPath) const;
    // Writes bytes at an offset without shortening the file; creates it.
    void writeAt(std::string_view dosPath, std::uint64_t offset, std::string_view bytes) const;
    // Reads up to length bytes at an offset (fewer at the end of the file).
    std::string readAt(std::string_view dosPath, std::uint64_t offset, std::size_t length) const;
    void deleteFile(std::string_view dosPath) const;

    // Fixed-length records numbered from 1, each padded with blanks.
    std::uint64_t recordCount(std::string_view dosPath, std::size_t recordLength) const;
    std::string readRecord(std::string_view dosPath, std::uint64_t n, std::size_t recordLength) const;
    void writeRecord(std::string_view dosPath, std::uint64_t n, std::string_view text,
                     std::size_t recordLength) const;

    // Opens an existing file once for a step that reads and writes it more
    // than once (the progress file at each pass step, a batch file that the
    // hook reads and then appends to).
    class OpenFile openFile(std::string_view dosPath) const;

private:
    DosDrives drives_;
};

// A DOS file held open: its path resolved and checked once. Writes to a file
// that DOS sees as read-only are refused as DosDisk refuses them.
class OpenFile {
public:
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    OpenFile(OpenFile&& other) noexcept;
    ~OpenFile();

    std::uint64_t length() const;
    // Up to length bytes at an offset (fewer at the end of the file).
    std::string readAt(std::uint64_t offset, std::size_t length) const;
    std::string readAll() const;
    void writeAt(std::uint64_t offset, std::string_view bytes) const;
    // Adds the bytes at the end; a write that fails (a full disk) takes
    // back what it wrote.
    void append(std::string_view bytes) const;

private:
    friend class DosDisk;
    OpenFile(int fd, const char* writeRefusal, std::string dosPath, std::string hostFolder);
    void beforeWrite(const char* operation) const;
    int fd_ = -1;
    const char* writeRefusal_ = nullptr;  // the DOS message a write would meet
    std::string dosPath_;
    std::string hostFolder_;  // the folder holding the file
};

// Reads a text file line by line as DOS BASIC does: a line ends at CR LF, a
// lone LF or a lone CR; a last line without a line end is still a line. The
// text ends at the first end-of-file mark (Ctrl-Z, byte 26), which DOS
// editors and COPY CON write after it.
class TextReader {
public:
    TextReader(std::string bytes, std::string dosPath);
    bool atEnd() const { return pos_ >= bytes_.size(); }
    // Throws DosError "Input past end of file" when atEnd().
    std::string readLine();

private:
    std::string bytes_;
    std::string dosPath_;
    std::size_t pos_ = 0;
};
