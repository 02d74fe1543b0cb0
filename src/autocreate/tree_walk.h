#pragma once
// Explores the tree below the current directory breadth first and writes the
// progress file TVX.DIR; asks whether to proceed.
struct ProgramState;

// True when the user agrees to proceed with the pass; otherwise (the answer
// no, or a start folder too deep for DOS to enter) TVX.DIR is gone again.
bool walkDirectoryTree(ProgramState& s);
