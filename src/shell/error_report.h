#pragma once
// The run-time error report: the DOS message, where it happened, and "Hit any
// key to return to system".
struct ProgramState;
struct DosError;

// Removes the scratch listing TVX.TMP that the failing step may have left,
// writes the report at the cursor (and to stderr when headless), waits for
// one key and returns the exit status 1.
int showErrorReport(ProgramState& s, const DosError& error);
