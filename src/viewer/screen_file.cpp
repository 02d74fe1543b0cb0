/*
 * Plays a DOS text file onto a Console and turns the result into UTF-8. typeScreenFile handles the
 * control bytes itself and gives printable bytes and escape sequences to a Driver, which holds the
 * colour parts and saved cursor between sequences. The Console's cells are the sole link to
 * screenAsUtf8, which reads them back row by row, so the typing has to come first.
 */
#include "viewer/screen_file.h"

#include <algorithm>
#include <vector>

#include "platform/terminal/cga_colours.h"
#include "platform/terminal/cp437.h"

namespace {

constexpr std::uint8_t dosDefaultAttr = 0x07;  // white on black, as after CLS

// The driver's state beyond the console: its attribute parts and the saved
// cursor.
struct Driver {
    Console& con;
    // Both colours are kept in CGA numbering, before reverse is applied, so a later sequence can
    // change one part and leave the rest.
    int foreground = 7;  // 0-7
    int background = 0;  // 0-7
    bool bright = false;
    bool blink = false;
    bool reverse = false;
    int savedRow = 1, savedCol = 1;

    void applyAttribute() {
        int fg = foreground, bg = background;
        if (reverse) std::swap(fg, bg);
        // Bright adds 8 and blink 16 to the foreground: bright blinking red is 4 + 8 + 16 = 28. As
        // the swap comes first, bright with reverse on the default colours gives 8 on 7.
        con.setColour((bright ? fg + 8 : fg) + (blink ? 16 : 0), bg);
    }

    // Column 81 is never left standing: DOS wraps as soon as column 80 is
    // written.
    void put(std::uint8_t ch) {
        con.printChar(ch);
        if (con.cursorCol() > screenCols) con.lineEnd();
    }

    void selectGraphicRendition(const std::vector<int>& params) {
        // Taken in order, so "1;0;31" ends as red without bright, the 0 having cleared the 1.
        // Numbers not listed are passed over.
        for (int p : params) {
            if (p == 0) {
                foreground = 7;
                background = 0;
                bright = blink = reverse = false;
            } else if (p == 1) {
                bright = true;
            } else if (p == 5) {
                blink = true;
            } else if (p == 7) {
                reverse = true;
            } else if (p >= 30 && p <= 37) {
                // ANSI counts red as 1 and blue as 4, CGA the other way round. The exchange undoes
                // itself, so the one function serves both directions.
                foreground = ansiOfCga(p - 30);
            } else if (p >= 40 && p <= 47) {
                background = ansiOfCga(p - 40);
            }
        }
        applyAttribute();
    }

    void eraseCells(int row, int fromCol, int toCol) {
        // Cells are set by position, without the wrap that put does after column 80.
        for (int c = fromCol; c <= toCol; ++c) con.putCell(row, c, ' ', con.currentAttr());
    }

    void control(char final, const std::vector<int>& params) {
        // A missing number and a 0 both give the fallback: "ESC[;5H" goes to row 1, column 5, and
        // "ESC[0C" moves one column.
        auto param = [&](std::size_t i, int fallback) {
            return i < params.size() && params[i] > 0 ? params[i] : fallback;
        };
        const int row = con.cursorRow(), col = con.cursorCol();
        switch (final) {
            case 'H':
            case 'f': con.gotoRowCol(param(0, 1), param(1, 1)); break;
            case 'A': con.gotoRowCol(row - param(0, 1), col); break;
            case 'B': con.gotoRowCol(row + param(0, 1), col); break;
            case 'C': con.gotoRowCol(row, col + param(0, 1)); break;
            case 'D': con.gotoRowCol(row, col - param(0, 1)); break;
            case 'J':
                // The driver knows only "2J": clear the screen, cursor home.
                if (!params.empty() && params[0] == 2) {
                    con.clearScreen();
                    con.gotoRowCol(1, 1);
                }
                break;
            case 'K': eraseCells(row, col, screenCols); break;
            // "ESC[m" carries no numbers and has to act as a reset, so a 0 is supplied.
            case 'm': selectGraphicRendition(params.empty() ? std::vector<int>{0} : params); break;
            case 's':
                savedRow = row;
                savedCol = col;
                break;
            case 'u': con.gotoRowCol(savedRow, savedCol); break;
            default: break;
        }
    }
};

// The parameters of a control sequence: numbers separated by ';', an empty
// one read as 0.
std::vector<int> parametersOf(std::string_view text) {
    // Starting with one 0 gives the first digits a place to go: ";5" becomes 0 and 5, "12;"
    // becomes 12 and 0. The cap of 9999 keeps a long run of digits from overflowing, and "?" or
    // "=" is skipped.
    std::vector<int> params{0};
    for (char c : text) {
        if (c == ';')
            params.push_back(0);
        else if (c >= '0' && c <= '9')
            params.back() = std::min(params.back() * 10 + (c - '0'), 9999);
    }
    if (text.empty()) params.clear();
    return params;
}

// Attribute 0x1E is foreground 14 on background 1 and gives "ESC[0;93;44m". The leading 0 clears a
// blink left by the attribute before.
std::string sgrOf(std::uint8_t attr) {
    const int fg = attr & 15, bg = (attr >> 4) & 7;
    std::string code = "\x1b[0;";
    code += std::to_string(fg >= 8 ? 90 + ansiOfCga(fg - 8) : 30 + ansiOfCga(fg));
    code += ';';
    code += std::to_string(40 + ansiOfCga(bg));
    if (attr & 0x80) code += ";5";
    return code + "m";
}

bool rowShowsAnything(const Console& con, int row, bool colour) {
    for (int c = 1; c <= screenCols; ++c) {
        const Cell cell = con.cell(row, c);
        if (cell.ch != ' ' && cell.ch != 0) return true;
        // In colour a blank cell on a coloured background is visible, so it keeps its row.
        if (colour && cell.attr != dosDefaultAttr) return true;
    }
    return false;
}

}  // namespace

