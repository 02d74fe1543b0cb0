#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/key_decoder.h"

namespace {

// Decodes the bytes after an ESC; the bytes left unread are returned too.
EscapeDecoding decode(const std::string& afterEscape, std::string* unread = nullptr) {
    std::size_t pos = 0;
    EscapeDecoding d = decodeAfterEscape([&] {
        return pos < afterEscape.size() ? static_cast<unsigned char>(afterEscape[pos++]) : -1;
    });
    if (unread) *unread = afterEscape.substr(pos);
    return d;
}

using Kind = EscapeDecoding::Kind;

}  // namespace

TEST(KeyDecoder, EverySequenceOfTheTableIsItsKey) {
    for (const KeySequence& s : terminalKeySequences()) {
        const std::string bytes(s.bytes);
        const EscapeDecoding d = decode(bytes);
        EXPECT_EQ(d.kind, Kind::key) << bytes;
        EXPECT_EQ(d.key, Key::extended(s.scan)) << bytes;
        EXPECT_EQ(d.read, bytes);
    }
}

TEST(KeyDecoder, ModifiersUnknownSequencesAndLoneEscapes) {
    const struct {
        std::string after;
        Kind kind;
        Key key;
        std::string read;
        std::string unread;
    } cases[] = {
        {"[1;5A", Kind::key, key::up, "[1;5A", ""},           // Ctrl-Up is Up
        {"[5;2~x", Kind::key, Key::extended(key::scanPgUp), "[5;2~", "x"},
        {"[99~q", Kind::unknown, Key{}, "[99~", "q"},        // a key DOS does not have
        {"[Z", Kind::unknown, Key{}, "[Z", ""},               // Shift-Tab
        {"O1", Kind::notSequence, Key{}, "O1", ""},           // ESC O and no final of the table
        {"a", Kind::notSequence, Key{}, "a", ""},             // ESC then a key
        {"", Kind::notSequence, Key{}, "", ""},               // ESC at the end
        {"[1 A", Kind::notSequence, Key{}, "[1 ", "A"},       // no final byte: read up to the stop
        {"[[A", Kind::key, Key::extended(key::scanF1), "[[A", ""},
    };
    for (const auto& c : cases) {
        std::string unread;
        const EscapeDecoding d = decode(c.after, &unread);
        EXPECT_EQ(d.kind, c.kind) << c.after;
        EXPECT_EQ(d.key, c.key) << c.after;
        EXPECT_EQ(d.read, c.read) << c.after;
        EXPECT_EQ(unread, c.unread) << c.after;
    }
}

TEST(KeyValue, BytesAndBack) {
    EXPECT_EQ(Key{}.bytes(), "");
    EXPECT_EQ(Key::character('a').bytes(), "a");
    EXPECT_EQ(key::up.bytes(), std::string("\0H", 2));
    for (const Key k : {Key::character('a'), Key::character('\0'), key::up, Key::extended(0)})
        EXPECT_EQ(Key::ofBytes(k.bytes()), k);
    EXPECT_TRUE(Key::ofBytes("").none());
    EXPECT_TRUE(Key::character(key::escape).is(key::escape));
    EXPECT_FALSE(Key::extended(27).is(key::escape));
}
