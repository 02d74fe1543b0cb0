#pragma once
// The program's one loop, start-up and the title display.
#include <string>

#include "core/next_step.h"

struct ProgramState;
struct Platform;

// What a run is told beside its DOS command tail.
struct RunOptions {
    bool answerYes = false;  // --yes: the pass's question is answered Y
};

// Runs the whole program over a platform with the given DOS command tail;
// returns the exit status. Every step returns to its loop where to go next.
int runProgram(Platform& io, const std::string& commandTail, RunOptions options = {});

// Clears the screen and takes the command text; the first start also feeds
// it to the main menu as typed keys, a restart does not.
void startUp(ProgramState& s, bool feedCommandKey);
// Draws the title and the main menu and looks for a pass under way: the main
// menu comes next, or the folder the pass takes up, or the exit screen when
// the pass has just ended.
Next showTitle(ProgramState& s);
