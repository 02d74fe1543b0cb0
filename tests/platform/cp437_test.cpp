#include <gtest/gtest.h>

#include <set>

#include "platform/cp437.h"

TEST(Cp437, EveryByteHasItsOwnGlyphAndComesBack) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        const char32_t glyph = unicodeOfCp437(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(seen.insert(glyph).second) << "byte " << b << " shares its glyph";
        EXPECT_FALSE(glyph < 0x20 || glyph == 0x7F || (glyph >= 0x80 && glyph < 0xA0))
            << "byte " << b << " would reach the terminal as a control code";
        auto back = cp437OfUnicode(glyph);
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(*back, b);
    }
}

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
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string text = utf8FromCp437(all);
    EXPECT_EQ(cp437FromUtf8(text), all);
    EXPECT_EQ(utf8FromCp437("\x18\xC4 A"), "\u2191\u2500 A");
}

TEST(Cp437, Utf8InputDropsWhatCp437LacksAndBrokenBytes) {
    struct Case {
        std::string utf8;
        std::string cp437;
    } cases[] = {
        {"caf\u00E9", "caf\x82"},
        {"\u20AC1", "1"},            // euro sign: no CP437 byte
        {"a\x80" "b", "ab"},           // stray continuation byte
        {"a\xC3" "b", "ab"},           // cut sequence; the next byte is kept
        {"\xC0\xAF", ""},              // overlong form of '/'
        {"\xED\xA0\x80x", "x"},        // surrogate
        {"\U0001F600!", "!"},          // outside the chart
    };
    for (const auto& c : cases) EXPECT_EQ(cp437FromUtf8(c.utf8), c.cp437) << c.utf8;
}
