/*
 * Checks the table that turns what curses reports into the bytes of a DOS key. Each case passes
 * one input through dosKeyOfTerminal and compares the bytes it yields; inputs without a DOS
 * counterpart must yield none. Several inputs may share a key, as Enter and Ctrl-J do.
 */
#include <gtest/gtest.h>

// Must come before the include, since the curses header reads it to decide on its wide-character
// declarations.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include "platform/terminal/terminal_keys.h"

TEST(TerminalKeys, KeyCodesAndCharactersBecomeDosKeys) {
    auto extended = [](unsigned char scan) { return Key::extended(scan).bytes(); };
    // The flag is needed because the two number ranges overlap: KEY_UP is 259, which as a
    // character would be U+0103. Characters are Unicode on the way in and code page 437 on the way
    // out, so U+00E9 becomes 0x82.
    struct Case {
        bool isKeyCode;
        std::uint32_t value;
        std::string key;
        const char* what;
    } cases[] = {
        {true, KEY_UP, key::up.bytes(), "Up"},
        {true, KEY_DOWN, key::down.bytes(), "Down"},
        {true, KEY_LEFT, key::left.bytes(), "Left"},
        {true, KEY_RIGHT, key::right.bytes(), "Right"},
        {true, KEY_HOME, extended(71), "Home"},
        {true, KEY_END, extended(79), "End"},
        {true, KEY_A1, extended(71), "keypad Home"},
        {true, KEY_C3, extended(81), "keypad PgDn"},
        {true, KEY_PPAGE, extended(73), "PgUp"},
        {true, KEY_NPAGE, extended(81), "PgDn"},
        {true, KEY_IC, extended(82), "Ins"},
        {true, KEY_DC, extended(83), "Del"},
        {true, static_cast<std::uint32_t>(KEY_F(1)), extended(59), "F1"},
        {true, static_cast<std::uint32_t>(KEY_F(10)), extended(68), "F10"},
        {true, static_cast<std::uint32_t>(KEY_F(11)), "", "F11: DOS here has none"},
        {true, KEY_BACKSPACE, "\b", "Backspace key"},
        {true, KEY_ENTER, "\r", "keypad Enter"},
        {true, KEY_MOUSE, "", "mouse"},
        {false, '\r', "\r", "Enter"},
        {false, '\n', "\r", "Ctrl-J"},
        {false, 127, "\b", "DEL from Backspace"},
        {false, 8, "\b", "Ctrl-H"},
        {false, 9, "\t", "Tab"},
        {false, 27, "\x1b", "Escape"},
        {false, 3, "\x03", "Ctrl-C"},
        {false, 0, "", "Ctrl-Space"},
        {false, 'a', "a", "a"},
        {false, 0x00E9, "\x82", "e acute"},
        {false, 0x2593, "\xB2", "dark shade"},
        {false, 0x20AC, "", "euro sign"},
    };
    for (const auto& c : cases) EXPECT_EQ(dosKeyOfTerminal(c.isKeyCode, c.value).bytes(), c.key) << c.what;
}
