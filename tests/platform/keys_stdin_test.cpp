#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dosfs/dos_error.h"
#include "platform/terminal/stdin_keys.h"

namespace {

// Every key that the bytes decode to, until the end of the input.
std::vector<std::string> keysOf(const std::string& bytes) {
    StdinKeys keys(std::make_unique<StringBytes>(bytes));
    std::vector<std::string> out;
    for (Key k = keys.waitKey(); !k.none(); k = keys.waitKey()) out.push_back(k.bytes());
    return out;
}

std::string printable(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        if (b >= 32 && b < 127) {
            out += static_cast<char>(b);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

// The bytes of an extended key.
std::string extended(unsigned char scan) { return Key::extended(scan).bytes(); }
const std::string esc(1, key::escape);
const std::string enter(1, key::enter);

}  // namespace

TEST(StdinKeys, DecodesTheInputBytesIntoKeys) {
    struct Case {
        std::string input;
        std::vector<std::string> keys;
    } cases[] = {
        {"ab1", {"a", "b", "1"}},
        {std::string("\0H\0P", 4), {key::up.bytes(), key::down.bytes()}},
        {std::string("\0\x3B", 2), {extended(59)}},
        {std::string("x\0", 2), {"x"}},  // a zero byte at the end is no key
        {"\r", {enter}},
        {"\n", {enter}},
        {"\r\n", {enter}},
        {"\r\r\n\n", {enter, enter, enter}},
        {"\n\r", {enter, enter}},
        {"\r\x1b\n", {enter, esc, enter}},  // the LF does not follow the CR
        {"\b\t\x7f", {"\b", "\t", "\b"}},
        {"\x03", {"\x03"}},
        // Cursor and editing keys as terminals send them.
        {"\x1b[A\x1b[B\x1b[C\x1b[D", {key::up.bytes(), key::down.bytes(), key::right.bytes(), key::left.bytes()}},
        {"\x1bOA\x1bOB\x1bOC\x1bOD", {key::up.bytes(), key::down.bytes(), key::right.bytes(), key::left.bytes()}},
        {"\x1b[H\x1b[F\x1bOH\x1bOF", {extended(71), extended(79), extended(71), extended(79)}},
        {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {extended(71), extended(79), extended(71), extended(79)}},
        {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {extended(82), extended(83), extended(73), extended(81)}},
        {"\x1b[1;5A\x1b[5;2~", {key::up.bytes(), extended(73)}},  // modifiers are ignored
        // F1-F10.
        {"\x1bOP\x1bOQ\x1bOR\x1bOS", {extended(59), extended(60), extended(61), extended(62)}},
        {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~", {extended(59), extended(63), extended(64), extended(68)}},
        {"\x1b[18~\x1b[19~\x1b[20~", {extended(65), extended(66), extended(67)}},
        {"\x1b[[A\x1b[[E", {extended(59), extended(63)}},
        // A lone Escape.
        {"\x1b", {esc}},
        {"\x1bx", {esc, "x"}},
        {"\x1b\x1b", {esc, esc}},
        {"\x1b\x1b[A", {esc, key::up.bytes()}},
        {"\x1b\r", {esc, enter}},
        {"\x1b[", {esc, "["}},
        {"\x1bO", {esc, "O"}},
        {"\x1bOx", {esc, "O", "x"}},
        {"\x1b[1", {esc, "[", "1"}},
        {"\x1b[1\r", {esc, "[", "1", enter}},
        // A well-formed sequence of a key DOS does not have is dropped.
        {"\x1b[Zq\x1b[99~r", {"q", "r"}},
        // Host characters become their CP437 byte, or are dropped.
        {"\u00E9\u2591\u00A3", {"\x82", "\xB0", "\x9C"}},
        {"\u20ACa", {"a"}},
        {"\xC3" "a", {"a"}},            // cut sequence; the next byte is kept
        {"\xFF" "a", {"a"}},
        {"caf\u00E9", {"c", "a", "f", "\x82"}},
        {"a\x80" "b", {"a", "b"}},       // stray continuation byte
        {"\xC0\xAF" "c", {"c"}},         // overlong form of '/'
        {"\xED\xA0\x80x", {"x"}},        // surrogate
        {"\U0001F600!", {"!"}},          // outside the chart
    };
    for (const auto& c : cases) EXPECT_EQ(keysOf(c.input), c.keys) << "input " << printable(c.input);
}

TEST(StdinKeys, InputIsReadOnlyAtAWaitAndEndsForGood) {
    auto bytes = std::make_unique<StringBytes>("ab");
    StdinKeys keys(std::move(bytes));
    EXPECT_EQ(keys.pollKey().bytes(), "");
    EXPECT_EQ(keys.waitKey().bytes(), "a");
    EXPECT_EQ(keys.pollKey().bytes(), "");
    EXPECT_EQ(keys.waitKey().bytes(), "b");
    EXPECT_EQ(keys.waitKey().bytes(), "");
    EXPECT_EQ(keys.waitKey().bytes(), "");
}

TEST(StdinKeys, TheKeyboardEndsAtTheEndOfInputAndOnCtrlC) {
    Keyboard keyboard;
    keyboard.setSource(std::make_unique<StdinKeys>(std::make_unique<StringBytes>("q\x03")));
    EXPECT_EQ(keyboard.pollKey().bytes(), "");
    keyboard.discardKeys();
    EXPECT_EQ(keyboard.readKey().bytes(), "q");  // discarding did not eat the unread input
    EXPECT_THROW(keyboard.readKey(), ProgramEnd);

    Keyboard ended;
    ended.setSource(std::make_unique<StdinKeys>(std::make_unique<StringBytes>("")));
    EXPECT_THROW(ended.readKey(), KeyInputEnded);
}
