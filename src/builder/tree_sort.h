#pragma once
// The one stable sort of the program: a binary-tree insertion sort over
// rows first..last of one of four tables, the row after last serving as the
// exchange row. A table longer than the command table (a large folder's
// listing) is put in the same order by a stable merge.
struct ProgramState;

// 1: s.commandTable (exchange row 241 for rows 1-240); 2: s.menu.menuItems, with
// the colourClass of each item moving with it; 3: s.menu.dirEntries by the whole
// line; 4: s.menu.dirEntries from the 10th character (the extension column) on.
enum class SortMode { commandRows = 1, menuItems = 2, listingByName = 3, listingByExtension = 4 };

struct SortStats {
    // Comparisons of the key being placed with the keys of rows on its
    // descent path while building the tree (none for a table put in order
    // by the merge).
    long placingComparisons = 0;
    // Every comparison of two keys the sort made, the tree's choice of where
    // a descent starts included.
    long keyComparisons = 0;
};

// Sorts rows first..last in place, equal keys in their previous order; row
// last + 1 is overwritten. An empty range (last < first) does nothing.
SortStats treeSort(ProgramState& s, SortMode mode, int first, int last);
