/*
 * Compares the border cells of a box on the console with the CP437 double-line characters and one
 * attribute, and reports a cell that differs.
 */
#include "support/frame_check.h"

#include <string>

::testing::AssertionResult hasDoubleFrame(const Console& con, int top, int left, int bottom, int right,
                                          std::uint8_t attr) {
    auto expect = [&](int row, int col, std::uint8_t ch) -> std::string {
        const Cell c = con.cell(row, col);
        if (c.ch == ch && c.attr == attr) return "";
        return "(" + std::to_string(row) + "," + std::to_string(col) + ") holds " + std::to_string(c.ch) +
               " in " + std::to_string(c.attr) + ", not " + std::to_string(ch) + " in " + std::to_string(attr);
    };
    std::string fault;
    auto check = [&](int row, int col, std::uint8_t ch) {
        // Only the first mismatch is kept: once fault holds text, later cells are not compared.
        if (fault.empty()) fault = expect(row, col, ch);
    };
    check(top, left, 201);
    check(top, right, 187);
    check(bottom, left, 200);
    check(bottom, right, 188);
    // Both loops leave out the corners, which have characters of their own.
    for (int c = left + 1; c < right; ++c) {
        check(top, c, 205);
        check(bottom, c, 205);
    }
    for (int r = top + 1; r < bottom; ++r) {
        check(r, left, 186);
        check(r, right, 186);
    }
    if (fault.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fault;
}
