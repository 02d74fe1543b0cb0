#pragma once
// The one stable sort of the program: a binary-tree insertion sort over
// rows first..last of one of four tables, the row after last serving as the
// exchange row.
struct ProgramState;

enum class SortMode { commandRows = 1, menuItems = 2, listingByName = 3, listingByExtension = 4 };

struct SortStats {
    long placingComparisons = 0;  // key comparisons while building the tree
};

SortStats treeSort(ProgramState& s, SortMode mode, int first, int last);
