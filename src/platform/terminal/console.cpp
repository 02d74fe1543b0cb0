/*
 * Keeps the screen as one array, row after row, and turns printed bytes into cells at the cursor.
 * The bulk print calls share one splitter, which cuts their input at row ends and hands each piece
 * to a callback that fills the cells. Wrapping waits for the next cell, which goes through lineEnd
 * and so may scroll the window. The put calls write cells directly and leave the cursor alone.
 */
#include "platform/terminal/console.h"

#include <algorithm>

Console::Console() { clearScreen(); }

void Console::scrollWindow() {
    // The window's rows lie one after another: the rows below its top move
    // up by one row as one block.
    const auto top = cells_.begin() + (windowTop_ - 1) * screenCols;
    const auto bottom = cells_.begin() + (windowBottom_ - 1) * screenCols;
    // The ranges overlap, which a forward copy allows because the target starts first. In a window
    // of one row nothing is copied and only the fill acts.
    std::copy(top + screenCols, bottom + screenCols, top);
    std::fill(bottom, bottom + screenCols, Cell{' ', attr_});
}

void Console::lineEnd() {
    col_ = 1;
    // A cursor below the window never scrolls it: it moves down as far as row 25 and stays there.
    if (row_ == windowBottom_)
        scrollWindow();
    else if (row_ < screenRows)
        ++row_;
}

void Console::printChar(std::uint8_t ch) {
    if (col_ > screenCols) lineEnd();  // the deferred wrap
    cells_[(row_ - 1) * screenCols + col_ - 1] = Cell{ch, attr_};
    ++col_;
}

template <typename WriteCells>
void Console::printRowByRow(std::size_t count, WriteCells write) {
    std::size_t done = 0;
    while (done < count) {
        if (col_ > screenCols) lineEnd();  // the deferred wrap
        // At least 1 after the wrap, so each pass advances. Five cells from column 79 go as 2,
        // then 3 on the next row.
        const std::size_t room = static_cast<std::size_t>(screenCols - col_ + 1);
        const std::size_t n = std::min(room, count - done);
        write(&cells_[static_cast<std::size_t>((row_ - 1) * screenCols + col_ - 1)], done, n);
        col_ += static_cast<int>(n);
        done += n;
    }
}

void Console::print(std::string_view bytes) {
    // As printChar byte by byte, a row's worth at a time.
    const std::uint8_t attr = attr_;
    printRowByRow(bytes.size(), [&](Cell* at, std::size_t from, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) at[i] = Cell{static_cast<std::uint8_t>(bytes[from + i]), attr};
    });
}

void Console::printRepeated(std::uint8_t ch, std::size_t count) {
    // A row's worth is filled once (a fill of known length goes a block at a
    // time) and copied as each piece needs it.
    std::array<Cell, screenCols> row;
    row.fill(Cell{ch, attr_});
    printRowByRow(count, [&](Cell* at, std::size_t, std::size_t n) { std::copy_n(row.begin(), n, at); });
}

void Console::printCells(std::span<const Cell> cells) {
    printRowByRow(cells.size(), [&](Cell* at, std::size_t from, std::size_t n) {
        std::copy_n(cells.begin() + static_cast<std::ptrdiff_t>(from), n, at);
    });
}

void Console::clearScreen() {
    cells_.fill(Cell{' ', attr_});
    row_ = windowTop_;
    col_ = 1;
}

void Console::setWindow(int topRow, int bottomRow) {
    windowTop_ = std::clamp(topRow, 1, screenRows);
    // Clamped against the new top, so the window has at least one row: 10 and 5 give row 10 alone.
    windowBottom_ = std::clamp(bottomRow, windowTop_, screenRows);
    row_ = windowTop_;
    col_ = 1;
}

void Console::putCell(int row, int col, std::uint8_t ch, std::uint8_t attr) {
    if (row < 1 || row > screenRows || col < 1 || col > screenCols) return;
    cells_[(row - 1) * screenCols + col - 1] = Cell{ch, attr};
}

void Console::putCells(int row, int col, std::string_view bytes, std::uint8_t attr) {
    if (row < 1 || row > screenRows) return;
    std::size_t skip = 0;
    if (col < 1) {
        // Column -2 drops three bytes, and the fourth lands in column 1.
        skip = static_cast<std::size_t>(1 - col);
        col = 1;
    }
    if (skip >= bytes.size() || col > screenCols) return;
    const std::size_t n = std::min(bytes.size() - skip, static_cast<std::size_t>(screenCols - col + 1));
    Cell* at = &cells_[static_cast<std::size_t>((row - 1) * screenCols + col - 1)];
    for (std::size_t i = 0; i < n; ++i) at[i] = Cell{static_cast<std::uint8_t>(bytes[skip + i]), attr};
}

Cell Console::cell(int row, int col) const {
    if (row < 1 || row > screenRows || col < 1 || col > screenCols) return Cell{};
    return cells_[(row - 1) * screenCols + col - 1];
}

// Only the cells come back; cursor, colour and window stay as they are.
void Console::restoreScreen(const ScreenImage& image) { cells_ = image; }
