/*
 * Turns a style letter into the border set and colours of a menu, and asks for that letter on a
 * screen of sample boxes. The letter indexes a grid of four border sets by styleRows rows, so
 * styleRows and colourMenu must be set before a sample is drawn or a letter is taken apart. The
 * choice runs from the sample screen through the key loops to deriveFields, which works out the
 * remaining style fields; a pass builds its letter from the border set and record number instead.
 * Sample boxes and buildBorders share s.borders, so drawing a sample replaces whatever borders
 * were there.
 */
#include "builder/style.h"

#include <optional>

#include "core/program_state.h"
#include "core/screen_kit.h"
#include "core/text_helpers.h"
#include "platform/terminal/cga_colours.h"

namespace {

// Code page 437 box characters of one border set: vertical bar, then left
// corner, junction and right corner of the top, middle and bottom lines, and
// the horizontal character of all three.
struct BorderSet {
    unsigned char vertical;
    unsigned char horizontal;
    unsigned char top[3];
    unsigned char middle[3];
    unsigned char bottom[3];
};

// The index is the style letter's place divided by styleRows, so changing the order of these rows
// changes what each letter draws.
constexpr BorderSet borderSets[4] = {
    {179, 196, {218, 194, 191}, {195, 197, 180}, {192, 193, 217}},  // single lines
    {179, 205, {213, 209, 184}, {198, 216, 181}, {212, 207, 190}},  // double horizontal
    {186, 196, {214, 210, 183}, {199, 215, 182}, {211, 208, 189}},  // double vertical
    {186, 205, {201, 203, 187}, {204, 206, 185}, {200, 202, 188}},  // double lines
};

// Text-mode colour number 0-7 to its ANSI colour digit.

std::string borderLine(const unsigned char ends[3], unsigned char horizontal, int innerWidth) {
    std::string line;
    line += static_cast<char>(ends[0]);
    line += static_cast<char>(horizontal);
    line += static_cast<char>(ends[1]);
    line.append(static_cast<std::size_t>(innerWidth > 0 ? innerWidth : 0), static_cast<char>(horizontal));
    line += static_cast<char>(ends[2]);
    return line;
}

// Six rows give the letters A to X, one row gives A to D.
char lastStyleLetter(const MenuStyle& m) { return static_cast<char>('A' + 4 * m.styleRows - 1); }

bool isStyleLetter(const MenuStyle& m, char c) { return c >= 'A' && c <= lastStyleLetter(m); }

// The relations between the style letter and the other fields; a pass takes
// its scheme from the record number instead of the letter.
void deriveFields(MenuStyle& m, bool pass) {
    const int r = m.styleLetter - 'A';
    // Letters run down a column before moving to the next border set. With six rows N is 13,
    // giving border set 2, scheme 1 and base colour 2. styleRows divides here, so it must not be
    // zero.
    m.borderSet = r / m.styleRows;
    if (!pass) m.scheme = r % 6;
    m.baseColour = (pass && m.boxColourFlag == -1) ? 1 : m.scheme + 1;
    m.frameColour = 7;
    for (int t = 1; t <= 6; ++t) {
        // The box colours are the base colour's successors, wrapped to stay in 1 to 6 and off
        // black: base 2 gives 3, 4, 5, 6, 1, 2.
        int c = t + m.baseColour;
        if (c > 6) c -= 6;
        m.boxColours[t] = m.boxColourFlag == -1 ? m.baseColour : c;
    }
}

void drawStyleBox(ProgramState& s, char letter, int foreground) {
    const MenuStyle& m = s.menuStyle;
    const int r = letter - 'A';
    drawSampleBox(s, r % m.styleRows + 1, r / m.styleRows, foreground);
}

// The character of a character key, a-z upper-cased.
char upperCharacter(const Key& k) { return upperAscii(std::string(1, static_cast<char>(k.code())))[0]; }

// The key loop over the sample grid; returns the chosen letter, or nothing
// when Escape gives the choice up.
std::optional<char> selectStyle(ProgramState& s, char current) {
    const MenuStyle& m = s.menuStyle;
    const int letters = 4 * m.styleRows;
    for (;;) {
        drawStyleBox(s, current, 31);
        Key k;
        for (;;) {
            // Character keys that mean nothing here are swallowed without a redraw; an extended
            // key leaves the loop even when it is no arrow, and is then dropped by the zero step.
            k = s.keyboard().readKey();
            if (k.isExtended()) break;
            const char c = upperCharacter(k);
            if (isStyleLetter(m, c) || c == key::enter || c == key::escape) break;
        }
        if (k.isCharacter()) {
            if (k.is(key::escape)) return std::nullopt;
            if (k.is(key::enter)) return current;
            return upperCharacter(k);
        }
        int step = 0;
        const unsigned char scan = k.code();
        if (scan == key::scanUp) step = -1;
        if (scan == key::scanDown) step = 1;
        if (scan == key::scanRight) step = m.styleRows;
        if (scan == key::scanLeft) step = -m.styleRows;
        if (step == 0) continue;
        drawStyleBox(s, current, 15);
        // Up and Down run through all letters; Left and Right keep the grid row.
        int r = current - 'A' + step;
        // One correction is enough, as a step is never longer than the alphabet. Since that is a
        // multiple of styleRows, a sideways wrap keeps the row: with six rows, Right from T (19)
        // gives 25 - 24 = 1, which is B, also in the second row.
        if (r < 0) r += letters;
        if (r >= letters) r -= letters;
        current = static_cast<char>('A' + r);
    }
}

// The box-colour key for a colour menu; returns 'Y' or 'N', or nothing when
// Escape gives the choice up.
std::optional<char> askBoxColour(ProgramState& s) {
    for (;;) {
        const Key k = s.keyboard().readKey();
        if (k == key::left) return 'Y';
        if (k == key::right) return 'N';
        if (!k.isCharacter()) continue;
        const char c = upperCharacter(k);
        if (c == key::escape) return std::nullopt;
        if (c == 'Y' || c == 'N') return c;
        // Enter counts as No, the same as the right arrow.
        if (c == key::enter) return 'N';
    }
}

void drawSampleScreen(ProgramState& s) {
    Console& con = s.console();
    const MenuStyle& m = s.menuStyle;
    con.setColour(7, 0);
    con.clearScreen();
    con.gotoRowCol(1, 1);
    for (int i = 0; i < screenRows * screenCols; ++i) con.printChar(176);
    con.setColour(15, m.styleRows + m.colourMenu - 1);
    con.gotoRowCol(7 - m.styleRows, 1);
    printCentered(s, "-=[This is a Sample Menu]=-");
    for (int t = 1; t <= m.styleRows; ++t)
        for (int b = 0; b <= 3; ++b) drawSampleBox(s, t, b, 15);
    con.lineEnd();
    con.setColour(14, 1);
    std::string prompt = "[ESC] Quits, Use \x18 \x19 \x1a \x1b [Enter] or (A-";
    prompt += lastStyleLetter(m);
    prompt += ") To Select a Style :";
    printCentered(s, prompt);
}

}  // namespace

