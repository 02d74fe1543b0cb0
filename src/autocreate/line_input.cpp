#include "autocreate/line_input.h"

#include "core/program_state.h"
#include "platform/keyboard.h"

namespace {

void eraseLast(Console& con) {
    con.gotoRowCol(con.cursorRow(), con.cursorCol() - 1);
    con.printChar(' ');
    con.gotoRowCol(con.cursorRow(), con.cursorCol() - 1);
}

}  // namespace

std::string readEchoedLine(ProgramState& s) {
    Console& con = s.console();
    std::string text;
    for (;;) {
        std::string k = s.keyboard().readKey();
        auto first = static_cast<unsigned char>(k[0]);
        if (k.size() == 1 && first == key::enter) {
            con.lineEnd();
            return text;
        }
        if (k.size() == 1 && first == key::backspace) {
            if (!text.empty()) {
                text.pop_back();
                eraseLast(con);
            }
        } else if (k.size() == 1 && first == key::escape) {
            for (; !text.empty(); text.pop_back()) eraseLast(con);
        } else if (k.size() == 1 && first >= 32) {
            if (con.cursorCol() < screenCols) {
                text += k[0];
                con.printChar(first);
            } else {
                s.io->beep();
            }
        }
    }
}
