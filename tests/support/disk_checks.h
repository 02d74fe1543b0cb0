#pragma once
// Small checks the disk tests share: the DOS message a call fails with, and
// what a host folder holds.
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/dosfs/dos_error.h"

// The message of the DosError the call throws; "" when it throws none.
inline std::string dosFailure(const std::function<void()>& call) {
    try {
        call();
    } catch (const DosError& e) {
        return e.message;
    }
    return "";
}

// The host names in a folder, hidden ones (temporaries) included.
inline std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}
