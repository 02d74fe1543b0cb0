/*
 * Recognises a key's escape sequence from the bytes that follow ESC, pulling them one at a time
 * and stopping at the byte that settles the matter. The bytes are brought to the form the table
 * uses and looked up there for a scan code. Each byte taken is also kept in the result, so that a
 * caller can replay them when they make no sequence.
 */
#include "platform/terminal/key_decoder.h"

#include <optional>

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
    // The whole string must match, so entries have to be in the reduced form: "[1;2P" is found
    // only as "[P".
    for (const auto& s : sequences)
        if (s.bytes == bytes) return s.scan;
    return std::nullopt;
}

bool isCsiParameter(int b) { return b >= 0x30 && b <= 0x3F; }
bool isCsiFinal(int b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace

std::span<const KeySequence> terminalKeySequences() { return sequences; }

EscapeDecoding decodeAfterEscape(const std::function<int()>& next) {
    EscapeDecoding d;
    // The end of input (-1) is passed on but not stored, so read holds real bytes only.
    auto take = [&] {
        const int b = next();
        if (b >= 0) d.read += static_cast<char>(b);
        return b;
    };
    auto known = [&](std::string_view bytes) {
        if (auto scan = scanOfSequence(bytes)) {
            d.kind = EscapeDecoding::Kind::key;
            d.key = Key::extended(*scan);
        } else {
            d.kind = EscapeDecoding::Kind::notSequence;
        }
        return d;
    };
    int b = take();
    // The kind starts as notSequence, so each early return here, even halfway through a sequence,
    // hands back what was read.
    if (b < 0) return d;
    if (b == 'O') {
        if (take() < 0) return d;
        // An unlisted byte after O stays notSequence: "Ox" is returned as two bytes to replay.
        return known(d.read);
    }
    if (b != '[') return d;
    b = take();
    if (b < 0) return d;
    if (b == '[') {  // the Linux console's F1-F5: ESC [ [ A ... ESC [ [ E
        if (take() < 0) return d;
        return known(d.read);
    }
    std::string parameters;
    while (isCsiParameter(b)) {
        parameters += static_cast<char>(b);
        b = take();
        if (b < 0) return d;
    }
    // A byte that is neither parameter nor final, such as a control byte, breaks the sequence off;
    // it is already in read.
    if (!isCsiFinal(b)) return d;
    // Only the first parameter tells the key; the rest are modifiers.
    const std::string first = parameters.substr(0, parameters.find(';'));
    // With a final ~ the number names the key, so it stays: "[3;5~" becomes "[3~". With a letter
    // the letter names it, and the parameters go.
    const std::string reduced = "[" + (b == '~' ? first : std::string{}) + static_cast<char>(b);
    known(reduced);
    // A complete sequence missing from the table, such as "[24~", must not be replayed as typed
    // characters, so it is told apart from notSequence.
    if (d.kind == EscapeDecoding::Kind::notSequence) d.kind = EscapeDecoding::Kind::unknown;
    return d;
}
