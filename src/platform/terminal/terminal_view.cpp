#include "platform/terminal/terminal_view.h"

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <limits>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include "platform/terminal/cga_colours.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/host_signals.h"

namespace {

constexpr const char* noticeText = "tvx needs a terminal of 80 x 24 or more (Esc or q quits)";

// Whether a console row shows any glyph: blanks, and the blank glyphs 0 and
// 255, show nothing whatever their colour.
bool rowShowsText(const Console& console, int row) {
    for (int col = 1; col <= screenCols; ++col) {
        const std::uint8_t ch = console.cell(row, col).ch;
        if (ch != ' ' && ch != 0 && ch != 255) return true;
    }
    return false;
}

int channelDistance(Rgb a, Rgb b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

Rgb xterm256Colour(int index) {
    static constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
    if (index >= 232) {
        const int grey = 8 + 10 * (index - 232);
        return {grey, grey, grey};
    }
    const int i = index - 16;
    return {levels[i / 36], levels[(i / 6) % 6], levels[i % 6]};
}

// A channel 0-255 in ncurses' 0-1000, rounded up so that the terminal's
// conversion back (by 255 / 1000, cut) gives the same channel: 170 is 667.
int permille(int channel) { return (channel * 1000 + 254) / 255; }

}  // namespace

int nearestXterm256(Rgb colour) {
    int best = 16, bestDistance = std::numeric_limits<int>::max();
    for (int i = 16; i < 256; ++i) {
        const int d = channelDistance(colour, xterm256Colour(i));
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

MonochromeLook monochromeLook(std::uint8_t attr) {
    const int foreground = attr & 15;
    const int background = (attr >> 4) & 7;
    MonochromeLook look;
    look.reverse = background > 1;
    look.blink = (attr & 0x80) != 0;
    look.bold = look.blink;
    look.hidden = foreground == background;
    return look;
}

int firstShownRow(const Console& console, int terminalRows) {
    if (terminalRows >= screenRows) return 1;
    if (console.cursorRow() == 1) return 1;
    if (console.cursorRow() == screenRows) return 2;
    return !rowShowsText(console, screenRows) && rowShowsText(console, 1) ? 1 : 2;
}

bool TerminalView::open(std::string& whyNot) {
    // Only the character type: numbers elsewhere must not take the user's
    // decimal comma. Unicode glyphs need a UTF-8 character type.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (!screen) {
        const char* term = std::getenv("TERM");
        whyNot = std::string("cannot use the terminal (TERM=") + (term ? term : "") + ")";
        return false;
    }
    screen_ = screen;
    set_term(screen);
    raw();  // Ctrl-C arrives as byte 3, as a DOS key
    noecho();
    nonl();  // Enter arrives as CR
    keypad(stdscr, TRUE);
    set_escdelay(25);
    timeout(terminalKeyPoll_ms);
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    curs_set(1);
    setUpColours();
    installHostSignalHandlers();
    shownValid_ = false;
    return true;
}

void TerminalView::close() {
    if (!screen_) return;
    restoreHostSignalHandlers();
    endwin();
    delscreen(static_cast<SCREEN*>(screen_));
    screen_ = nullptr;
}

void TerminalView::setUpColours() {
    mode_ = ColourMode::none;
    if (!has_colors() || start_color() == ERR) return;
    const bool manyPairs = COLOR_PAIRS > 128;
    if (COLORS >= 0x1000000 && manyPairs && tigetflag(const_cast<char*>("RGB")) > 0)
        mode_ = ColourMode::direct;
    else if (COLORS >= 256 && manyPairs)
        mode_ = can_change_color() ? ColourMode::exact : ColourMode::nearest;
    else if (COLORS >= 16 && manyPairs)
        mode_ = ColourMode::basic16;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
        mode_ = ColourMode::basic8;
    else
        return;

    auto colourNumber = [this](int cga) -> int {
        const Rgb rgb = cgaColour(cga);
        switch (mode_) {
            case ColourMode::direct: return (rgb.r << 16) | (rgb.g << 8) | rgb.b;
            case ColourMode::exact:
            case ColourMode::nearest: return nearestXterm256(rgb);
            case ColourMode::basic16: return ansiOfCga(cga) + (cga >= 8 ? 8 : 0);
            default: return ansiOfCga(cga);
        }
    };
    if (mode_ == ColourMode::exact)
        // The slot nearest to each colour is redefined: a terminal that
        // ignores the redefinition still shows a close colour.
        for (int cga = 0; cga < 16; ++cga) {
            const Rgb rgb = cgaColour(cga);
            init_extended_color(nearestXterm256(rgb), permille(rgb.r), permille(rgb.g), permille(rgb.b));
        }
    if (mode_ == ColourMode::basic8) {
        // 64 pairs: pair 0 is white on black (the default colours), the rest
        // numbered so that none needs a 65th.
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        for (int fg = 0; fg < 8; ++fg)
            for (int bg = 0; bg < 8; ++bg) {
                const int pair = ((ansiOfCga(fg) ^ 7) << 3) | ansiOfCga(bg);
                if (pair != 0) init_pair(static_cast<short>(pair), static_cast<short>(ansiOfCga(fg)),
                                         static_cast<short>(ansiOfCga(bg)));
            }
        return;
    }
    for (int attr = 0; attr < 128; ++attr)
        init_extended_pair(1 + attr, colourNumber(attr & 15), colourNumber(attr >> 4));
}

short TerminalView::pairOf(std::uint8_t attr) const {
    switch (mode_) {
        case ColourMode::none: return 0;
        case ColourMode::basic8:
            return static_cast<short>(((ansiOfCga(attr & 7) ^ 7) << 3) | ansiOfCga((attr >> 4) & 7));
        default: return static_cast<short>(1 + (attr & 0x7F));
    }
}

void TerminalView::drawCell(int row, int col, Cell cell) {
    wchar_t glyph[2] = {static_cast<wchar_t>(unicodeOfCp437(cell.ch)), L'\0'};
    attr_t attrs = A_NORMAL;
    if (cell.attr & 0x80) attrs |= A_BLINK;
    if (mode_ == ColourMode::basic8 && (cell.attr & 8)) attrs |= A_BOLD;
    if (mode_ == ColourMode::none) {
        // Reversing every coloured background drew the whole blue screen in
        // reverse video, and the highlight could not be told from the rest.
        const MonochromeLook look = monochromeLook(cell.attr);
        if (look.reverse) attrs |= A_REVERSE;
        if (look.bold) attrs |= A_BOLD;
        if (look.hidden) glyph[0] = L' ';
    }
    cchar_t cc{};
    setcchar(&cc, glyph, attrs, pairOf(cell.attr), nullptr);
    // The bottom right cell of an exactly 80 x 25 terminal cannot take the
    // cursor past it; ncurses still draws it and reports ERR, which is fine.
    mvwadd_wch(stdscr, row - firstShown_, col - 1, &cc);
}

bool TerminalView::hasRoom() const { return LINES >= fewestTerminalRows && COLS >= screenCols; }

void TerminalView::showNotice() {
    erase();
    mvaddnstr(0, 0, noticeText, COLS);
    refresh();
    shownValid_ = false;
}

bool TerminalView::show(const Console& console) {
    if (!screen_) return true;
    if (!hasRoom()) {
        showNotice();
        return false;
    }
    // On 24 rows the view moves by a row as the screen needs: then every
    // terminal row shows another console row.
    const int first = firstShownRow(console, LINES);
    if (first != firstShown_) shownValid_ = false;
    firstShown_ = first;
    const int last = first + (LINES >= screenRows ? screenRows : fewestTerminalRows) - 1;
    if (!shownValid_) clearok(stdscr, TRUE);
    const ScreenImage& image = console.image();
    for (int r = first; r <= last; ++r)
        for (int c = 1; c <= screenCols; ++c) {
            const std::size_t i = static_cast<std::size_t>((r - 1) * screenCols + c - 1);
            if (shownValid_ && shown_[i] == image[i]) continue;
            drawCell(r, c, image[i]);
            shown_[i] = image[i];
        }
    shownValid_ = true;
    lastPaint_ = std::chrono::steady_clock::now();
    const int col = console.cursorCol() > screenCols ? screenCols : console.cursorCol();
    move(console.cursorRow() - first, col - 1);
    const int beeps = console.beepCount();
    if (beeps > beepsRung_) beep();  // bells in one refresh would sound as one anyway
    beepsRung_ = beeps;
    refresh();
    return true;
}

bool TerminalView::paintDue() const {
    if (!screen_) return false;
    // A terminal too small still holds the work behind its notice at once.
    const bool due = std::chrono::steady_clock::now() - lastPaint_ >=
                     std::chrono::milliseconds(progressPaintInterval_ms);
    return due || !hasRoom();
}

void TerminalView::resized() {
    shownValid_ = false;
    erase();
}
