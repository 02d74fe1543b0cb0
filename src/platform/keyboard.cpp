#include "platform/keyboard.h"

#include "platform/dos_error.h"

std::string nextKeyFrom(std::deque<char>& bytes) {
    if (bytes.empty()) return "";
    std::string k(1, bytes.front());
    bytes.pop_front();
    if (k[0] == '\0' && !bytes.empty()) {
        k += bytes.front();
        bytes.pop_front();
    }
    return k;
}

std::string Keyboard::takeQueued() { return nextKeyFrom(queue_); }

void Keyboard::typeAhead(const std::string& keys) { queue_.insert(queue_.end(), keys.begin(), keys.end()); }

std::string Keyboard::readKey() {
    std::string k = takeQueued();
    if (k.empty()) {
        if (beforeWait_) beforeWait_();
        if (source_) k = source_->waitKey();
        if (k.empty()) throw KeyInputEnded{};
    }
    // DOS's break: Ctrl-C at a key wait ends the program at once.
    if (k.size() == 1 && k[0] == key::ctrlC) throw ProgramEnd{130};
    return k;
}

std::string Keyboard::pollKey() {
    std::string k = takeQueued();
    if (k.empty() && source_) k = source_->pollKey();
    if (k.size() == 1 && k[0] == key::ctrlC) throw ProgramEnd{130};
    return k;
}

void Keyboard::discardKeys() {
    queue_.clear();
    if (source_)
        while (!source_->pollKey().empty()) {
        }
}
