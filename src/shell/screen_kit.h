#pragma once
// The four routines every screen is drawn with: a centred line that moves
// down one row per call, a status message on row 25, a double-line frame and
// a one-line text input.
#include <string>

struct ProgramState;

enum class EditOutcome { accepted, cancelled, helpRequested };

struct EditResult {
    EditOutcome outcome = EditOutcome::accepted;
    std::string text;  // the typed text when accepted
};

// Round-half-to-even value of 41 - length / 2.
int centerColumn(const std::string& text);
int centerColumn(std::size_t length);
// Moves to the start of the next row and prints the text (at most 79
// characters) centred on it, in the current colour.
void printCentered(ProgramState& s, const std::string& text);
// The same for one line of a block of choices (the main menu, the command
// type question): the line on highlightRow is drawn in 15 on 4 and the line
// after it in 14 on 1 again.
void printChoiceLine(ProgramState& s, const std::string& text);
void showStatus(ProgramState& s, const std::string& text);
void drawFrame(ProgramState& s, int top, int left, int bottom, int right);
EditResult editLine(ProgramState& s);
