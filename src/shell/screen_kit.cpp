/*
 * Draws centred lines, the status row, frames and a text input on the console held in the shared
 * state. Centred lines follow the cursor: each call ends the current line and prints on the row it
 * reaches, so a caller starts one row above the first. The status row and frames write cells at
 * fixed positions instead. The text input redraws its whole field before each key it reads.
 */
#include "shell/screen_kit.h"

#include "shell/program_state.h"

// Length 5 gives 38.5 and so column 38; length 7 gives 37.5 and also column 38.
int centerColumn(std::size_t length) {
    // 41 - length / 2, halves to the even neighbour.
    return static_cast<int>(roundHalfEven(41.0 - static_cast<double>(length) / 2.0));
}

int centerColumn(const std::string& text) { return centerColumn(text.size()); }

namespace {

void printCenteredOnNextRow(Console& con, const std::string& text) {
    // 79 characters start at column 2 and end exactly in column 80.
    std::string line = text.substr(0, 79);
    con.gotoRowCol(con.cursorRow(), centerColumn(line));
    con.print(line);
}

}  // namespace

void printCentered(ProgramState& s, const std::string& text) {
    Console& con = s.console();
    con.lineEnd();
    printCenteredOnNextRow(con, text);
}

void printChoiceLine(ProgramState& s, const std::string& text) {
    Console& con = s.console();
    con.lineEnd();
    // highlightRow outlives its block (the main menu reads it back), so only
    // the lines of a block of choices look at it: any other line that lands
    // on that row keeps the colour it was given.
    if (con.cursorRow() == s.highlightRow) con.setColour(15, 4);
    // A colour stays set for later lines, so this one change after the lit row returns the rest of
    // the block to 14 on 1.
    if (con.cursorRow() == s.highlightRow + 1) con.setColour(14, 1);
    printCenteredOnNextRow(con, text);
}

void showStatus(ProgramState& s, const std::string& text) {
    Console& con = s.console();
    con.setColour(14, 1);
    std::uint8_t attr = con.currentAttr();
    for (int c = 1; c <= screenCols; ++c) con.putCell(screenRows, c, ' ', attr);
    // A full 80 characters centre to column 1, so the text fits the row exactly.
    std::string line = text.substr(0, 80);
    int col = centerColumn(line);
    for (std::size_t i = 0; i < line.size(); ++i)
        con.putCell(screenRows, col + static_cast<int>(i), static_cast<std::uint8_t>(line[i]), attr);
}

void drawFrame(ProgramState& s, int top, int left, int bottom, int right) {
    // A frame needs at least one inner row and column; anything under 3 by 3 draws nothing.
    if (bottom - top < 2 || right - left < 2) return;
    Console& con = s.console();
    std::uint8_t a = con.currentAttr();
    for (int c = left + 1; c <= right - 1; ++c) con.putCell(top, c, 205, a);
    con.putCell(top, right, 187, a);
    for (int r = top + 1; r <= bottom - 1; ++r) con.putCell(r, right, 186, a);
    con.putCell(bottom, right, 188, a);
    for (int c = right - 1; c >= left + 1; --c) con.putCell(bottom, c, 205, a);
    con.putCell(bottom, left, 200, a);
    for (int r = bottom - 1; r >= top + 1; --r) con.putCell(r, left, 186, a);
    con.putCell(top, left, 201, a);
}

EditResult editLine(ProgramState& s) {
    Console& con = s.console();
    const int row = con.cursorRow();
    const int col = con.cursorCol();
    std::string text;
    for (;;) {
        con.gotoRowCol(row, col);
        // Wiping the field first keeps a shortened text from leaving its old tail on screen.
        for (int c = col; c <= 79; ++c) con.printChar(' ');
        con.gotoRowCol(row, col);
        con.print(text);
        con.print("_ ");
        // The column after the text and its "_ " marker decides whether another character fits. In
        // a field starting at column 10, a 68th character is taken and a 69th beeps.
        const int after = con.cursorCol();
        std::string k = s.keyboard().readKey();
        unsigned char first = static_cast<unsigned char>(k[0]);
        if (k == std::string(1, key::enter)) return {EditOutcome::accepted, text};
        if (k == std::string(1, key::escape)) return {EditOutcome::cancelled, ""};
        if (k == "?") return {EditOutcome::helpRequested, ""};
        // Enter and Escape are handled above, so every other code below 32 deletes the last
        // character, and does nothing on empty text.
        if (first < 32) {
            if (!text.empty()) text.pop_back();
        } else if (after < 80) {
            text += k[0];
        } else {
            s.io->beep();
        }
    }
}
