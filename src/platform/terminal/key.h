#pragma once
// One DOS key as a value: a character (its code page 437 byte) or an
// extended key (the scan code that DOS gives after a zero byte), or no key.
#include <string>

class Key {
public:
    constexpr Key() = default;  // no key
    static constexpr Key character(char c) { return Key(static_cast<unsigned char>(c), false); }
    static constexpr Key extended(unsigned char scan) { return Key(scan, true); }
    // The key of the bytes a DOS keyboard buffer holds: one byte, or a zero
    // byte and the scan code; no key for "".
    static Key ofBytes(const std::string& bytes);

    constexpr bool none() const { return !present_; }
    constexpr bool isCharacter() const { return present_ && !extended_; }
    constexpr bool isExtended() const { return present_ && extended_; }
    // The character byte of a character key, the scan code of an extended one.
    constexpr unsigned char code() const { return code_; }
    // True for the character key of c.
    constexpr bool is(char c) const { return isCharacter() && code_ == static_cast<unsigned char>(c); }
    // The bytes DOS reads for it: "", one byte, or a zero byte and the scan code.
    std::string bytes() const;

    constexpr bool operator==(const Key&) const = default;

private:
    constexpr Key(unsigned char code, bool extended) : present_(true), extended_(extended), code_(code) {}
    bool present_ = false;
    bool extended_ = false;
    unsigned char code_ = 0;
};

namespace key {
inline constexpr char enter = 13;
inline constexpr char escape = 27;
inline constexpr char backspace = 8;
inline constexpr char ctrlC = 3;
inline constexpr unsigned char scanUp = 72, scanDown = 80, scanLeft = 75, scanRight = 77,
                               scanHome = 71, scanEnd = 79, scanPgUp = 73, scanPgDn = 81,
                               scanIns = 82, scanDel = 83, scanF1 = 59;
inline constexpr Key extended(unsigned char scan) { return Key::extended(scan); }
inline constexpr Key up = Key::extended(scanUp);
inline constexpr Key down = Key::extended(scanDown);
inline constexpr Key left = Key::extended(scanLeft);
inline constexpr Key right = Key::extended(scanRight);
}  // namespace key
