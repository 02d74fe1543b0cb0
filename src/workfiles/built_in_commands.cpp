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

std::vector<CommandRow> builtInCommandsForDrives(const std::array<bool, 26>& mapped) {
    std::vector<CommandRow> rows;
    for (const CommandRow& row : builtInCommands()) {
        if (row.commandPart1 != "C:" || !row.fileName.empty() || row.typeCode != "0") {
            rows.push_back(row);
            continue;
        }
        bool anyFixed = false;
        for (int d = 'C' - 'A'; d < 26; ++d) anyFixed = anyFixed || mapped[static_cast<std::size_t>(d)];
        if (mapped['C' - 'A'] || !anyFixed) {
            rows.push_back(row);  // a machine with a drive C, or none: the list as it stands
            continue;
        }
        for (int d = 'C' - 'A'; d < 26; ++d) {
            if (!mapped[static_cast<std::size_t>(d)]) continue;
            CommandRow drive = row;
            drive.commandPart1 = std::string(1, static_cast<char>('A' + d)) + ":";
            rows.push_back(drive);
        }
    }
    return rows;
}
