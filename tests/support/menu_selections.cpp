/*
 * Works out from a menu's batch text what each selection should run, and compares that with what
 * an emulator logged. selectionsToCheck finds a key label followed by an echo line and looks its
 * text up in the folder listing. selectionsRunOtherwise then pairs those results with the log by
 * position, so both lists must be in the same order.
 */
#include "support/menu_selections.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string withoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Text after the last CR LF is dropped: "a\r\nb" gives only "a".
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::vector<Selection> selectionsToCheck(const std::string& batch, const std::vector<DosEntry>& entries) {
    std::vector<Selection> out;
    const std::vector<std::string> lines = crlfLines(batch);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& label = lines[i];
        if (label.size() < 3 || label[0] != ':' || label.find_first_not_of("0123456789", 1) != std::string::npos)
            continue;
        const int code = std::stoi(label.substr(1));
        // A key label holds a character code of 33 or more, and ":65" becomes the key 'A'. A label
        // without an echo line under it is passed over.
        if (code < 33 || lines[i + 1].rfind("echo ", 0) != 0) continue;
        Selection s;
        s.key = static_cast<char>(code);
        s.command = lines[i + 1].substr(5);
        // The lookup needs the bare name, while s.command keeps its blanks for the report.
        const std::string name = withoutTrailingBlanks(s.command);
        if (name.rfind("CD ", 0) == 0) {
            const std::string folder = name.substr(3);
            if (folder == "..") continue;
            // Stays in place when no folder matches, so such a selection is still returned and its
            // log line must say the same.
            s.expected = "no folder named " + folder;
            for (const DosEntry& e : entries)
                if (e.isDirectory && e.dosName == folder) s.expected = "dir:" + e.hostName;
        } else {
            bool program = false;
            // The label carries no extension, so "GAME" is looked up as "GAME.BAT".
            for (const DosEntry& e : entries)
                if (!e.isDirectory && e.dosName == name + ".BAT") {
                    s.expected = "file:" + e.hostName;
                    program = true;
                }
            if (!program) continue;  // a MENU selection (A:, Dir /p, ...)
        }
        out.push_back(s);
    }
    return out;
}

std::string selectionsRunOtherwise(const std::vector<Selection>& selections, const std::vector<std::string>& logged,
                                   const std::string& emulator) {
    std::string table;
    bool allRight = true;
    for (std::size_t i = 0; i < selections.size() && i < logged.size(); ++i) {
        const Selection& sel = selections[i];
        const bool right = logged[i] == sel.expected;
        allRight = allRight && right;
        // Rows that are right go into the table too, so that a failure shows the whole run.
        table += (right ? "  " : "X ") + std::string(1, sel.key) + "  " + sel.command + "  wanted " + sel.expected +
                 ", " + emulator + " " + logged[i] + "\n";
    }
    return allRight ? "" : table;
}
