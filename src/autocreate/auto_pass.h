#pragma once
// The automatic pass: one menu per directory record of TVX.DIR.
#include <string>

struct ProgramState;

void detectPass(ProgramState& s);
void showPassProgress(ProgramState& s);
[[noreturn]] void endOfPassStep(ProgramState& s);
// Deletes TVX.DIR when Ctrl-C, a signal or a run-time error ends a walk or a
// pass, so that no later start takes up work nobody is watching.
void dropProgressFile(ProgramState& s);
// percentDone / 100 as the progress line shows it: " 33.33", " 50", " .5".
std::string percentText(int percentDone);
