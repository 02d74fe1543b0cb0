#pragma once
// The automatic pass: one menu per directory record of TVX.DIR.
#include <string>

struct ProgramState;

void detectPass(ProgramState& s);
void showPassProgress(ProgramState& s);
[[noreturn]] void endOfPassStep(ProgramState& s);
// percentDone / 100 as the progress line shows it: " 33.33", " 50", " .5".
std::string percentText(int percentDone);
