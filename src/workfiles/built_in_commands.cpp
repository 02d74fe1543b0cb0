#include "workfiles/built_in_commands.h"

// The vocabulary of a fresh installation, in the order it is taken; the
// first save puts it into key order. Fields: fileName, commandPart1,
// commandPart2, extraCommand, extension, typeCode. "Z-key" waits for a key
// so that a command's output stays on the screen; "ME" is deliberately
// unpadded and "<DI" is the start of a listing's "<DIR>" marker.
const std::vector<CommandRow>& builtInCommands() {
    static const std::vector<CommandRow> rows = {
        {"", "Del Z-Z.Ans", "", "", "", "0"},
        {"", "A:", "", "", "", "0"},
        {"", "B:", "", "", "", "0"},
        {"", "C:", "", "", "", "0"},
        {"", "Dir", "/p", "Z-key", "", "0"},
        {"", "CD", "", "", "<DI", "1"},
        {"", "Basic", "", "", "BAS", "3"},
        {"", "Pkxarc -v", "", "Z-key", "ARC", "4"},
        {"", "Type", "", "Z-key", "ANS", "4"},
        {"", "", "", "", "BAT", "3"},
        {"", "", "", "", "COM", "3"},
        {"", "Type", "| more", "Z-key", "DOC", "4"},
        {"", "", "", "", "EXE", "3"},
        {"", "Ice l", "", "Z-key", "ICE", "4"},
        {"", "Type", "| More", "Z-key", "LOG", "4"},
        {"", "Lharc l", "", "Z-key", "LZH", "4"},
        {"", "Type", "| more", "Z-key", "ME", "4"},
        {"", "Type", "| more", "Z-key", "PAD", "4"},
        {"", "Type", "| more", "Z-key", "TXT", "4"},
        {"", "Pkunzip -v", "", "Z-key", "ZIP", "4"},
        {"", "", "", "", "", ""},  // the blank row that ends the list
    };
    return rows;
}
