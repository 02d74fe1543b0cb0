#include "core/text_helpers.h"

#include <cmath>

char charAt(const std::string& text, std::size_t position) {
    if (position < 1 || position > text.size()) return ' ';
    return text[position - 1];
}

long numericValue(const std::string& text) {
    // A command row's type code is one digit, and matching, the layout and
    // the batch file read it again and again: it needs none of the rules.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') return text[0] - '0';
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == ' ') continue;
        if (c < '0' || c > '9') break;
        any = true;
        if (value < 100000000000L) value = value * 10 + (c - '0');
    }
    if (!any) return 0;
    return negative ? -value : value;
}

std::string numberText(long value) {
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

bool beginsWith(std::string_view text, std::string_view prefix) {
    if (text.empty()) return false;
    return text.starts_with(prefix);
}

long roundHalfEven(double value) { return std::lrint(value); }
