#pragma once
// Code page 437 and Unicode: the glyph of every CP437 byte as a Unicode
// character (the terminal view and the screen dump draw with it), and back
// (typed host characters become the CP437 byte that shows them).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The Unicode character that shows a CP437 byte. Every byte is a glyph: the
// control codes 1-31 and 127 show their PC pictures, 0 shows as a blank.
char32_t unicodeOfCp437(std::uint8_t byte);
// The CP437 byte whose glyph is the character; empty when CP437 lacks it.
// A plain blank is 32; the blank that stands for byte 0 maps back to 0.
std::optional<std::uint8_t> cp437OfUnicode(char32_t character);

// UTF-8 text of CP437 bytes, one glyph per byte.
std::string utf8FromCp437(std::string_view bytes);

// UTF-8 encoding of one character.
std::string utf8Of(char32_t character);
// Decodes the UTF-8 character starting at pos and moves pos past it. A broken
// sequence yields empty and moves pos past the bytes that cannot start a
// character.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos);
// Bytes in the UTF-8 sequence that a lead byte starts (1-4), or 0 when the
// byte cannot start one.
int utf8SequenceLength(std::uint8_t leadByte);
