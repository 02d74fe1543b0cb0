/*
 * Follows the links between a folder's menu batch files and gathers what each page offers. The
 * walk keeps a stack of page numbers, beginning with 1, and reads each file into a MenuPage. The
 * first line under a selection's label decides whether it is a link or a command, and links go
 * back on the stack.
 */
#include "support/menu_pages_walk.h"

#include <fstream>
#include <iterator>

namespace {

std::vector<std::string> batchLines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find("\r\n", at);
        // A last line without CR LF is kept too; at then passes the end and the loop stops.
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The page that a batch line shows: "z-z" 1, "z-z7" 7; 0 for other lines.
int pageOfCall(const std::string& line) {
    if (line == "z-z") return 1;
    if (line.size() < 4 || line.compare(0, 3, "z-z") != 0) return 0;
    for (std::size_t i = 3; i < line.size(); ++i)
        if (line[i] < '0' || line[i] > '9') return 0;
    return std::stoi(line.substr(3));
}

MenuPage readPage(const std::filesystem::path& file) {
    MenuPage page;
    const std::vector<std::string> lines = batchLines(file);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& label = lines[i];
        // A selection's block starts with its key code, 33 or more.
        if (label.size() < 3 || label[0] != ':' || label.find_first_not_of("0123456789", 1) != std::string::npos ||
            std::stoi(label.substr(1)) < 33)
            continue;
        const std::string& first = lines[i + 1];
        // A link stands right under its label, while a command follows its echo line: for ":65",
        // "echo X", "X" the third line is taken.
        if (const int shown = pageOfCall(first)) page.shows.push_back(shown);
        else if (first.rfind("echo ", 0) == 0 && i + 2 < lines.size())
            page.commands.push_back(lines[i + 2]);
    }
    return page;
}

}  // namespace

std::map<int, MenuPage> walkMenuPages(const std::filesystem::path& folder) {
    std::map<int, MenuPage> pages;
    std::vector<int> waiting{1};
    while (!waiting.empty()) {
        const int number = waiting.back();
        waiting.pop_back();
        // Pages may show each other, so one already read is skipped; otherwise a loop of links
        // would never end.
        if (pages.count(number)) continue;
        const std::string name = number == 1 ? "Z-Z.BAT" : "Z-Z" + std::to_string(number) + ".BAT";
        pages[number] = std::filesystem::exists(folder / name) ? readPage(folder / name) : MenuPage{};
        for (int shown : pages[number].shows) waiting.push_back(shown);
    }
    return pages;
}
