#pragma once
struct ProgramState;

// Ends the program; silent when the program was given command text.
[[noreturn]] void showExitScreen(ProgramState& s);
