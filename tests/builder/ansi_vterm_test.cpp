// The colour screen file played through a real terminal emulator: what the
// user's ANSI console shows must be the menu that was drawn.
#ifdef KALVORIN_HAVE_VTERM
#include <gtest/gtest.h>
#include <iconv.h>
#include <vterm.h>

#include <memory>

#include "builder/layout.h"
#include "builder/menu_files.h"
#include "builder/style.h"
#include "support/drawn_menu.h"
#include "support/test_machine.h"

namespace {

// Turns CP437 bytes into the encoding named by `to`. The buffer allows four output bytes per input
// byte, which UTF-32LE needs and UTF-8 stays below. iconv moves outPtr on and lowers outLeft, so
// the final resize keeps just the bytes written.
std::string iconvert(const std::string& bytes, const char* to) {
    iconv_t cd = iconv_open(to, "CP437");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string out(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// UTF-32LE gives four bytes, lowest first, so the loop builds the value from byte 3 down: CP437
// 196 becomes 00 25 00 00, which is U+2500.
std::uint32_t unicodeOf(std::uint8_t cp437) {
    const std::string wide = iconvert(std::string(1, static_cast<char>(cp437)), "UTF-32LE");
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<std::uint8_t>(wide[static_cast<std::size_t>(i)]);
    return u;
}

// Text-mode colour number 0-7 as the ANSI colour index of the file.
int ansiIndex(int colour) { return "04261537"[colour & 7] - '0'; }

}  // namespace

TEST(ScreenFileInTerminal, ReproducesTheDrawnMenuCellForCell) {
    const DrawnMenuCase cases[] = {{90, 1, 'A'}, {19, 1, 'J'}, {7, 1, 'X'}, {0, 1, 'E'}, {3, 3, 'C'}};
    for (const DrawnMenuCase& c : cases) {
        SCOPED_TRACE("selections " + std::to_string(c.selections) + " style " + c.letter);
        TestMachine m;
        drawTestMenu(m, c);
        const int lastRow = m.io.console.cursorRow();
        const std::string file = screenFileText(m.state, lastRow);

        // A failed ASSERT returns from the test at once; the unique_ptr still frees the terminal
        // then.
        std::unique_ptr<VTerm, decltype(&vterm_free)> vt(vterm_new(25, 80), vterm_free);
        // Must be set before the input is written, or each byte of a multi-byte character would be
        // taken on its own.
        vterm_set_utf8(vt.get(), 1);
        VTermScreen* screen = vterm_obtain_screen(vt.get());
        vterm_screen_reset(screen, 1);
        const std::string utf8 = iconvert(file, "UTF-8");
        vterm_input_write(vt.get(), utf8.data(), utf8.size());

        for (int r = 1; r <= lastRow; ++r) {
            // Searches from the right for the last cell that is not shade (176); lastCol == 1
            // doubles as "none found yet". With text ending in column 60, columns 61 to 80 must be
            // empty in the terminal.
            int lastCol = 1;
            for (int col = 80; col > 1 && lastCol == 1; --col)
                if (m.io.console.cell(r, col).ch != 176) lastCol = col;
            for (int col = 1; col <= 80; ++col) {
                VTermScreenCell shown;
                vterm_screen_get_cell(screen, VTermPos{r - 1, col - 1}, &shown);
                const Cell drawn = m.io.console.cell(r, col);
                const std::string where = "row " + std::to_string(r) + " col " + std::to_string(col);
                if (col > lastCol) {
                    // The cut trailing shade is never written: the terminal cell stays empty.
                    EXPECT_TRUE(shown.chars[0] == 0 || shown.chars[0] == ' ') << where;
                    continue;
                }
                // Shade left of lastCol must arrive as a space, but its colours are still compared
                // below.
                const std::uint32_t expected = drawn.ch == 176 ? U' ' : unicodeOf(drawn.ch);
                ASSERT_EQ(shown.chars[0], expected) << where;
                // The colour is a union, so idx may be read only once the type is known to be
                // indexed.
                ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&shown.fg)) << where;
                ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&shown.bg)) << where;
                // Attribute 0x1E, for example, needs foreground 6 as index 3, background 1 as
                // index 4, and bold from bit 3.
                EXPECT_EQ(shown.fg.indexed.idx, ansiIndex(drawn.attr & 7)) << where;
                EXPECT_EQ(shown.bg.indexed.idx, ansiIndex(drawn.attr >> 4)) << where;
                EXPECT_EQ(shown.attrs.bold, (drawn.attr & 8) ? 1u : 0u) << where;
            }
        }
        // The terminal's cursor waits right behind " Press a Choice: ".
        VTermPos cursor;
        vterm_state_get_cursorpos(vterm_obtain_state(vt.get()), &cursor);
        // libvterm counts rows and columns from 0, the console from 1.
        EXPECT_EQ(cursor.row + 1, lastRow);
        EXPECT_EQ(cursor.col + 1, m.io.console.cursorCol());
    }
}
#endif
