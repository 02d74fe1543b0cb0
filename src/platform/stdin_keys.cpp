#include "platform/stdin_keys.h"

#include <cerrno>
#include <unistd.h>

#include <optional>
#include <string_view>

#include "platform/cp437.h"

namespace {

constexpr KeySequence sequences[] = {
    {"[A", key::scanUp},      {"OA", key::scanUp},     // Up
    {"[B", key::scanDown},    {"OB", key::scanDown},   // Down
    {"[C", key::scanRight},   {"OC", key::scanRight},  // Right
    {"[D", key::scanLeft},    {"OD", key::scanLeft},   // Left
    {"[H", key::scanHome},    {"OH", key::scanHome},   // Home (xterm)
    {"[F", key::scanEnd},     {"OF", key::scanEnd},    // End (xterm)
    {"[1~", key::scanHome},   {"[7~", key::scanHome},  // Home (VT220, rxvt)
    {"[4~", key::scanEnd},    {"[8~", key::scanEnd},   // End (VT220, rxvt)
    {"[2~", key::scanIns},                             // Insert
    {"[3~", key::scanDel},                             // Delete
    {"[5~", key::scanPgUp},                            // Page Up
    {"[6~", key::scanPgDn},                            // Page Down
    {"OP", key::scanF1 + 0},  {"[11~", key::scanF1 + 0}, {"[[A", key::scanF1 + 0},  // F1
    {"OQ", key::scanF1 + 1},  {"[12~", key::scanF1 + 1}, {"[[B", key::scanF1 + 1},  // F2
    {"OR", key::scanF1 + 2},  {"[13~", key::scanF1 + 2}, {"[[C", key::scanF1 + 2},  // F3
    {"OS", key::scanF1 + 3},  {"[14~", key::scanF1 + 3}, {"[[D", key::scanF1 + 3},  // F4
    {"[15~", key::scanF1 + 4}, {"[[E", key::scanF1 + 4},                            // F5
    {"[17~", key::scanF1 + 5},                                                      // F6
    {"[18~", key::scanF1 + 6},                                                      // F7
    {"[19~", key::scanF1 + 7},                                                      // F8
    {"[20~", key::scanF1 + 8},                                                      // F9
    {"[21~", key::scanF1 + 9},                                                      // F10
    {"[P", key::scanF1 + 0}, {"[Q", key::scanF1 + 1},  // F1, F2 with a modifier ("[1;2P")
    {"[R", key::scanF1 + 2}, {"[S", key::scanF1 + 3},  // F3, F4 with a modifier
};

std::optional<unsigned char> scanOfSequence(std::string_view bytes) {
    for (const auto& s : sequences)
        if (s.bytes == bytes) return s.scan;
    return std::nullopt;
}

}  // namespace

std::span<const KeySequence> terminalKeySequences() { return sequences; }

namespace {

bool isCsiParameter(int b) { return b >= 0x30 && b <= 0x3F; }
bool isCsiFinal(int b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace

int FdBytes::nextByte() {
    if (pos_ == filled_) {
        if (ended_) return -1;
        long n;
        do n = ::read(fd_, buffer_, sizeof buffer_);
        while (n < 0 && errno == EINTR);
        if (n <= 0) {  // the end, or an input that cannot be read any more
            ended_ = true;
            return -1;
        }
        filled_ = n;
        pos_ = 0;
    }
    return buffer_[pos_++];
}

int StdinKeys::next() {
    if (!pushedBack_.empty()) {
        int b = pushedBack_.front();
        pushedBack_.pop_front();
        return b;
    }
    return bytes_->nextByte();
}

std::string StdinKeys::waitKey() {
    for (;;) {
        const int b = next();
        const bool lfDropped = afterCr_ && b == '\n';
        afterCr_ = b == '\r';
        if (b < 0) return "";
        if (lfDropped) continue;
        if (b == 0) {
            const int scan = next();
            if (scan < 0) return "";
            return key::extended(static_cast<unsigned char>(scan));
        }
        if (b == 27) {
            std::string k = afterEscape();
            if (k.empty()) continue;  // a sequence of a key DOS does not have
            return k;
        }
        if (b == '\r' || b == '\n') return std::string(1, key::enter);
        if (b == 127) return std::string(1, key::backspace);
        if (b < 0x80) return std::string(1, static_cast<char>(b));
        std::string k = utf8Character(b);
        if (!k.empty()) return k;
    }
}

// After ESC: a known sequence is its key, a well-formed unknown one is
// dropped (""), and anything else makes the ESC a key of its own, the bytes
// read after it being keys that follow.
std::string StdinKeys::afterEscape() {
    std::string seen;  // bytes read after ESC
    const std::string escapeKey(1, key::escape);
    auto giveBack = [&] {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            pushedBack_.push_front(static_cast<unsigned char>(*it));
        return escapeKey;
    };
    int b = next();
    if (b < 0) return escapeKey;
    seen += static_cast<char>(b);
    if (b == 'O') {
        b = next();
        if (b < 0) return giveBack();
        seen += static_cast<char>(b);
        if (auto scan = scanOfSequence(seen)) return key::extended(*scan);
        return giveBack();
    }
    if (b != '[') return giveBack();
    b = next();
    if (b < 0) return giveBack();
    seen += static_cast<char>(b);
    if (b == '[') {  // the Linux console's F1-F5: ESC [ [ A ... ESC [ [ E
        b = next();
        if (b < 0) return giveBack();
        seen += static_cast<char>(b);
        if (auto scan = scanOfSequence(seen)) return key::extended(*scan);
        return giveBack();
    }
    std::string parameters;
    while (isCsiParameter(b)) {
        parameters += static_cast<char>(b);
        b = next();
        if (b < 0) return giveBack();
        seen += static_cast<char>(b);
    }
    if (!isCsiFinal(b)) return giveBack();
    // Only the first parameter tells the key; the rest are modifiers.
    const std::string first = parameters.substr(0, parameters.find(';'));
    const std::string reduced = "[" + (b == '~' ? first : std::string{}) + static_cast<char>(b);
    if (auto scan = scanOfSequence(reduced)) return key::extended(*scan);
    return "";
}

std::string StdinKeys::utf8Character(int lead) {
    const int length = utf8SequenceLength(static_cast<std::uint8_t>(lead));
    if (length == 0) return "";
    std::string bytes(1, static_cast<char>(lead));
    for (int i = 1; i < length; ++i) {
        const int b = next();
        if (b < 0) return "";
        if ((b & 0xC0) != 0x80) {  // not a continuation: it starts the next key
            pushedBack_.push_front(b);
            return "";
        }
        bytes += static_cast<char>(b);
    }
    std::size_t pos = 0;
    auto c = decodeUtf8(bytes, pos);
    if (!c) return "";
    auto b = cp437OfUnicode(*c);
    if (!b) return "";
    return std::string(1, static_cast<char>(*b));
}
