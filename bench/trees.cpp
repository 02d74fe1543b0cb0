/*
 * Builds the folder trees the bench works on, looks at them afterwards and takes them away.
 * makeTree creates every folder first and only then has makeFiles fill them, with names and sizes
 * that follow from each file's index, so that two trees of one shape hold the same entries.
 * lookAtTree reads a tree back and sums up the menu files found in it. A failed step while
 * building ends the process with status 2, whereas removeTree only reports its error.
 */
#include "trees.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

std::string TreeShape::name() const {
    return std::to_string(folders) + " " + shapeName(fanOut) + " " + (lower ? "lower" : "upper");
}

// An unknown word gives 0, with which makeTree makes the root folder alone. The numbers must stay
// in step with shapeName.
int fanOutOf(const std::string& shape) {
    if (shape == "deep") return 3;
    if (shape == "wide") return 100;
    return 0;
}

const char* shapeName(int fanOut) { return fanOut == 3 ? "deep" : fanOut == 100 ? "wide" : "other"; }

namespace {

std::string cased(std::string name, bool lower) {
    if (lower)
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Prints errno, so nothing that may change it can come between the failed call and this one.
[[noreturn]] void fail(const fs::path& p, const char* what) {
    std::fprintf(stderr, "tvx_bench: cannot %s %s: %s\n", what, p.c_str(), std::strerror(errno));
    std::exit(2);
}

// A file of that size without data blocks: the program only lists these.
void makeSizedFile(const fs::path& p, off_t bytes) {
    // O_EXCL makes a name that is already there an error, so an older file is not silently reused.
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, bytes) != 0) fail(p, "make");
    ::close(fd);
}

// A batch file is read for the menu call, so it has real bytes.
void makeBatchFile(const fs::path& p, off_t bytes) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    std::string text = "@echo off\r\n";
    // For 174 bytes: 11 of the first line, 161 of filler, then the closing CR LF. The size must be
    // at least 2, or the replace below throws.
    text.resize(static_cast<std::size_t>(bytes), 'x');
    text.replace(text.size() - 2, 2, "\r\n");
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) fail(p, "write");
    ::close(fd);
}

}  // namespace

void makeFiles(const fs::path& folder, int count, bool lower, bool withBatchFiles) {
    static const char* const plain[] = {"EXE", "COM", "TXT", "DOC", "DAT"};
    static const char* const withBatch[] = {"EXE", "COM", "BAT", "TXT", "DOC", "DAT"};
    for (int f = 0; f < count; ++f) {
        const std::string ext = withBatchFiles ? withBatch[f % 6] : plain[f % 5];
        const fs::path p = folder / cased("FILE" + std::to_string(f) + "." + ext, lower);
        // Sizes run from 100 to 1173 bytes and repeat after 30 files.
        const off_t bytes = 100 + 37 * (f % 30);
        // ext is still upper case here even for a lower-case tree, since only the name in p went
        // through cased.
        if (ext == "BAT")
            makeBatchFile(p, bytes);
        else
            makeSizedFile(p, bytes);
    }
}

// Breadth first, the root counted among shape.folders. With 1,000 folders and a fan-out of 100,
// the root gets 100, its first eight sub-folders 100 each and the ninth the last 99.
void makeTree(const fs::path& root, const TreeShape& shape) {
    if (::mkdir(root.c_str(), 0755) != 0) fail(root, "make folder");
    std::deque<fs::path> waiting{root};  // folders that may still get sub-folders
    std::vector<fs::path> all{root};
    while (static_cast<long>(all.size()) < shape.folders && !waiting.empty()) {
        const fs::path parent = waiting.front();
        waiting.pop_front();
        for (int i = 0; i < shape.fanOut && static_cast<long>(all.size()) < shape.folders; ++i) {
            const fs::path folder = parent / cased("D" + std::to_string(i), shape.lower);
            if (::mkdir(folder.c_str(), 0755) != 0) fail(folder, "make folder");
            all.push_back(folder);
            waiting.push_back(folder);
        }
    }
    for (const fs::path& folder : all) makeFiles(folder, shape.filesPerFolder, shape.lower, false);
}

TreeOutcome lookAtTree(const fs::path& root) {
    TreeOutcome out;
    std::vector<std::uintmax_t> ans, bat, undo;
    std::vector<fs::path> folders{root};
    // Goes by index because the loop body appends the sub-folders it finds to the same vector.
    for (std::size_t i = 0; i < folders.size(); ++i) {
        ++out.folders;
        bool hasAns = false, hasBat = false;
        for (const fs::directory_entry& e : fs::directory_iterator(folders[i])) {
            const std::string name = e.path().filename().string();
            if (e.is_directory()) {
                folders.push_back(e.path());
            } else if (name == "Z-Z.ANS") {
                hasAns = true;
                ans.push_back(e.file_size());
            } else if (name == "Z-Z.BAT") {
                hasBat = true;
                bat.push_back(e.file_size());
            } else if (name == "Z-Z.UND") {
                undo.push_back(e.file_size());
            } else if (name == "TVX.TMP") {
                ++out.leftScratch;
            }
        }
        out.withMenus += hasAns && hasBat;
    }
    // The upper middle, not an average: 10, 20, 30, 40 gives 30, a size that some file really has.
    auto middle = [](std::vector<std::uintmax_t>& v) -> std::uintmax_t {
        if (v.empty()) return 0;
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    out.ansBytes = middle(ans);
    out.batBytes = middle(bat);
    out.undoBytes = middle(undo);
    return out;
}

void removeTree(const fs::path& root) {
    std::error_code ec;
    fs::remove_all(root, ec);
    if (ec) std::fprintf(stderr, "tvx_bench: cannot remove %s: %s\n", root.c_str(), ec.message().c_str());
}
