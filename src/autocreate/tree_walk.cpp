#include "autocreate/tree_walk.h"

// Placeholder: replaced by the auto-creation implementation.
void walkDirectoryTree(ProgramState&) {}
