#include "platform/dos_names.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <numeric>
#include <set>
#include <sys/stat.h>

#include "platform/dos_disk.h"
#include "platform/dos_error.h"

namespace {

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool allDosChars(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return isDosNameChar(static_cast<unsigned char>(c)); });
}

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte),
// so that one host character becomes one "_".
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    unsigned char lead = static_cast<unsigned char>(s[i]);
    std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (i + n > s.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

// Blanks and full stops dropped, a-z upper-cased, everything else outside the
// DOS set made "_".
std::string squeeze(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        char c = upperAscii(s[i]);
        if (static_cast<unsigned char>(c) >= 0x80) {
            out += '_';
            i += sequenceLength(s, i);
            continue;
        }
        if (c != ' ' && c != '.') out += isDosNameChar(static_cast<unsigned char>(c)) ? c : '_';
        ++i;
    }
    return out;
}

}  // namespace

bool isDosNameChar(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // No "%": it would expand in a batch file.
    return std::string_view("!#$&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string dosShortForm(std::string_view hostName) {
    std::string up(hostName);
    std::transform(up.begin(), up.end(), up.begin(), upperAscii);
    std::size_t dot = up.find('.');
    std::string_view base = std::string_view(up).substr(0, dot);
    std::string_view ext = dot == std::string::npos ? std::string_view() : std::string_view(up).substr(dot + 1);
    if (base.empty() || base.size() > 8 || !allDosChars(base)) return "";
    if (dot != std::string::npos && (ext.empty() || ext.size() > 3 || !allDosChars(ext))) return "";
    return up;
}

std::string numberedShortName(std::string_view hostName, int n) {
    std::size_t dot = hostName.rfind('.');
    std::string base = squeeze(hostName.substr(0, dot));
    std::string ext = dot == std::string_view::npos ? "" : squeeze(hostName.substr(dot + 1)).substr(0, 3);
    std::string tail = "~" + std::to_string(n);
    base = base.substr(0, tail.size() >= 8 ? 0 : 8 - tail.size());
    return base + tail + (ext.empty() ? "" : "." + ext);
}

std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames) {
    std::vector<std::size_t> order(hostNames.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return hostNames[a] < hostNames[b]; });

    std::vector<std::string> names(hostNames.size());
    std::set<std::string> taken;
    for (std::size_t i : order) {
        std::string form = dosShortForm(hostNames[i]);
        if (!form.empty() && taken.insert(form).second) names[i] = form;
    }
    for (std::size_t i : order) {
        if (!names[i].empty()) continue;
        for (int n = 1;; ++n) {
            std::string candidate = numberedShortName(hostNames[i], n);
            if (taken.insert(candidate).second) {
                names[i] = candidate;
                break;
            }
        }
    }
    return names;
}

std::string dosComparable(std::string_view component) {
    std::string up(component);
    std::transform(up.begin(), up.end(), up.begin(), upperAscii);
    if (up.size() > 1 && up.back() == '.' && up != "..") up.pop_back();
    return up;
}

std::vector<DosEntry> listDosEntries(const std::string& hostFolder) {
    DIR* dir = opendir(hostFolder.c_str());
    if (!dir) throw DosError{dosMessageForErrno(errno), "read folder", hostFolder};
    std::vector<DosEntry> entries;
    while (dirent* d = readdir(dir)) {
        std::string name = d->d_name;
        if (name.empty() || name[0] == '.') continue;  // hidden, and "." and ".."
        struct stat st {};
        // Following links: a broken link, or anything that is neither a file
        // nor a folder, is not shown to DOS.
        if (fstatat(dirfd(dir), name.c_str(), &st, 0) != 0) continue;
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
        DosEntry e;
        e.hostName = std::move(name);
        e.isDirectory = S_ISDIR(st.st_mode);
        e.size = e.isDirectory ? 0 : static_cast<std::uint64_t>(st.st_size);
        e.modifiedTime = st.st_mtim.tv_sec;
        entries.push_back(std::move(e));
    }
    closedir(dir);
    std::vector<std::string> hostNames;
    for (const auto& e : entries) hostNames.push_back(e.hostName);
    std::vector<std::string> dosNames = assignDosNames(hostNames);
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].dosName = dosNames[i];
    std::sort(entries.begin(), entries.end(), [](const DosEntry& a, const DosEntry& b) { return a.dosName < b.dosName; });
    return entries;
}
