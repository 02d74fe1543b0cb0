#include "builder/tree_sort.h"

// Placeholder: replaced by the tree sort implementation.
SortStats treeSort(ProgramState&, SortMode, int, int) { return {}; }
