#pragma once
// The files a run wrote and has not deleted since, by absolute DOS path, in
// memory that does not grow with the number of folders written: the paths of
// the folders written lately are kept whole, and those of folders written
// before are folded into a digest for each file name (how many, where, the
// first few paths). An automatic pass writes each folder's files in its own
// step, and the folders written at every step (HomeDir's progress file, the
// start folder's scratch listing) stay recent, so a path written again or
// deleted is nearly always still kept whole; one folded already counts once
// more when written again, and stays counted when deleted.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

// Where a set of folders is: the folder components all of them begin with,
// and whether they are all that one folder.
struct FolderSpread {
    bool any = false;
    bool allOneFolder = true;
    std::string first;                   // the first folder taken, as given
    std::vector<std::string> common;     // "C:", "GAMES": the components they share
    void take(const std::string& folder);
    void take(const FolderSpread& other);
};

// The files of one name (or, past a number of names, of one extension:
// "*.BAT").
struct WrittenName {
    std::size_t count = 0;
    FolderSpread folders;
    std::vector<std::string> firstPaths;  // up to firstPathsKept, in the order taken
    static constexpr std::size_t firstPathsKept = 4;
    void take(const WrittenName& other);
};

class WrittenFiles {
public:
    WrittenFiles() = default;
    WrittenFiles(std::initializer_list<std::string> paths);
    // A copy's order of folders refers to its own (a move keeps the entries).
    WrittenFiles(const WrittenFiles& other);
    WrittenFiles& operator=(const WrittenFiles& other);
    WrittenFiles(WrittenFiles&&) = default;
    WrittenFiles& operator=(WrittenFiles&&) = default;

    void insert(const std::string& absolutePath);
    void erase(const std::string& absolutePath);
    std::size_t size() const { return recentCount_ + foldedCount_; }
    bool empty() const { return size() == 0; }
    // Every file, by name: the folded ones and the recent ones together.
    std::map<std::string, WrittenName> byName() const;

    // Paths kept whole at most; the least recently written folder's are
    // folded first.
    static constexpr std::size_t recentPathsKept = 1024;
    // Names with a digest of their own; further names share one per extension.
    static constexpr std::size_t namesKept = 256;

private:
    struct RecentFolder {
        std::uint64_t touched = 0;  // the clock at its last write
        std::set<std::string> names;
    };
    void foldOldestFolder();

    std::map<std::string, RecentFolder> recent_;  // by folder ("C:\GAMES", "C:\")
    // The recent folders by the clock at their last write (each its own),
    // oldest first: their entries in recent_, which stay put.
    std::map<std::uint64_t, std::map<std::string, RecentFolder>::iterator> foldersByTouch_;
    std::size_t recentCount_ = 0;
    std::uint64_t clock_ = 0;
    std::map<std::string, WrittenName> folded_;
    std::size_t foldedCount_ = 0;
    // The folder of the last file taken and its entry in recent_ (a map's
    // entries stay put); a copy of the list starts without it.
    struct LastFolder {
        std::string folder;
        RecentFolder* recent = nullptr;
        std::map<std::string, RecentFolder>::iterator at;  // recent's entry, while recent is set
        LastFolder() = default;
        LastFolder(const LastFolder&) {}
        LastFolder& operator=(const LastFolder&) {
            recent = nullptr;
            return *this;
        }
    };
    LastFolder last_;
};
