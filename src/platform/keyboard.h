#pragma once
// The DOS keyboard: keys are one byte, or two for an extended key (a zero
// byte and the scan code). Keys come from a KeySource (the terminal, or the
// bytes of standard input when headless) and from a type-ahead queue that
// in-process tests fill.
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace key {
inline constexpr char enter = 13;
inline constexpr char escape = 27;
inline constexpr char backspace = 8;
inline constexpr char tab = 9;
inline constexpr char ctrlC = 3;
inline constexpr unsigned char scanUp = 72, scanDown = 80, scanLeft = 75, scanRight = 77,
                               scanHome = 71, scanEnd = 79, scanPgUp = 73, scanPgDn = 81,
                               scanIns = 82, scanDel = 83, scanF1 = 59;
inline std::string extended(unsigned char scan) { return std::string{'\0', static_cast<char>(scan)}; }
inline const std::string up = extended(scanUp);
inline const std::string down = extended(scanDown);
inline const std::string left = extended(scanLeft);
inline const std::string right = extended(scanRight);
}  // namespace key

// Thrown by a wait for a key when the key input has ended (headless).
struct KeyInputEnded {};

// Where keys come from. waitKey blocks until a key arrives and returns it
// (1 or 2 bytes), or returns "" when the input has ended for good.
class KeySource {
public:
    virtual ~KeySource() = default;
    virtual std::string waitKey() = 0;
    // A key that is already there, without waiting; "" when none. Headless
    // standard input is read only at a wait, so it never has one.
    virtual std::string pollKey() { return ""; }
};

class Keyboard {
public:
    void setSource(std::unique_ptr<KeySource> source) { source_ = std::move(source); }
    // Called before every wait: the view is brought up to date and a screen
    // dump frame is written.
    void setBeforeWait(std::function<void()> hook) { beforeWait_ = std::move(hook); }

    // Waits for one key. Ctrl-C ends the program (status 130); the end of the
    // input throws KeyInputEnded.
    std::string readKey();
    // A key already waiting, or "" when there is none.
    std::string pollKey();
    // Drops every key already waiting.
    void discardKeys();
    // Keys typed ahead: used before any other source (tests).
    void typeAhead(const std::string& keys);

private:
    std::string takeQueued();
    std::unique_ptr<KeySource> source_;
    std::function<void()> beforeWait_;
    std::deque<char> queue_;
};

// Splits a byte string of keys into keys: a zero byte and the next byte form
// one extended key.
std::string nextKeyFrom(std::deque<char>& bytes);
