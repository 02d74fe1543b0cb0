#pragma once
// Upper case as DOS makes it: the letters a-z only, every other byte kept,
// whatever the host's locale says of bytes from 128 up.
#include <string>

constexpr char upperAsciiChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string upperAscii(std::string text) {
    for (char& c : text) c = upperAsciiChar(c);
    return text;
}
