#pragma once
// The 80 x 25 DOS text console as a model: cells that can be read back, a
// cursor, a current colour and a text window of rows. The terminal view draws
// this model; the model itself never touches a terminal.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr int screenRows = 25;
inline constexpr int screenCols = 80;

struct Cell {
    std::uint8_t ch = ' ';   // code page 437 byte
    std::uint8_t attr = 7;   // background * 16 + foreground, bit 7 blink
    bool operator==(const Cell&) const = default;
};

using ScreenImage = std::array<Cell, screenRows * screenCols>;

// Attribute byte of a colour pair; a foreground of 16-31 is the colour 16
// lower, blinking. Inline, with the console's small setters below: a menu
// sets a colour and a position for each of its cells.
inline std::uint8_t attributeOf(int foreground, int background) {
    int attr = ((background & 7) << 4) | (foreground & 15);
    if (foreground >= 16) attr |= 0x80;
    return static_cast<std::uint8_t>(attr);
}

class Console {
public:
    Console();

    void setColour(int foreground, int background) { attr_ = attributeOf(foreground, background); }
    std::uint8_t currentAttr() const { return attr_; }

    // Rows and columns count from 1. After printing in column 80 the cursor
    // column reads 81 until the next character wraps it.
    void gotoRowCol(int row, int col) {
        row_ = std::clamp(row, 1, screenRows);
        col_ = std::clamp(col, 1, screenCols);
    }
    int cursorRow() const { return row_; }
    int cursorCol() const { return col_; }

    // Every byte is a glyph; nothing is interpreted.
    void print(std::string_view bytes);
    void printChar(std::uint8_t ch);
    // As print of count copies of one byte, without the bytes.
    void printRepeated(std::uint8_t ch, std::size_t count);
    // As print, each cell with its own attribute: a piece of several
    // colours in one call. The current colour stays as it was, and a row
    // scrolled in is blank in it.
    void printCells(std::span<const Cell> cells);
    // Column 1 of the next row, scrolling the window on its last row.
    void lineEnd();
    // Fills the whole screen with blanks in the current colour and puts the
    // cursor at column 1 of the window's first row.
    void clearScreen();
    void setWindow(int topRow, int bottomRow);
    int windowTop() const { return windowTop_; }
    int windowBottom() const { return windowBottom_; }

    // Writes one cell directly: no cursor move, no wrap, no scroll.
    void putCell(int row, int col, std::uint8_t ch, std::uint8_t attr);
    // Writes bytes to cells of one row from a column on, as putCell would
    // one by one: what falls off the screen is dropped.
    void putCells(int row, int col, std::string_view bytes, std::uint8_t attr);
    Cell cell(int row, int col) const;

    ScreenImage saveScreen() const { return cells_; }
    void restoreScreen(const ScreenImage& image);
    const ScreenImage& image() const { return cells_; }

    void beep() { ++beeps_; }
    int beepCount() const { return beeps_; }

private:
    void scrollWindow();
    // Cells from the cursor on, as many of count as the row holds, after the
    // deferred wrap; the cursor moves past them.
    template <typename WriteCells>
    void printRowByRow(std::size_t count, WriteCells write);

    ScreenImage cells_{};
    int row_ = 1;
    int col_ = 1;
    std::uint8_t attr_ = 7;
    int windowTop_ = 1;
    int windowBottom_ = screenRows;
    int beeps_ = 0;
};
