#include "platform/keyboard.h"

#include "platform/confined_opens.h"
#include "platform/dos_error.h"
#include "platform/dos_folder_tables.h"
#include "platform/host_signals.h"

namespace {

// A signal noted since the last look (SIGTERM, SIGHUP, SIGINT without a
// terminal) ends the program at its next look at the keys, as Ctrl-C does.
void endOnNotedSignal() {
    if (const int signal = pendingHostSignal()) throw ProgramEnd{exitStatusForSignal(signal)};
}

}  // namespace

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
    endOnNotedSignal();
    Key k = takeQueued();
    if (k.none()) {
        // Nothing the program read stays open while it waits, for however
        // long: a removable drive can be taken away meanwhile.
        letGoOfHeldFolders();
        letGoOfDriveRoots();
        if (beforeWait_) beforeWait_();
        if (source_) k = source_->waitKey();
        if (k.none()) throw KeyInputEnded{};
    }
    // DOS's break: Ctrl-C at a key wait ends the program at once.
    if (k.is(key::ctrlC)) throw ProgramEnd{130};
    return k;
}

Key Keyboard::pollKey() {
    endOnNotedSignal();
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
