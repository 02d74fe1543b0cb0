#pragma once
// The main menu: seven lines under the title, the key loop and the dispatch
// of a choice to the Parts that do the work.
struct ProgramState;

void drawMainMenu(ProgramState& s);
// Shows the prompt line on row 25.
void drawMainMenuPrompt(ProgramState& s);
[[noreturn]] void runMainMenu(ProgramState& s);
[[noreturn]] void dispatchChoice(ProgramState& s);
