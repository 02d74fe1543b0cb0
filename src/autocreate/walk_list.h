#pragma once
// The tree walk's list of folders, kept small whatever the size of the tree:
// the directory records go into the progress file as they are found and are
// read back from it by number, and the folders already taken are kept as
// numbers (device and inode), not as text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dosfs/dos_disk.h"

// Fixed-length records added at the end of an open file that holds none yet
// beyond its length, and read back by number (0 is the file's first record).
// A few are gathered before each write, and a few read back at once, so that
// the disk sees one call for many records.
class WalkRecords {
public:
    WalkRecords(OpenFile& file, std::size_t recordLength);
    std::uint64_t count() const { return written_ + pending_.size() / recordLength_; }
    // Adds one record (exactly recordLength bytes).
    void add(const std::string& record);
    // Record n (n < count()).
    std::string at(std::uint64_t n);
    // Writes the records added since the last write: the file then holds
    // every one.
    void flush();

private:
    OpenFile& file_;
    std::size_t recordLength_;
    std::uint64_t written_ = 0;  // records in the file
    std::string pending_;        // the records after those
    std::uint64_t readFirst_ = 0;
    std::string read_;  // records readFirst_ on, as last read back
};

// The host identities of the folders taken: for each device its inodes,
// sorted, in short runs that each keep their first inode whole and the rest
// as the differences from the one before, a byte or two each. A tree's
// inodes lie close together, so 100,000 folders take some 300 KB, where
// whole numbers in a hash table took 2 MB and 3 MB while it grew.
class FolderIdentities {
public:
    // False when the identity was taken before.
    bool insert(const FolderIdentity& identity);

private:
    struct Run {
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        std::uint32_t count = 1;
        std::string gaps;  // count - 1 differences, seven bits to a byte, low first
    };
    struct Device {
        std::uint64_t device = 0;
        std::vector<Run> runs;  // by first inode
    };
    bool insertInode(Device& d, std::uint64_t inode);
    // Adds the inode to the run (which may then hold one more than
    // runLength): false when it holds it already.
    static bool insertIntoRun(Run& run, std::uint64_t inode);
    std::vector<Device> devices_;
    std::vector<std::uint64_t> scratch_;  // a run's inodes, while one is changed
};
