#include "platform/keyboard.h"

#include "platform/dos_error.h"

Key Keyboard::readKey() {
    if (beforeWait_) beforeWait_();
    const Key k = source_ ? source_->waitKey() : Key{};
    if (k.none()) throw KeyInputEnded{};
    // DOS's break: Ctrl-C at a key wait ends the program at once.
    if (k.is(key::ctrlC)) throw ProgramEnd{130};
    return k;
}

Key Keyboard::pollKey() {
    const Key k = source_ ? source_->pollKey() : Key{};
    if (k.is(key::ctrlC)) throw ProgramEnd{130};
    return k;
}

void Keyboard::discardKeys() {
    if (source_)
        while (!source_->pollKey().none()) {
        }
}
