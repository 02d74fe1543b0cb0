#pragma once
// One menu of s.targetDir, from its listing to its files: the chain that a
// single menu and every folder of a pass run alike.
struct ProgramState;

// Captures the listing (the batch-file hook runs over it), matches the
// command rows and lays out and writes the menu's pages.
void makeMenu(ProgramState& s);
