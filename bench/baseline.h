#pragma once
// The plain work beside which tvx is timed, each run as a child process that
// the bench starts as it starts tvx.
#include <cstdint>

// In the working folder and every folder below it, breadth first, what the
// written design must do for a menu, with plain calls: the listing file
// TVX.TMP created (it shows in its own listing), every entry listed and
// looked at (size, date, folder or not), the listing sorted and written as
// DIR lines into TVX.TMP, read back and deleted; then the two menu files of
// the given sizes written, each only when it does not already hold those
// bytes (read back to see: a re-run over its own menus writes none).
// Returns the exit status.
int baselineMain(std::uintmax_t ansBytes, std::uintmax_t batBytes);

// The same work with what tvx's own rules add to it, for telling the cost
// of the rules from that of the program: first the walk (each folder's
// sub-folders listed into the scratch file, a record for each appended to
// the progress file TVX.DIR, its counter advanced at every folder); then
// for each folder its record read and the counter advanced, the listing as
// above but into the one scratch file kept through the run, and the undo
// record of the given size with the two menu files, each written into an
// unnamed file and linked into place once whole (renamed over an old one
// that differs; left alone when it holds those bytes), under a lock on the
// folder. The scratch and progress files are deleted at the end.
int rulesFloorMain(std::uintmax_t ansBytes, std::uintmax_t batBytes, std::uintmax_t undoBytes);

// The disk work a single menu of the working folder cannot do without, with
// plain calls and nothing else: the drive check's scratch file written, read
// and deleted; the key reader and the command table read (in the folder above,
// the drive's root); the listing written
// into the scratch file while every entry is looked at; every batch file read
// for the menu call; the scratch file deleted; files of the sizes of the menu files tvx made
// there written (beside the real ones, taken away afterwards, outside its timing). Writes
// the CLOCK_MONOTONIC times of the work's start and end into timesFile.
int floorMain(const char* timesFile);
