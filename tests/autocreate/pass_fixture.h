#pragma once
// Helpers for the tree walk and pass tests: scripted keys, records as the
// progress file holds them, and screen rows without their padding.
#include <string>
#include <vector>

#include "support/scripted_keys.h"
#include "support/test_machine.h"

inline std::string rec(const std::string& text) {
    std::string r = text;
    r.resize(80, ' ');
    return r;
}

// Record 3 of an agreed walk that started in folder (the drive root unless
// said otherwise): the path "." and the folder.
inline std::string startRec(const std::string& folder = "C:\\") { return rec(". " + folder); }

inline std::string settings(const std::string& choice, const std::string& border, const std::string& flag) {
    std::string r(80, ' ');
    r.replace(0, choice.size(), choice);
    r.replace(40, border.size(), border);
    r.replace(60, flag.size(), flag);
    return r;
}

inline std::vector<std::string> screenLines(const TestMachine& m) {
    std::vector<std::string> lines;
    for (int r = 1; r <= 25; ++r) lines.push_back(trimmed(m.rowText(r)));
    return lines;
}

inline bool screenHas(const TestMachine& m, const std::string& text) {
    for (int r = 1; r <= 25; ++r)
        if (m.rowText(r).find(text) != std::string::npos) return true;
    return false;
}
