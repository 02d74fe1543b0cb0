#pragma once
// A scratch DOS machine for in-process tests: a temporary host folder mapped
// as drive C (the current directory is its root unless a test says
// otherwise), keys typed ahead, a fixed clock and a fixed random source.
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/program_state.h"
#include "platform/platform.h"

// The text without the blanks at either end (rows read back from the screen).
std::string trimmed(const std::string& text);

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

    void typeKeys(const std::string& keys) { io.keyboard.typeAhead(keys); }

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
};
