/*
 * Turns a key into its DOS bytes and back; ofBytes ignores whatever follows the first key.
 */
#include "platform/terminal/key.h"

Key Key::ofBytes(const std::string& bytes) {
    if (bytes.empty()) return {};
    // A lone zero byte falls through to character code 0.
    if (bytes[0] == '\0' && bytes.size() >= 2) return extended(static_cast<unsigned char>(bytes[1]));
    return character(bytes[0]);
}

std::string Key::bytes() const {
    if (none()) return "";
    if (extended_) return std::string{'\0', static_cast<char>(code_)};
    return std::string(1, static_cast<char>(code_));
}
