#pragma once
// Explores the tree below the current directory breadth first and writes the
// progress file TVX.DIR; asks whether to proceed.
struct ProgramState;

// True when the user agrees to proceed with the pass; otherwise TVX.DIR is
// deleted again.
bool walkDirectoryTree(ProgramState& s);
