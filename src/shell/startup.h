#pragma once
// Start-up, the title display and the two ways of starting over.
#include <array>
#include <string>

struct ProgramState;
struct Platform;

// Thrown by restartProgram and returnToTitle; the top level loop catches
// them, so that neither grows the stack however long a pass runs.
struct RestartRequested {};
struct TitleRequested {};

// Runs the whole program over a platform with the given DOS command tail;
// returns the exit status.
int runProgram(Platform& io, const std::string& commandTail);

void startUp(ProgramState& s);
void showTitle(ProgramState& s);
[[noreturn]] void restartProgram(ProgramState& s);
[[noreturn]] void returnToTitle(ProgramState& s);

// The nine banner lines (CP437 219 and 176).
const std::array<std::string, 9>& bannerLines();
