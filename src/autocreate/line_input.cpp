/*
 * Keeps the typed text and its echo in step, one screen cell per character, until Enter returns
 * the text.
 */
#include "autocreate/line_input.h"

#include "core/program_state.h"
#include "platform/terminal/keyboard.h"

namespace {

void eraseLast(Console& con) {
    con.gotoRowCol(con.cursorRow(), con.cursorCol() - 1);
    con.printChar(' ');
    // Printing the blank moved the cursor on again.
    con.gotoRowCol(con.cursorRow(), con.cursorCol() - 1);
}

}  // namespace

std::string readEchoedLine(ProgramState& s) {
    Console& con = s.console();
    std::string text;
    for (;;) {
        const Key k = s.keyboard().readKey();
        const unsigned char first = k.code();
        if (k.is(key::enter)) {
            con.lineEnd();
            return text;
        }
        if (k.is(key::backspace)) {
            if (!text.empty()) {
                text.pop_back();
                eraseLast(con);
            }
        } else if (k.is(key::escape)) {
            // Erases one cell per kept character, so a prompt before them stays.
            for (; !text.empty(); text.pop_back()) eraseLast(con);
        } else if (k.isCharacter() && first >= 32) {
            // The last key taken fills column 79, leaving the cursor at 80, so eraseLast never has
            // to cross rows.
            if (con.cursorCol() < screenCols) {
                text += static_cast<char>(first);
                con.printChar(first);
            } else {
                s.io->beep();
            }
        }
    }
}
