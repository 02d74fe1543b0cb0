#pragma once
// Keys from the bytes of standard input, for a run without a terminal. A zero
// byte and the next byte form an extended key; the escape sequences that a
// terminal sends for the cursor, editing and function keys decode to the same
// keys as on the terminal; CR is Enter, LF is Enter, and an LF right after a
// CR is dropped; a UTF-8 character becomes its CP437 byte, or is dropped when
// CP437 lacks it; DEL (127) is Backspace, as the terminal's Backspace key.
// The input is read only at a wait, so pollKey never finds a key.
#include <deque>
#include <memory>
#include <string>

#include "platform/terminal/keyboard.h"

// Input bytes one at a time: 0-255, or -1 once the input has ended.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int nextByte() = 0;
};

// Bytes of a string (tests).
class StringBytes : public ByteSource {
public:
    explicit StringBytes(std::string bytes) : bytes_(std::move(bytes)) {}
    int nextByte() override {
        return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) : -1;
    }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
};

// Bytes of a file descriptor, read as they are asked for.
class FdBytes : public ByteSource {
public:
    explicit FdBytes(int fd) : fd_(fd) {}
    int nextByte() override;

private:
    int fd_;
    unsigned char buffer_[4096]{};
    long filled_ = 0;
    long pos_ = 0;
    bool ended_ = false;
};

class StdinKeys : public KeySource {
public:
    explicit StdinKeys(std::unique_ptr<ByteSource> bytes) : bytes_(std::move(bytes)) {}
    // The next key, or no key at the end of the input.
    Key waitKey() override;

private:
    int next();
    Key afterEscape();
    Key utf8Character(int lead);
    std::unique_ptr<ByteSource> bytes_;
    std::deque<int> pushedBack_;  // bytes read ahead that belong to later keys
    bool afterCr_ = false;
};
