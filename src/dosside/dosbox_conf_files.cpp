#include "dosside/dosbox_conf_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

bool isFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// DOSBox-X names its per-user file after its version
// (dosbox-x-2025.05.03.conf); the newest name is the one it writes now.
std::string newestDosboxXConf(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("dosbox-x-", 0) == 0 && name.size() > 14 && name.compare(name.size() - 5, 5, ".conf") == 0)
            names.push_back(name);
    }
    if (names.empty()) return folder + "/dosbox-x.conf";
    return folder + "/" + *std::max_element(names.begin(), names.end());
}

}  // namespace

std::vector<std::string> dosboxConfPlaces(const std::string& home, const std::string& xdgConfigHome) {
    // A configuration in the start folder comes first: DOSBox 0.74 and
    // DOSBox-X read it instead of the per-user file (DOSBox-X looks for its
    // own name there before dosbox.conf).
    std::vector<std::string> places = {"dosbox-x.conf", "dosbox.conf"};
    if (home.empty()) return places;
    const std::string config = xdgConfigHome.empty() ? home + "/.config" : xdgConfigHome;
    // Debian's dosbox is 0.74-3; earlier builds of 0.74 wrote their own names.
    for (const char* name : {"dosbox-0.74-3.conf", "dosbox-0.74-2.conf", "dosbox-0.74.conf"})
        places.push_back(home + "/.dosbox/" + name);
    places.push_back(config + "/dosbox/dosbox-staging.conf");
    places.push_back(newestDosboxXConf(config + "/dosbox-x"));
    return places;
}

std::optional<std::string> findDosboxConf(const std::string& home, const std::string& xdgConfigHome) {
    for (const std::string& place : dosboxConfPlaces(home, xdgConfigHome))
        if (isFile(place)) return place;
    return std::nullopt;
}

std::string withTilde(const std::string& path, const std::string& home) {
    if (home.empty() || home == "/" || path.size() <= home.size() || path.compare(0, home.size(), home) != 0 ||
        path[home.size()] != '/')
        return path;
    return "~" + path.substr(home.size());
}
