#include "platform/terminal/stdin_keys.h"

#include <cerrno>
#include <unistd.h>

#include "platform/terminal/cp437.h"
#include "platform/dosfs/dos_error.h"
#include "platform/terminal/host_signals.h"
#include "platform/terminal/key_decoder.h"

int FdBytes::nextByte() {
    if (pos_ == filled_) {
        if (ended_) return -1;
        long n;
        do {
            n = ::read(fd_, buffer_, sizeof buffer_);
            // A signal noted while the input is waited for ends the program
            // there, as Ctrl-C at a key wait does.
            if (n < 0 && errno == EINTR)
                if (const int signal = pendingHostSignal()) throw ProgramEnd{exitStatusForSignal(signal)};
        } while (n < 0 && errno == EINTR);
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

Key StdinKeys::waitKey() {
    for (;;) {
        const int b = next();
        const bool lfDropped = afterCr_ && b == '\n';
        afterCr_ = b == '\r';
        if (b < 0) return {};
        if (lfDropped) continue;
        if (b == 0) {
            const int scan = next();
            if (scan < 0) return {};
            return Key::extended(static_cast<unsigned char>(scan));
        }
        if (b == 27) {
            const Key k = afterEscape();
            if (k.none()) continue;  // a sequence of a key DOS does not have
            return k;
        }
        if (b == '\r' || b == '\n') return Key::character(key::enter);
        if (b == 127) return Key::character(key::backspace);
        if (b < 0x80) return Key::character(static_cast<char>(b));
        const Key k = utf8Character(b);
        if (!k.none()) return k;
    }
}

// After ESC: a known sequence is its key, a well-formed unknown one is
// dropped (no key), and anything else makes the ESC a key of its own, the
// bytes read after it being keys that follow.
Key StdinKeys::afterEscape() {
    const EscapeDecoding d = decodeAfterEscape([this] { return next(); });
    switch (d.kind) {
    case EscapeDecoding::Kind::key: return d.key;
    case EscapeDecoding::Kind::unknown: return {};
    case EscapeDecoding::Kind::notSequence: break;
    }
    for (auto it = d.read.rbegin(); it != d.read.rend(); ++it) pushedBack_.push_front(static_cast<unsigned char>(*it));
    return Key::character(key::escape);
}

Key StdinKeys::utf8Character(int lead) {
    const int length = utf8SequenceLength(static_cast<std::uint8_t>(lead));
    if (length == 0) return {};
    std::string bytes(1, static_cast<char>(lead));
    for (int i = 1; i < length; ++i) {
        const int b = next();
        if (b < 0) return {};
        if ((b & 0xC0) != 0x80) {  // not a continuation: it starts the next key
            pushedBack_.push_front(b);
            return {};
        }
        bytes += static_cast<char>(b);
    }
    std::size_t pos = 0;
    auto c = decodeUtf8(bytes, pos);
    if (!c) return {};
    auto b = cp437OfUnicode(*c);
    if (!b) return {};
    return Key::character(static_cast<char>(*b));
}