void typeScreenFile(Console& console, std::string_view bytes) {
    Driver driver{console};
    console.setWindow(1, screenRows);
    // The same 7 on 0 that the Driver starts with and that dosDefaultAttr stands for; the three
    // have to agree.
    console.setColour(7, 0);
    console.clearScreen();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        switch (byte) {
            case 26: return;  // Ctrl-Z: TYPE stops at the DOS end-of-file mark
            case 7: console.beep(); break;
            case 8:
                if (console.cursorCol() > 1) console.gotoRowCol(console.cursorRow(), console.cursorCol() - 1);
                break;
            case 9:
                // At least one blank is written, even on a tab stop: column 1 goes to 9, and 9 to
                // 17.
                do driver.put(' ');
                while ((console.cursorCol() - 1) % 8 != 0);
                break;
            case 10: {
                // LF keeps the column.
                const int col = console.cursorCol();
                console.lineEnd();
                console.gotoRowCol(console.cursorRow(), col);
                break;
            }
            case 13: console.gotoRowCol(console.cursorRow(), 1); break;
            case 27:
                if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
                    // For "ESC[1;31m" end stops at the "m", the text between is "1;31", and
                    // control gets 1 and 31.
                    std::size_t end = i + 2;
                    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';' ||
                                                  bytes[end] == '?' || bytes[end] == '='))
                        ++end;
                    if (end == bytes.size()) return;  // a sequence cut short shows nothing
                    driver.control(bytes[end], parametersOf(bytes.substr(i + 2, end - i - 2)));
                    // The loop's own step then moves past the final byte.
                    i = end;
                    break;
                }
                // An ESC without "[" after it is shown as a character.
                driver.put(byte);
                break;
            default: driver.put(byte); break;
        }
    }
}

std::string screenAsUtf8(const Console& console, bool colour) {
    // Blank rows between filled ones stay; an empty screen leaves 0 and gives an empty string.
    int lastRow = 0;
    for (int r = 1; r <= screenRows; ++r)
        if (rowShowsAnything(console, r, colour)) lastRow = r;
    std::string out;
    for (int r = 1; r <= lastRow; ++r) {
        int lastCol = screenCols;
        if (!colour)
            while (lastCol > 0 && (console.cell(r, lastCol).ch == ' ' || console.cell(r, lastCol).ch == 0))
                --lastCol;
        // No attribute equals -1, so each coloured row opens with its own sequence, needed after
        // the reset that ended the row before.
        int written = -1;
        for (int c = 1; c <= lastCol; ++c) {
            const Cell cell = console.cell(r, c);
            if (colour && cell.attr != written) {
                out += sgrOf(cell.attr);
                written = cell.attr;
            }
            out += utf8Of(unicodeOfCp437(cell.ch));
        }
        if (colour) out += "\x1b[0m";
        out += '\n';
    }
    return out;
}
