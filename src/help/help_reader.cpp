#include "help/help_reader.h"

#include <algorithm>
#include <cstdint>

#include "core/program_state.h"
#include "core/screen_kit.h"
#include "help/help_text.h"
#include "platform/terminal/console.h"

namespace {

const std::string paragraphBreak = " ";

struct FrameBounds {
    int top = 1;
    int bottom = 1;
    int left = 80;
    int right = 1;
};

// Per line: 1 for a paragraph break, otherwise the number of lines from it
// to the next break (or the end), itself included. A paragraph that does not
// fit in the rows left is moved to the next screen by this count.
std::vector<std::int16_t> blockLengths(const std::vector<std::string>& lines) {
    std::vector<std::int16_t> length(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) length[i] = lines[i] == paragraphBreak ? 1 : 0;
    std::int16_t counter = 1;
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (lines[i] == paragraphBreak) {
            counter = length[i];
        } else {
            length[i] = counter;
            ++counter;
        }
    }
    return length;
}

// A fresh screen: cleared, the first line goes on row 2.
void newScreen(ProgramState& s, FrameBounds& frame) {
    s.console().clearScreen();
    s.console().lineEnd();
    frame = FrameBounds{};
}

}  // namespace

void showHelp(ProgramState& s) {
    Console& con = s.console();
    // The lines up to and including the empty end marker, which is shown too.
    const auto& all = helpText();
    const auto marker = std::find(all.begin(), all.end(), std::string{});
    const std::vector<std::string> text(all.begin(), marker == all.end() ? marker : marker + 1);
    const auto length = blockLengths(text);
    FrameBounds frame;
    newScreen(s, frame);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string& line = text[i];
        if (24 - con.cursorRow() < length[i]) {
            showStatus(s, "-=< [ESC] To Quit or [ENTER] to Continue >=-");
            if (s.keyboard().readKey().is(key::escape)) return;
            newScreen(s, frame);
        }
        con.setColour(15, 1);
        std::string shown = line;
        if (line.empty() || static_cast<unsigned char>(line[0]) < '!')
            con.gotoRowCol(con.cursorRow(), centerColumn(line));
        else
            shown = " " + line;
        frame.left = std::min(frame.left, con.cursorCol());
        con.print(shown);
        frame.right = std::max(frame.right, con.cursorCol());
        frame.bottom = con.cursorRow();
        con.lineEnd();
        if (line == paragraphBreak) {
            con.setColour(s.io->randomBetween(10, 14), 1);
            drawFrame(s, frame.top, frame.left, frame.bottom, frame.right);
            frame.top = frame.bottom;
            frame.left = 80;
            frame.right = 1;
        }
    }
    showStatus(s, "-=[Press Any Key To Return To Main Menu]=-");
    s.keyboard().readKey();
}
