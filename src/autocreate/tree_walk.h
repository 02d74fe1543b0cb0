#pragma once
// Explores the tree below the current directory breadth first and writes the
// progress file TVX.DIR; asks whether to proceed.
struct ProgramState;

// Leaves menuChoice at 3 or 4 to proceed, or sets it to 0 (cancelled).
void walkDirectoryTree(ProgramState& s);
