#pragma once
struct ProgramState;

// The last screen of the program: the banner, how to call the menu, and a
// wait for one key; silent when the program was given command text (a menu
// batch file runs it). Returns the exit status.
int showExitScreen(ProgramState& s);
