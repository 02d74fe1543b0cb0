#include "shell/run_summary.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// Beyond this many, files of a kind are counted rather than named.
constexpr std::size_t namedAtMost = 3;

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Where a set of folders is: "in C:\GAMES", "in C:\GAMES and below".
std::string whereAll(const FolderSpread& folders) {
    const std::vector<std::string>& common = folders.common;
    if (common.empty()) return "on several drives";
    std::string joined = common.front();
    for (std::size_t i = 1; i < common.size(); ++i) joined += "\\" + common[i];
    if (common.size() == 1) joined += "\\";
    return "in " + joined + (folders.allOneFolder ? "" : " and below");
}

std::string plural(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Files of some names together: how many, where, and the first paths.
struct FileGroup {
    std::size_t count = 0;
    FolderSpread folders;
    std::vector<std::string> paths;  // all of them while they are few
    void take(const WrittenName& files) {
        count += files.count;
        folders.take(files.folders);
        paths.insert(paths.end(), files.firstPaths.begin(), files.firstPaths.end());
    }
};

// Names the paths when they are few, else says where they are.
std::string whichOf(FileGroup group) {
    if (group.count <= namedAtMost) {
        std::sort(group.paths.begin(), group.paths.end());
        std::string named;
        for (const std::string& p : group.paths) named += (named.empty() ? "" : ", ") + p;
        return named;
    }
    return whereAll(group.folders);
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
    FileGroup menus, hooked, others;
    std::size_t records = 0, laterPages = 0;
    for (const auto& [name, files] : written.byName()) {
        if (name == "Z-Z.BAT") menus.take(files);
        else if (isLaterPage(name)) {
            if (endsWith(name, ".BAT")) laterPages += files.count;  // its screen is the other half
        }
        else if (name == "Z-Z.UND") records += files.count;
        else if (name == "Z-Z.ANS") continue;  // one half of a menu, counted with Z-Z.BAT
        else if (endsWith(name, ".BAT")) hooked.take(files);
        else others.take(files);
    }
    std::string out = "tvx: wrote " + plural(written.size(), "file", "files") + "\n";
    if (menus.count > 0) {
        out += "tvx:   " + plural(menus.count, "menu", "menus") + " (Z-Z.ANS and Z-Z.BAT) " +
               whereAll(menus.folders) + "\n";
    }
    if (laterPages > 0)
        out += "tvx:   " + plural(laterPages, "further page", "further pages") +
               " of menus too big for one (Z-Z2.ANS and Z-Z2.BAT, and on)\n";
    if (hooked.count > 0)
        out += "tvx:   " + plural(hooked.count, "batch file", "batch files") +
               " given the line \"IF EXIST Z-Z.BAT Z-Z\"" +
               (hooked.count <= namedAtMost ? ": " : " ") + whichOf(hooked) + "\n";
    if (others.count > 0) {
        out += "tvx:   ";
        if (others.count > namedAtMost) out += plural(others.count, "other file", "other files") + " ";
        out += whichOf(others) + "\n";
    }
    if (records > 0)
        out += "tvx:   " + plural(records, "undo record", "undo records") + " (Z-Z.UND), keeping what those files held before\n";
    if (menus.count > 0 || records > 0)
        out += "tvx: look with tvx --list or tvx --view FOLDER; take back with tvx --undo\n";
    return out;
}
