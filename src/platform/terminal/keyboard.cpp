#include "platform/terminal/keyboard.h"

#include "platform/dosfs/dos_error.h"
#include "platform/terminal/host_signals.h"

namespace {

// A signal noted since the last look (SIGTERM, SIGHUP, SIGINT without a
// terminal) ends the program at its next look at the keys, as Ctrl-C does.
void endOnNotedSignal() {
    if (const int signal = pendingHostSignal()) throw ProgramEnd{exitStatusForSignal(signal)};
}

}  // namespace

Key Keyboard::readKey() {
    endOnNotedSignal();
    if (letGoBeforeWait_) letGoBeforeWait_();
    if (beforeWait_) beforeWait_();
    const Key k = source_ ? source_->waitKey() : Key{};
    if (k.none()) throw KeyInputEnded{};
    // DOS's break: Ctrl-C at a key wait ends the program at once.
    if (k.is(key::ctrlC)) throw ProgramEnd{130};
    return k;
}

Key Keyboard::pollKey() {
    endOnNotedSignal();
    const Key k = source_ ? source_->pollKey() : Key{};
    if (k.is(key::ctrlC)) throw ProgramEnd{130};
    return k;
}

void Keyboard::discardKeys() {
    if (source_)
        while (!source_->pollKey().none()) {
        }
}
