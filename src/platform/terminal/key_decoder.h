#pragma once
// The escape sequences that terminals send for the keys DOS has, and the one
// decoder of them that standard input and the terminal share.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/terminal/key.h"

// One escape sequence of a key: the bytes after ESC, and the key's scan code.
struct KeySequence {
    std::string_view bytes;
    unsigned char scan;
};
// The sequences that terminals send (xterm, VT220, rxvt, the Linux console)
// for the keys DOS has, in the form left after CSI parameters are reduced to
// the first ("[1;5A" is "[A", "[5;2~" is "[5~").
std::span<const KeySequence> terminalKeySequences();

// What the bytes after an ESC were.
struct EscapeDecoding {
    enum class Kind {
        key,          // a sequence of the table: the key
        unknown,      // a well-formed sequence of a key DOS does not have
        notSequence,  // no sequence: the ESC stands alone
    };
    Kind kind = Kind::notSequence;
    Key key;
    std::string read;  // the bytes read after ESC (for notSequence, to be given back)
};

// Reads the bytes after an ESC through next (a byte 0-255, or -1 when there
// is none) as far as they go to make a sequence: ESC O and one byte, ESC [ [
// and one byte (the Linux console's F1-F5), or a CSI sequence whose
// parameters are reduced to the first.
EscapeDecoding decodeAfterEscape(const std::function<int()>& next);
