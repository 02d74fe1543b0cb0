#pragma once
// Reads the frames of a TVX_SCREEN file (the format is described in
// platform/screen_dump.h) back into cells, for tests that drive the whole
// program.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct ScreenFrame {
    int number = 0;
    int cursorRow = 0;
    int cursorCol = 0;
    int beeps = 0;
    std::array<std::string, 25> rows{};  // 80 CP437 bytes each; rows[0] is row 1
    std::array<std::array<std::uint8_t, 80>, 25> attrs{};

    // Row text (rows from 1) as 80 CP437 bytes.
    const std::string& row(int r) const { return rows.at(r - 1); }
    // The attribute of a cell (rows and columns from 1).
    std::uint8_t attrAt(int r, int c) const { return attrs.at(r - 1).at(c - 1); }
    std::uint8_t charAt(int r, int c) const {
        return static_cast<std::uint8_t>(rows.at(r - 1).at(c - 1));
    }
    // Whether some row holds the CP437 text.
    bool contains(std::string_view cp437Text) const;
    // The whole screen, rows joined with LF (for failure messages).
    std::string text() const;
};

// Parses the text of a screen dump file. Throws std::runtime_error naming the
// line when it is not a well-formed sequence of frames.
std::vector<ScreenFrame> parseScreenFrames(std::string_view fileText);
// Reads and parses a file; an absent file has no frames.
std::vector<ScreenFrame> readScreenFrames(const std::filesystem::path& file);
