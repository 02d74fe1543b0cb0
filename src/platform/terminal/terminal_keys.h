#pragma once
// Keys from the real terminal (the ncurses screen that the terminal view
// opened): cursor, editing and function keys as extended keys, host
// characters as their CP437 byte. The key source only reads; what is drawn
// when the terminal changes size, or before a look at the keyboard, is the
// caller's (attachTerminal wires the view in). The wait polls, so that a
// noted signal ends the program (status 128 + signal) through the normal way
// out.
#include <cstdint>
#include <functional>

#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/terminal_view.h"

// The DOS key of one result of ncurses' get_wch: a key code (isKeyCode) or a
// character. No key for a key that DOS does not have.
Key dosKeyOfTerminal(bool isKeyCode, std::uint32_t value);

class TerminalKeys : public KeySource {
public:
    // Teaches the terminal's key decoding the sequences of every common
    // terminal, beside those of its own terminal description: a terminal
    // program that sends other sequences than TERM says (a multiplexer, for
    // one) still gives the keys. Nothing is read from a terminal not open.
    explicit TerminalKeys(bool terminalOpen);
    Key waitKey() override;
    Key pollKey() override;

    // Called when the terminal has changed size.
    void setOnResize(std::function<void()> hook) { onResize_ = std::move(hook); }
    // Called before a look at the keyboard without waiting.
    void setBeforeLook(std::function<void()> hook) { beforeLook_ = std::move(hook); }
    // Reads and drops keys until the terminal changes size; for a wait behind
    // the too-small notice. Escape or q there ends the program with status 2
    // (the terminal cannot show it), Ctrl-C and a noted signal as anywhere.
    void awaitResize();
    // Whether the user quit behind the too-small notice.
    bool quitWhileTooSmall() const { return quitWhileTooSmall_; }

private:
    // One get_wch: the key, or no key (the time passed, a resize, a key DOS
    // does not have).
    Key readOnce(int timeout_ms);
    bool open_;
    bool quitWhileTooSmall_ = false;
    std::function<void()> onResize_;
    std::function<void()> beforeLook_;
};

// Puts the terminal's keys into the keyboard and the view at its waits: at
// every key wait the view is brought up to date (behind its notice until the
// terminal is large enough again), then atWait runs; a resize draws it anew.
// Returns the key source, which the keyboard owns.
TerminalKeys& attachTerminal(Keyboard& keyboard, TerminalView& view, const Console& console,
                             std::function<void()> atWait);
// Brings the view up to date, waiting behind its notice while the terminal
// is smaller than the console.
void showWhenRoom(TerminalView& view, TerminalKeys& keys, const Console& console);
