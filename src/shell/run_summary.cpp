#include "shell/run_summary.h"

#include <string_view>
#include <vector>

namespace {

// Beyond this many, files of a kind are counted rather than named.
constexpr std::size_t namedAtMost = 3;

struct Split {
    std::string folder;  // "C:\GAMES" (a root keeps its backslash: "C:\")
    std::string name;    // "Z-Z.BAT"
};

Split split(const std::string& dosPath) {
    const std::size_t slash = dosPath.rfind('\\');
    Split s{dosPath.substr(0, slash), dosPath.substr(slash + 1)};
    if (s.folder.size() == 2) s.folder += '\\';  // "C:" is the root's
    return s;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::vector<std::string> components(const std::string& folder) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = folder.find('\\', from);
        std::string part = folder.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (!part.empty()) parts.push_back(std::move(part));
        if (slash == std::string::npos) return parts;
        from = slash + 1;
    }
}

// The deepest folder that holds all of these ("C:\GAMES"; "C:\" for the
// root), or "" when they are on different drives.
std::string commonFolder(const std::vector<std::string>& folders) {
    std::vector<std::string> common = components(folders.front());
    for (const std::string& f : folders) {
        const std::vector<std::string> parts = components(f);
        std::size_t n = 0;
        while (n < common.size() && n < parts.size() && common[n] == parts[n]) ++n;
        common.resize(n);
    }
    if (common.empty()) return "";
    std::string joined = common.front();
    for (std::size_t i = 1; i < common.size(); ++i) joined += "\\" + common[i];
    return common.size() == 1 ? joined + "\\" : joined;
}

// Where a set of folders is: "in C:\GAMES", "in C:\GAMES and below".
std::string whereAll(const std::vector<std::string>& folders) {
    const std::string common = commonFolder(folders);
    if (common.empty()) return "on several drives";
    for (const std::string& f : folders)
        if (f != common) return "in " + common + " and below";
    return "in " + common;
}

std::string plural(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Names the paths when they are few, else says where they are.
std::string whichOf(const std::vector<std::string>& paths, const std::vector<std::string>& folders) {
    if (paths.size() <= namedAtMost) {
        std::string named;
        for (const std::string& p : paths) named += (named.empty() ? "" : ", ") + p;
        return named;
    }
    return whereAll(folders);
}

// A later page of a big folder's menu: "Z-Z2.BAT" to "Z-Z999.BAT" (and
// their screens).
bool isLaterPage(std::string_view name) {
    if (name.size() < 8 || name.substr(0, 3) != "Z-Z") return false;
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || dot < 4 || dot > 6) return false;
    for (std::size_t i = 3; i < dot; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return name[3] != '0' && (name.substr(dot) == ".BAT" || name.substr(dot) == ".ANS");
}

}  // namespace

std::string runSummary(const DosDisk::WrittenFiles& written) {
    if (written.empty()) return "";
    std::vector<std::string> menuFolders, hooked, hookedFolders, others, otherFolders;
    std::size_t records = 0, laterPages = 0;
    for (const std::string& path : written) {
        const Split s = split(path);
        if (s.name == "Z-Z.BAT") menuFolders.push_back(s.folder);
        else if (isLaterPage(s.name)) {
            if (endsWith(s.name, ".BAT")) ++laterPages;  // its screen is the other half
        }
        else if (s.name == "Z-Z.UND") ++records;
        else if (s.name == "Z-Z.ANS") continue;  // one half of a menu, counted with Z-Z.BAT
        else if (endsWith(s.name, ".BAT")) {
            hooked.push_back(path);
            hookedFolders.push_back(s.folder);
        } else {
            others.push_back(path);
            otherFolders.push_back(s.folder);
        }
    }
    std::string out = "tvx: wrote " + plural(written.size(), "file", "files") + "\n";
    if (!menuFolders.empty()) {
        out += "tvx:   " + plural(menuFolders.size(), "menu", "menus") + " (Z-Z.ANS and Z-Z.BAT) " +
               whereAll(menuFolders) + "\n";
    }
    if (laterPages > 0)
        out += "tvx:   " + plural(laterPages, "further page", "further pages") +
               " of menus too big for one (Z-Z2.ANS and Z-Z2.BAT, and on)\n";
    if (!hooked.empty())
        out += "tvx:   " + plural(hooked.size(), "batch file", "batch files") +
               " given the line \"IF EXIST Z-Z.BAT Z-Z\"" +
               (hooked.size() <= namedAtMost ? ": " : " ") + whichOf(hooked, hookedFolders) + "\n";
    if (!others.empty()) {
        out += "tvx:   ";
        if (others.size() > namedAtMost) out += plural(others.size(), "other file", "other files") + " ";
        out += whichOf(others, otherFolders) + "\n";
    }
    if (records > 0)
        out += "tvx:   " + plural(records, "undo record", "undo records") + " (Z-Z.UND), keeping what those files held before\n";
    if (!menuFolders.empty() || records > 0)
        out += "tvx: look with tvx --list or tvx --view FOLDER; take back with tvx --undo\n";
    return out;
}
