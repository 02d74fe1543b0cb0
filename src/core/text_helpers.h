#pragma once
// Text and number helpers with the exact rules of the program's DOS side:
// 1-based positions, leading-blank numbers, ASCII-only upper case, rounding
// halves to even.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dosfs/ascii_case.h"  // upperAscii, with the rest of the text rules

// Positions count from 1; a position past the end reads as a blank.
char charAt(const std::string& text, std::size_t position);
// The decimal number at the start of a text after leading blanks (blanks
// between digits and a sign allowed); 0 when there is none.
long numericValue(const std::string& text);
// A number as text: a leading blank when not negative (" 3", "-1").
std::string numberText(long value);
// Whether text begins with prefix; an empty prefix begins every non-empty
// text and no empty one.
bool beginsWith(std::string_view text, std::string_view prefix);
// Real results that become integers round to the nearest, halves to even.
long roundHalfEven(double value);