void setStyleOfChoice(MenuStyle& m, int choice) {
    m.styleRows = choice == 1 ? 6 : 1;
    m.colourMenu = choice % 2 == 1 ? 1 : 0;
}

bool chooseMenuStyle(ProgramState& s) {
    Console& con = s.console();
    MenuStyle& m = s.menuStyle;
    drawSampleScreen(s);
    // The prompt leaves the cursor where the answer belongs. It is noted now because redrawing
    // boxes in selectStyle moves it.
    const int answerRow = con.cursorRow();
    const int answerCol = con.cursorCol();

    const char preset = charAt(s.commandText, 3);
    // A preset letter outside the grid, such as E with one row, is ignored and the user is asked.
    const std::optional<char> chosen = isStyleLetter(m, preset) ? preset : selectStyle(s, 'A');
    if (!chosen) return false;
    const char letter = *chosen;

    con.gotoRowCol(answerRow, answerCol);
    con.setColour(15, 4);
    con.printChar(static_cast<std::uint8_t>(letter));
    con.setColour(14, 1);

    const char presetAnswer = charAt(s.commandText, 5);
    char answer = presetAnswer;
    if (m.colourMenu == 1) {
        printCentered(s, "[ESC] Quits, Should what's in the boxes be the Box color too (Y\x1b:\x1aN) :");
        if (presetAnswer != 'Y' && presetAnswer != 'N') {
            const std::optional<char> asked = askBoxColour(s);
            if (!asked) return false;
            answer = *asked;
        }
    }
    // The style fields are stored only after both questions, so an Escape at either leaves the
    // earlier choice in s.menuStyle.
    m.styleLetter = letter;
    m.boxAnswer = answer == 'Y' ? "Y" : "N";
    // The flag is -1 when the boxes take the base colour and 1 when each gets its own. Without a
    // colour menu nothing is asked, and anything but a preset Y counts as No.
    m.boxColourFlag = answer == 'Y' ? -1 : 1;
    con.setColour(15, 4);
    if (m.colourMenu == 1) con.print(m.boxAnswer);
    deriveFields(m, false);
    return true;
}

