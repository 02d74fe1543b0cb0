#pragma once
// The folder trees the bench times: made afresh, with the same names and
// sizes every time, for every run.
#include <cstdint>
#include <filesystem>
#include <string>

struct TreeShape {
    long folders = 1000;  // the start folder included
    int fanOut = 3;       // sub-folders per folder, filled breadth first
    bool lower = false;   // host names in lower case (d0, file0.exe)
    int filesPerFolder = 12;
    std::string name() const;  // "1000 deep upper"
};

// The kinds of tree: deep (3 sub-folders each, so that 100,000 folders are 11
// levels) and wide (100 each: 2 or 3 levels).
int fanOutOf(const std::string& shape);  // 0 for an unknown shape
const char* shapeName(int fanOut);

// Makes the tree under root (which must not exist). Folders are D0, D1, ...
// within their parent; files FILE0.EXE, ... with sizes but no data blocks, so
// that 100,000 folders cost inodes and no disk space.
void makeTree(const std::filesystem::path& root, const TreeShape& shape);

// Files of count entries in folder (extensions EXE, COM, TXT, DOC, DAT, and
// BAT when withBatchFiles), sized 100 to 1,173 bytes.
void makeFiles(const std::filesystem::path& folder, int count, bool lower, bool withBatchFiles);

// What a pass left in a tree: folders, those holding both menu files, the
// menu files' and undo records' median sizes, and the scratch listing files
// left behind.
struct TreeOutcome {
    long folders = 0;
    long withMenus = 0;
    long leftScratch = 0;
    std::uintmax_t ansBytes = 0, batBytes = 0, undoBytes = 0;
};
TreeOutcome lookAtTree(const std::filesystem::path& root);

void removeTree(const std::filesystem::path& root);
