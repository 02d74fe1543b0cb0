/*
 * Turns the viewer's words into a filled Console in three steps, each using the result of the one
 * before: the words become a request, the request a host path, and the path's bytes a typed
 * screen. Failures come back as a reason in whyNot, not as exceptions from the file checks.
 */
#include "viewer/view_request.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <strings.h>

#include "viewer/screen_file.h"

namespace fs = std::filesystem;

std::optional<ViewRequest> parseViewRequest(const std::vector<std::string>& words, std::string& whyNot) {
    ViewRequest request;
    bool pathGiven = false;
    for (const std::string& word : words) {
        if (word == "--color" || word == "--colour") {
            request.colour = true;
        } else if (!pathGiven && !word.empty() && (word[0] != '-' || word == "-")) {
            // A lone "-" is taken as a path; other words starting with "-" are refused, as is a
            // second path.
            request.path = word;
            pathGiven = true;
        } else {
            whyNot = "--view takes [--color] and one file or folder, not \"" + word + "\"";
            return std::nullopt;
        }
    }
    return request;
}

std::string screenFileOf(const ViewRequest& request, std::string& whyNot) {
    std::error_code ec;
    if (!fs::is_directory(request.path, ec)) {
        // A path that is no folder is accepted under whatever name it has.
        if (fs::exists(request.path, ec)) return request.path;
        whyNot = request.path + ": " + std::strerror(ENOENT);
        return "";
    }
    // DOS names are case-blind: a menu written on the host is Z-Z.ANS, one
    // written inside DOS or an emulator may be any case.
    for (const fs::directory_entry& entry : fs::directory_iterator(request.path, ec)) {
        const std::string name = entry.path().filename().string();
        if (::strcasecmp(name.c_str(), "Z-Z.ANS") == 0 && !entry.is_directory(ec)) return entry.path().string();
    }
    whyNot = "no menu screen file Z-Z.ANS in " + request.path;
    return "";
}

bool loadScreenFile(const std::string& hostPath, Console& console, std::string& whyNot) {
    // Cleared so that an older error is not reported; EIO stands in when the stream sets none.
    errno = 0;
    std::ifstream in(hostPath, std::ios::binary);
    std::string bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (!in && !in.eof()) {
        whyNot = hostPath + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    // Reached after a good read, so a failure leaves the console untouched. An empty file gives a
    // cleared screen.
    typeScreenFile(console, bytes);
    return true;
}
