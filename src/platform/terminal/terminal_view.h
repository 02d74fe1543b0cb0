#pragma once
// The console model drawn on the real terminal with ncursesw: the 80 x 25
// cells at the top left (24 of the rows on a terminal of 24, see
// firstShownRow), CP437 glyphs as Unicode, the CGA colours, blink as blink,
// the cursor, and beeps as the bell. A copy of what is shown is kept, so that
// only changed cells are sent.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/terminal/cga_colours.h"
#include "platform/terminal/console.h"

// Key waits poll this often, so that a noted signal is acted on soon.
inline constexpr int terminalKeyPoll_ms = 100;
// The least time between two paints of work in progress: ten a second, as
// often as anyone reads a line that changes, and well under the 25 full
// updates a second a terminal may be given. The bytes a pass sends then
// follow its length, not the number of folders: a slow machine (or an
// instrumented build) taking ten seconds over 1,000 folders still sends
// about 100 KB.
inline constexpr int progressPaintInterval_ms = 100;

// How the 16 text-mode colours reach the terminal.
enum class ColourMode {
    none,      // no colours: highlights in reverse video, blinking cells bold
    basic8,    // 8 colours; bright foregrounds as bold
    basic16,   // the 16 basic colours
    nearest,   // 256 colours: the nearest of the xterm-256 cube and grey ramp
    exact,     // 256 colours that can be redefined: those nearest slots set exactly
    direct,    // direct colour: the RGB values themselves
};

// The xterm-256 index (16-255) nearest to a colour. The indices 0-15 are left
// out: their colours are whatever the terminal's palette says.
int nearestXterm256(Rgb colour);

// How a cell looks on a terminal without colours. Black and the program's
// blue are the backgrounds of ordinary text; any other background (the 15 on
// 4 highlight, a style's box) is shown in reverse video. A blinking cell is
// bold as well, for terminals that do not blink. Text in its own background
// colour is hidden in colour, and so stays hidden.
struct MonochromeLook {
    bool reverse = false;
    bool bold = false;
    bool blink = false;
    bool hidden = false;
    bool operator==(const MonochromeLook&) const = default;
};
MonochromeLook monochromeLook(std::uint8_t attr);

// The fewest terminal rows the program runs in. Most terminal emulators open
// with 24 rows, one fewer than the DOS screen.
inline constexpr int fewestTerminalRows = screenRows - 1;

// The console row shown on the terminal's first row when the terminal has
// that many rows: 1 when it has room for all 25. A terminal of 24 rows drops
// the one row that matters least: row 1 (the DOS screens keep their status
// line, prompts and questions on row 25), unless the cursor is on row 1, or
// row 1 holds text and row 25 none (a report printed from the top). The
// cursor's row is always shown.
int firstShownRow(const Console& console, int terminalRows);

class TerminalView {
public:
    TerminalView() = default;
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;
    ~TerminalView() { close(); }

    // Takes the terminal over: raw keys without echo, keypad decoding with a
    // short Escape delay, colours. False, with the reason, when the terminal
    // cannot be used.
    bool open(std::string& whyNot);
    // Gives the terminal back as it was; safe to call more than once.
    void close();
    bool isOpen() const { return screen_ != nullptr; }

    // Brings the terminal up to date with the console: changed cells, the
    // cursor, one bell per new beep. When the terminal is smaller than 80 x 24
    // a one-line notice is shown instead (it says how to quit), and false
    // returned. The view only
    // draws: waiting for the terminal to grow is the key source's
    // (showWhenRoom).
    bool show(const Console& console);
    // Whether work in progress is to be painted now: at most ten times a
    // second, since work that runs between key waits (a pass over a tree)
    // changes the screen far faster than anyone can read it, and painting
    // every state costs the terminal most of the time; at once when the
    // terminal is too small, to hold the work behind its notice. What is
    // not painted the next key wait's show brings up.
    bool paintDue() const;
    // After the terminal changed size: the next show draws everything anew.
    void resized();

private:
    bool hasRoom() const;
    void showNotice();
    void setUpColours();
    void drawCell(int row, int col, Cell cell);
    short pairOf(std::uint8_t attr) const;

    void* screen_ = nullptr;  // the ncurses SCREEN
    ColourMode mode_ = ColourMode::none;
    ScreenImage shown_{};
    bool shownValid_ = false;  // false: the terminal shows something else
    int firstShown_ = 1;       // the console row on the terminal's first row
    int beepsRung_ = 0;
    std::chrono::steady_clock::time_point lastPaint_{};
};
