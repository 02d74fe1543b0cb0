#pragma once
// A scratch DOS machine for in-process tests: a temporary host folder mapped
// as drive C (the current directory is its root unless a test says
// otherwise), keys typed ahead, a fixed clock and a fixed random source.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "core/program_state.h"
#include "platform/terminal/keyboard.h"
#include "platform/machine/platform.h"

// The text without the blanks at either end (rows read back from the screen).
std::string trimmed(const std::string& text);

// Takes the next key off DOS key bytes: a zero byte and the next byte form
// one extended key. No key when the bytes are used up.
Key nextKeyFrom(std::deque<char>& bytes);

// The test machine's keys: those typed ahead are waiting before any other,
// so that a wait or a poll takes them first and a discard of waiting keys
// drops them; behind them come the keys of a scripted source, if any.
class TypedAheadKeys : public KeySource {
public:
    Key waitKey() override;
    Key pollKey() override;
    std::deque<char> typed;  // DOS key bytes
    std::unique_ptr<KeySource> behind;
};

class TestMachine {
public:
    TestMachine();
    ~TestMachine();
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    // The host folder that is the root of drive C.
    const std::filesystem::path& root() const { return root_; }
    // Maps another drive letter onto a new host folder (created) and returns it.
    std::filesystem::path mapDrive(char letter);
    // Makes a host folder below the root (relative path with '/') the current
    // directory of drive C.
    void enterFolder(const std::string& relative);

    void writeHostFile(const std::string& relative, const std::string& bytes);
    std::string readHostFile(const std::string& relative) const;
    bool hostFileExists(const std::string& relative) const;
    void makeHostFolder(const std::string& relative);

    // Keys typed ahead, taken before those of the key source.
    void typeKeys(const std::string& keys) { keys_.typed.insert(keys_.typed.end(), keys.begin(), keys.end()); }
    // The source of the keys behind the typed ones (none: the input ends).
    void setKeySource(std::unique_ptr<KeySource> source) { keys_.behind = std::move(source); }

    // Row text as 80 CP437 bytes, and one cell's attribute.
    std::string rowText(int row) const;
    std::uint8_t attrAt(int row, int col) const;

    Platform io;
    ProgramState state;

private:
    void rebuildDisk();
    std::filesystem::path root_;
    std::filesystem::path current_;
    DosDrives drives_;
    TypedAheadKeys keys_;
};