void styleForPass(ProgramState& s) {
    MenuStyle& m = s.menuStyle;
    m.boxAnswer = m.boxColourFlag == -1 ? "Y" : "N";
    // The second remainder lifts negative results into 0 to 5, since % keeps the sign in C++:
    // record 3 gives 0, record 9 gives 0 again, and record 1 gives -2, then 4.
    m.scheme = ((s.passRecord - 3) % 6 + 6) % 6;
    // With six rows, border set 2 and scheme 4 make Q, place 16, which deriveFields divides back
    // into border set 2.
    m.styleLetter = static_cast<char>(m.colourMenu == 1 ? 'A' + 6 * m.borderSet + m.scheme : 'A' + m.borderSet);
    deriveFields(m, true);
}

void deriveStyleFields(ProgramState& s) { deriveFields(s.menuStyle, s.autoPass); }

void buildBorders(ProgramState& s, int borderSet, int innerWidth) {
    // The mask keeps the index inside the four sets whatever number comes in.
    const BorderSet& b = borderSets[borderSet & 3];
    s.borders.vertical = std::string(1, static_cast<char>(b.vertical));
    s.borders.top = borderLine(b.top, b.horizontal, innerWidth);
    s.borders.middle = borderLine(b.middle, b.horizontal, innerWidth);
    s.borders.bottom = borderLine(b.bottom, b.horizontal, innerWidth);
}

void buildAnsiCodeTable(ProgramState& s) {
    // The index is a text attribute without its top bit: foreground in the low four bits,
    // background 0 to 7 above them. Attribute 30, yellow on blue, becomes ESC[;1;33;44m.
    for (int k = 0; k < 128; ++k) {
        std::string code = "\x1b[";
        // The empty parameter before the first semicolon counts as 0 and resets earlier
        // attributes, so each code stands by itself. Foregrounds 8 to 15 are the bright ones, made
        // with bold.
        code += k % 16 >= 8 ? ";1" : ";0";
        code += ";3";
        code += static_cast<char>('0' + ansiOfCga(k % 8));
        code += ";4";
        code += static_cast<char>('0' + ansiOfCga(k / 16));
        code += "m";
        s.ansiCodeTable[static_cast<std::size_t>(k)] = code;
    }
}

void drawSampleBox(ProgramState& s, int gridRow, int borderSet, int foreground) {
    Console& con = s.console();
    const MenuStyle& m = s.menuStyle;
    // The inner width of 12 is the length of FILENAME.EXT; changing one without the other breaks
    // the right edge.
    buildBorders(s, borderSet, 12);
    con.setColour(foreground, m.colourMenu * gridRow);
    // Boxes are three lines high and 16 columns wide, so they touch without overlapping. Six rows
    // start at screen row 3 and end at 20, a single row starts at 8, and the four sets cover
    // columns 9 to 72.
    const int row = 3 * gridRow + 6 - m.styleRows;
    const int col = 16 * borderSet + 9;
    // This is the inverse of the split in drawStyleBox: gridRow counts from 1 and borderSet from
    // 0, hence the - 1.
    const char letter = static_cast<char>('A' + m.styleRows * borderSet + gridRow - 1);
    const std::string& v = s.borders.vertical;
    con.gotoRowCol(row, col);
    con.print(s.borders.top);
    con.gotoRowCol(row + 1, col);
    con.print(v + letter + v + "FILENAME.EXT" + v);
    con.gotoRowCol(row + 2, col);
    con.print(s.borders.bottom);
}
