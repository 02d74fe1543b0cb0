#pragma once
// The one scripted key source of the tests: keys typed "later" arrive only
// when the program waits (so a discard of waiting keys does not drop them);
// keys "waiting" are found by polls. Hooks let a test look at the machine
// when the program waits or polls (a screen shot at every wait, say).
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/terminal/keyboard.h"
#include "support/test_machine.h"

// waitKey hands out the keys of `later` one by one (no key once they are
// used up: the end of the input); pollKey hands out those of `waiting`.
// Keys are DOS key bytes: one byte, or a zero byte and the scan code.
class ScriptedKeys : public KeySource {
public:
    explicit ScriptedKeys(const std::string& later, const std::string& waiting = "")
        : later_(later.begin(), later.end()), waiting_(waiting.begin(), waiting.end()) {}
    Key waitKey() override {
        if (onWait) onWait();
        return nextKeyFrom(later_);
    }
    Key pollKey() override {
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
    m.setKeySource(std::move(keys));
    return ref;
}
