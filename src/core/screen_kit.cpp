#include "core/screen_kit.h"

#include <string>
#include <string_view>

#include "core/program_state.h"
#include "core/text_helpers.h"

ScopedHighlight::ScopedHighlight(ProgramState& s, int row) : s_(s), before_(s.highlightRow) { s.highlightRow = row; }

ScopedHighlight::~ScopedHighlight() { s_.highlightRow = before_; }

int centerColumn(std::size_t length) {
    // 41 - length / 2, halves to the even neighbour.
    return static_cast<int>(roundHalfEven(41.0 - static_cast<double>(length) / 2.0));
}

int centerColumn(const std::string& text) { return centerColumn(text.size()); }

namespace {

void printCenteredOnNextRow(Console& con, std::string_view text) {
    const std::string_view line = text.substr(0, 79);
    con.gotoRowCol(con.cursorRow(), centerColumn(line.size()));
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
    if (con.cursorRow() == s.highlightRow + 1) con.setColour(14, 1);
    printCenteredOnNextRow(con, text);
}

void showStatus(ProgramState& s, const std::string& text) {
    Console& con = s.console();
    con.setColour(14, 1);
    std::uint8_t attr = con.currentAttr();
    static const std::string blankRow(screenCols, ' ');
    con.putCells(screenRows, 1, blankRow, attr);
    const std::string_view line = std::string_view(text).substr(0, 80);
    con.putCells(screenRows, centerColumn(line.size()), line, attr);
}

void drawFrame(ProgramState& s, int top, int left, int bottom, int right) {
    if (bottom - top < 2 || right - left < 2) return;
    Console& con = s.console();
    std::uint8_t a = con.currentAttr();
    // No two of its cells are one: the top and bottom lines go as one piece
    // each, clipped at the screen's edge as cell by cell.
    const std::string across(static_cast<std::size_t>(right - left - 1), static_cast<char>(205));
    con.putCells(top, left + 1, across, a);
    con.putCell(top, right, 187, a);
    for (int r = top + 1; r <= bottom - 1; ++r) con.putCell(r, right, 186, a);
    con.putCell(bottom, right, 188, a);
    con.putCells(bottom, left + 1, across, a);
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
        for (int c = col; c <= 79; ++c) con.printChar(' ');
        con.gotoRowCol(row, col);
        con.print(text);
        con.print("_ ");
        const int after = con.cursorCol();
        const Key k = s.keyboard().readKey();
        // An extended key reads as its zero byte: like a control key, it
        // takes the last character back.
        const unsigned char first = k.isExtended() ? 0 : k.code();
        if (k.is(key::enter)) return {EditOutcome::accepted, text};
        if (k.is(key::escape)) return {EditOutcome::cancelled, ""};
        if (k.is('?')) return {EditOutcome::helpRequested, ""};
        if (first < 32) {
            if (!text.empty()) text.pop_back();
        } else if (after < 80) {
            text += static_cast<char>(first);
        } else {
            s.io->beep();
        }
    }
}
