#include "platform/terminal/terminal_keys.h"

#include <chrono>
#include <memory>
#include <utility>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include "platform/terminal/cp437.h"
#include "platform/dosfs/dos_error.h"
#include "platform/terminal/host_signals.h"
#include "platform/terminal/key_decoder.h"

namespace {

struct KeyCode {
    int code;
    unsigned char scan;
};
// ncurses key codes of the keys DOS has; the keypad's corners are the keys
// that share them on a PC keyboard.
constexpr KeyCode keyCodes[] = {
    {KEY_UP, key::scanUp},       {KEY_DOWN, key::scanDown},   // Up, Down
    {KEY_LEFT, key::scanLeft},   {KEY_RIGHT, key::scanRight}, // Left, Right
    {KEY_HOME, key::scanHome},   {KEY_END, key::scanEnd},     // Home, End
    {KEY_A1, key::scanHome},     {KEY_C1, key::scanEnd},      // keypad Home, End
    {KEY_PPAGE, key::scanPgUp},  {KEY_NPAGE, key::scanPgDn},  // Page Up, Page Down
    {KEY_A3, key::scanPgUp},     {KEY_C3, key::scanPgDn},     // keypad Page Up, Page Down
    {KEY_IC, key::scanIns},      {KEY_DC, key::scanDel},      // Insert, Delete
    {KEY_F(1), key::scanF1 + 0}, {KEY_F(2), key::scanF1 + 1}, // F1, F2
    {KEY_F(3), key::scanF1 + 2}, {KEY_F(4), key::scanF1 + 3}, // F3, F4
    {KEY_F(5), key::scanF1 + 4}, {KEY_F(6), key::scanF1 + 5}, // F5, F6
    {KEY_F(7), key::scanF1 + 6}, {KEY_F(8), key::scanF1 + 7}, // F7, F8
    {KEY_F(9), key::scanF1 + 8}, {KEY_F(10), key::scanF1 + 9},// F9, F10
};

// The DOS extended key of Alt and a letter or digit (the PC keyboard's scan
// code of that key), or "" for an Alt key DOS does not have.
Key dosAltKey(wint_t ch) {
    static const std::pair<const char*, unsigned char> rows[] = {
        {"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}, {"1234567890", 120}};
    if (ch >= 0x80) return {};
    const char c = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    for (const auto& [letters, firstScan] : rows)
        for (int i = 0; letters[i] != 0; ++i)
            if (letters[i] == c) return Key::extended(static_cast<unsigned char>(firstScan + i));
    return {};
}

// Called after get_wch gave a plain Escape. The terminal sends an Alt key,
// and any sequence its description does not know, as Escape with the rest in
// the same write: what is already waiting belongs to it. Such a key must not
// act as Escape, nor its bytes as keys.
Key afterEscape() {
    wint_t next = 0;
    timeout(0);
    int got = get_wch(&next);
    if (got == ERR) return Key::character(key::escape);
    if (got == KEY_CODE_YES) {
        ungetch(static_cast<int>(next));
        return Key::character(key::escape);
    }
    if (next == '[' || next == 'O') {
        // A control sequence that the terminal's decoding, taught every
        // sequence of the table, did not turn into a key: read through as
        // the decoder reads it, and dropped.
        unget_wch(static_cast<wchar_t>(next));
        decodeAfterEscape([] {
            wint_t b = 0;
            return get_wch(&b) == OK ? static_cast<int>(b) : -1;
        });
        return {};
    }
    if (next >= 32) return dosAltKey(next);
    unget_wch(static_cast<wchar_t>(next));
    return Key::character(key::escape);
}

}  // namespace

Key dosKeyOfTerminal(bool isKeyCode, std::uint32_t value) {
    if (isKeyCode) {
        if (value == KEY_BACKSPACE) return Key::character(key::backspace);
        if (value == KEY_ENTER) return Key::character(key::enter);
        for (const auto& k : keyCodes)
            if (static_cast<std::uint32_t>(k.code) == value) return Key::extended(k.scan);
        return {};
    }
    if (value == '\r' || value == '\n') return Key::character(key::enter);
    if (value == 127) return Key::character(key::backspace);  // what most terminals send
    if (value == 0) return {};  // Ctrl-Space: a lone zero byte would start an extended key
    if (value < 0x80) return Key::character(static_cast<char>(value));
    if (auto b = cp437OfUnicode(static_cast<char32_t>(value))) return Key::character(static_cast<char>(*b));
    return {};
}

TerminalKeys::TerminalKeys(bool terminalOpen) : open_(terminalOpen) {
    if (!open_) return;
    for (const KeySequence& s : terminalKeySequences()) {
        const std::string bytes = "\x1b" + std::string(s.bytes);
        if (key_defined(bytes.c_str()) != 0) continue;  // known already, or a prefix of a longer one
        for (const auto& k : keyCodes)
            if (k.scan == s.scan) {
                define_key(bytes.c_str(), k.code);
                break;
            }
    }
}

Key TerminalKeys::readOnce(int timeout_ms) {
    if (const int signal = pendingHostSignal()) throw ProgramEnd{exitStatusForSignal(signal)};
    wint_t ch = 0;
    timeout(timeout_ms);
    const int got = get_wch(&ch);
    if (got == OK && ch == static_cast<wint_t>(key::escape)) {
        const Key k = afterEscape();
        timeout(terminalKeyPoll_ms);
        return k;
    }
    timeout(terminalKeyPoll_ms);
    if (got == ERR) return {};  // the time passed, or a signal came
    if (got == KEY_CODE_YES && ch == KEY_RESIZE) {
        if (onResize_) onResize_();
        return {};
    }
    return dosKeyOfTerminal(got == KEY_CODE_YES, static_cast<std::uint32_t>(ch));
}

Key TerminalKeys::waitKey() {
    // A terminal that has gone away without a hang-up signal answers every
    // read at once with nothing; that is the end of the key input, not a
    // reason to spin.
    int emptyAtOnce = 0;
    for (;;) {
        const auto start = std::chrono::steady_clock::now();
        const Key k = readOnce(terminalKeyPoll_ms);
        if (!k.none()) return k;
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited < std::chrono::milliseconds(terminalKeyPoll_ms / 4))
            ++emptyAtOnce;
        else
            emptyAtOnce = 0;
        if (emptyAtOnce >= 200) return {};
    }
}

Key TerminalKeys::pollKey() {
    if (!open_) return {};
    if (beforeLook_) beforeLook_();
    return readOnce(0);
}

void TerminalKeys::awaitResize() {
    for (;;) {
        if (const int signal = pendingHostSignal()) throw ProgramEnd{exitStatusForSignal(signal)};
        wint_t ch = 0;
        const int got = get_wch(&ch);
        if (got == KEY_CODE_YES && ch == KEY_RESIZE) return;
        if (got == OK && ch == static_cast<wint_t>(key::ctrlC)) throw ProgramEnd{130};
        // An arrow's sequence that the decoding did not know starts with
        // Escape too: only a plain Escape quits.
        const bool quits = got == OK && (ch == 'q' || ch == 'Q' ||
                                         (ch == static_cast<wint_t>(key::escape) && afterEscape().is(key::escape)));
        timeout(terminalKeyPoll_ms);
        if (quits) {
            quitWhileTooSmall_ = true;
            throw ProgramEnd{2};
        }
    }
}

void showWhenRoom(TerminalView& view, TerminalKeys& keys, const Console& console) {
    while (!view.show(console)) keys.awaitResize();
}

TerminalKeys& attachTerminal(Keyboard& keyboard, TerminalView& view, const Console& console,
                             std::function<void()> atWait) {
    auto source = std::make_unique<TerminalKeys>(view.isOpen());
    TerminalKeys& keys = *source;
    keys.setOnResize([&view, &keys, &console] {
        view.resized();
        showWhenRoom(view, keys, console);
    });
    // A long run of work between waits (a pass over a tree) looks at the
    // keyboard now and then: the user sees its progress at those looks too.
    keys.setBeforeLook([&view, &console] {
        if (view.paintDue()) view.show(console);
    });
    keyboard.setSource(std::move(source));
    keyboard.setBeforeWait([&view, &keys, &console, atWait = std::move(atWait)] {
        showWhenRoom(view, keys, console);
        if (atWait) atWait();
    });
    return keys;
}
