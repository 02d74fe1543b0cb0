#include "platform/keyboard.h"

#include "platform/dos_error.h"

Key nextKeyFrom(std::deque<char>& bytes) {
    if (bytes.empty()) return {};
    std::string k(1, bytes.front());
    bytes.pop_front();
    if (k[0] == '\0' && !bytes.empty()) {
        k += bytes.front();
        bytes.pop_front();
    }
    return Key::ofBytes(k);
}

Key Keyboard::takeQueued() { return nextKeyFrom(queue_); }

void Keyboard::typeAhead(const std::string& keys) { queue_.insert(queue_.end(), keys.begin(), keys.end()); }

Key Keyboard::readKey() {
    Key k = takeQueued();
    if (k.none()) {
        if (beforeWait_) beforeWait_();
        if (source_) k = source_->waitKey();
        if (k.none()) throw KeyInputEnded{};
    }
    // DOS's break: Ctrl-C at a key wait ends the program at once.
    if (k.is(key::ctrlC)) throw ProgramEnd{130};
    return k;
}

Key Keyboard::pollKey() {
    Key k = takeQueued();
    if (k.none() && source_) k = source_->pollKey();
    if (k.is(key::ctrlC)) throw ProgramEnd{130};
    return k;
}

void Keyboard::discardKeys() {
    queue_.clear();
    if (source_)
        while (!source_->pollKey().none()) {
        }
}
