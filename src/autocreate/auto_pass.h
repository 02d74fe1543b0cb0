#pragma once
// The automatic pass: one menu per directory record of TVX.DIR.
#include <string>

#include "core/next_step.h"

struct ProgramState;

// What the title finds in TVX.DIR: no pass, the next directory of one (its
// settings and target now in the state), or the end of one (the file gone).
// Unless a directory follows, the scratch listing a pass kept goes too.
enum class PassFound { none, directory, finished };

PassFound detectPass(ProgramState& s);
void showPassProgress(ProgramState& s);
// The menu of the directory detectPass took up, in the pass's choice and
// style with its three progress lines; the pass's end step comes next.
Next makePassMenu(ProgramState& s);
// After a pass directory's menu: Escape as the first key waiting ends the
// pass (a restart once Enter is typed); anything else goes on to the title,
// which takes the next directory.
Next endOfPassStep(ProgramState& s);
// Deletes TVX.DIR when Ctrl-C, a signal or a run-time error ends a walk or a
// pass, so that no later start takes up work nobody is watching, and the
// scratch listing the pass kept.
void dropProgressFile(ProgramState& s);
// percentDone / 100 as the progress line shows it: " 33.33", " 50", " .5".
std::string percentText(int percentDone);
