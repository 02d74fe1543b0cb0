#pragma once
// Helpers for the tree walk and pass tests: keys that arrive only when the
// program waits (so a discard of waiting keys does not drop them), records
// as the progress file holds them, and screen rows without their padding.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "support/test_machine.h"

// Keys typed "later": waitKey hands them out one by one; pollKey hands out
// the keys of `waiting` (one each call) and then nothing. Hooks let a test
// look at the machine when the program waits or polls.
class ScriptedKeys : public KeySource {
public:
    ScriptedKeys(std::string later, std::string waiting = "") : later_(later.begin(), later.end()),
                                                                  waiting_(waiting.begin(), waiting.end()) {}
    std::string waitKey() override {
        if (onWait) onWait();
        return nextKeyFrom(later_);
    }
    std::string pollKey() override {
        if (onPoll) onPoll();
        return nextKeyFrom(waiting_);
    }
    // Keys that are waiting from now on (found by the next polls).
    void addWaiting(const std::string& keys) { waiting_.insert(waiting_.end(), keys.begin(), keys.end()); }
    std::function<void()> onWait;
    std::function<void()> onPoll;

private:
    std::deque<char> later_;
    std::deque<char> waiting_;
};

// Installs scripted keys on the machine and returns them for hooks.
inline ScriptedKeys& scriptKeys(TestMachine& m, const std::string& later, const std::string& waiting = "") {
    auto keys = std::make_unique<ScriptedKeys>(later, waiting);
    ScriptedKeys& ref = *keys;
    m.io.keyboard.setSource(std::move(keys));
    return ref;
}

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
