#pragma once
// The main menu: seven lines under the title, the key loop and the work each
// choice does.
#include "core/next_step.h"

struct ProgramState;

void drawMainMenu(ProgramState& s);
// Shows the prompt line on row 25.
void drawMainMenuPrompt(ProgramState& s);
// Reads keys until a choice is made and does its work (s.menuChoice holds
// it); returns where the program goes next.
Next runMainMenu(ProgramState& s);
// The work of the choice in s.menuChoice: help, teaching, a walk over the
// tree, or the questions of a single menu, which the singleMenu step makes.
Next dispatchChoice(ProgramState& s);
