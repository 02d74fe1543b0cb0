#pragma once
// Keys from the real terminal (through the terminal view's ncurses screen):
// cursor, editing and function keys as extended keys, host characters as
// their CP437 byte. A look at the keyboard brings the view up to date first.
// The wait polls, so that a resize redraws the view and a
// noted signal ends the program (status 128 + signal) through the normal way
// out.
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/terminal_view.h"

// The DOS key of one result of ncurses' get_wch: a key code (isKeyCode) or a
// character. "" for a key that DOS does not have.
std::string dosKeyOfTerminal(bool isKeyCode, std::uint32_t value);

class TerminalKeys : public KeySource {
public:
    // Teaches the terminal's key decoding the sequences of every common
    // terminal, beside those of its own terminal description: a terminal
    // program that sends other sequences than TERM says (a multiplexer, for
    // one) still gives the keys.
    TerminalKeys(TerminalView& view, const Console& console);
    std::string waitKey() override;
    std::string pollKey() override;

private:
    // One get_wch: the key, or "" for none (the time passed, a resize, a key
    // DOS does not have).
    std::string readOnce(int timeout_ms);
    TerminalView& view_;
    const Console& console_;
};
