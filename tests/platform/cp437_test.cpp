/*
 * Checks that the 256 CP437 bytes and their Unicode glyphs map one to one in both directions,
 * first byte by byte, then for chosen glyphs, then through whole strings of UTF-8.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/terminal/cp437.h"

TEST(Cp437, EveryByteHasItsOwnGlyphAndComesBack) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        const char32_t glyph = unicodeOfCp437(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(seen.insert(glyph).second) << "byte " << b << " shares its glyph";
        // The upper bound leaves out 0xA0 itself, because byte 255 maps to U+00A0.
        EXPECT_FALSE(glyph < 0x20 || glyph == 0x7F || (glyph >= 0x80 && glyph < 0xA0))
            << "byte " << b << " would reach the terminal as a control code";
        auto back = cp437OfUnicode(glyph);
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(*back, b);
    }
}

// Look-alike code points would pass the round trip too, so the choice is pinned here: 225 is
// U+00DF, not Greek beta U+03B2, and 230 is U+00B5, not Greek mu U+03BC.
TEST(Cp437, ChosenGlyphsOfTheAmbiguousCodes) {
    struct Case {
        int byte;
        char32_t glyph;
    } cases[] = {
        {0, 0x2007},    // blank, distinct from 32 and 255
        {1, 0x263A},    // ☺
        {7, 0x2022},    // •
        {16, 0x25BA},   // ►
        {17, 0x25C4},   // ◄
        {24, 0x2191},   // ↑
        {25, 0x2193},   // ↓
        {26, 0x2192},   // →
        {27, 0x2190},   // ←
        {32, 0x0020},   // blank
        {127, 0x2302},  // ⌂
        {176, 0x2591},  // ░
        {219, 0x2588},  // █
        {225, 0x00DF},  // ß
        {230, 0x00B5},  // µ
        {255, 0x00A0},  // no-break space
    };
    for (const auto& c : cases)
        EXPECT_EQ(unicodeOfCp437(static_cast<std::uint8_t>(c.byte)), c.glyph) << "byte " << c.byte;
}

TEST(Cp437, Utf8TextRoundTripsAllBytes) {
    // Read back as the key sources read typed characters: one UTF-8
    // character at a time, each to the byte whose glyph it is.
    std::string all;
    // The string starts with a zero byte, so the conversion must go by length and not stop at a
    // terminator.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string text = utf8FromCp437(all);
    std::string back;
    // The loop has no increment of its own: decodeUtf8 moves pos past each character it reads.
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t at = pos;
        const auto c = decodeUtf8(text, pos);
        ASSERT_TRUE(c) << "broken UTF-8 at " << at;
        const auto b = cp437OfUnicode(*c);
        ASSERT_TRUE(b) << "no byte for U+" << std::hex << static_cast<unsigned>(*c);
        back += static_cast<char>(*b);
    }
    EXPECT_EQ(back, all);
    // The space also ends the hex escape; without it, \xC4A would be read as one number.
    EXPECT_EQ(utf8FromCp437("\x18\xC4 A"), "\u2191\u2500 A");
}
