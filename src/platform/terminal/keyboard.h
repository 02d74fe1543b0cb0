#pragma once
// The DOS keyboard. Keys come from a KeySource: the terminal, or the bytes
// of standard input when headless.
#include <functional>
#include <memory>

#include "platform/terminal/key.h"

// Thrown by a wait for a key when the key input has ended (headless).
struct KeyInputEnded {};

// Where keys come from. waitKey blocks until a key arrives and returns it,
// or returns no key when the input has ended for good.
class KeySource {
public:
    virtual ~KeySource() = default;
    virtual Key waitKey() = 0;
    // A key that is already there, without waiting; no key when none.
    // Headless standard input is read only at a wait, so it never has one.
    virtual Key pollKey() { return {}; }
};

class Keyboard {
public:
    void setSource(std::unique_ptr<KeySource> source) { source_ = std::move(source); }
    // Called before every wait: the view is brought up to date and a screen
    // dump frame is written.
    void setBeforeWait(std::function<void()> hook) { beforeWait_ = std::move(hook); }
    // Called first at every wait, to let go of what the program holds open
    // (folders, drive roots) while it may wait for long: a removable drive
    // can be taken away meanwhile. The platform sets it; the keyboard knows
    // nothing of the drives.
    void setLetGoBeforeWait(std::function<void()> hook) { letGoBeforeWait_ = std::move(hook); }

    // Waits for one key. Ctrl-C ends the program (status 130); the end of the
    // input throws KeyInputEnded.
    Key readKey();
    // A key already waiting, or no key when there is none.
    Key pollKey();
    // Drops every key already waiting.
    void discardKeys();

private:
    std::unique_ptr<KeySource> source_;
    std::function<void()> beforeWait_;
    std::function<void()> letGoBeforeWait_;
};
