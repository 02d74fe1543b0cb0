#include "builder/menu_files.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "builder/page_names.h"
#include "builder/undo_record.h"
#include "core/program_state.h"
#include "core/screen_kit.h"
#include "platform/dosfs/ascii_case.h"
#include "platform/machine/platform.h"

namespace {

constexpr std::uint8_t shade = 176;
constexpr std::string_view crlf = "\r\n";
constexpr std::string_view dispatchEnd = ") do if errorlevel %%a set err=:%%a";

// A number as the batch file writes it, formed without a string of its own.
class Numeral {
public:
    explicit Numeral(int n) {
        const auto [end, ec] = std::to_chars(digits_, digits_ + sizeof digits_, n);
        (void)ec;  // 12 places hold any int
        size_ = static_cast<std::size_t>(end - digits_);
    }
    operator std::string_view() const { return {digits_, size_}; }

private:
    char digits_[12];
    std::size_t size_ = 0;
};

// A piece of a line: a literal is taken whole by its length, without a
// look for its end.
template <std::size_t N>
constexpr std::string_view piece(const char (&literal)[N]) {
    return {literal, N - 1};
}
constexpr std::string_view piece(std::string_view text) { return text; }

// Copies a piece of at most 15 bytes and returns the end of the copy: two
// moves of a fixed size that overlap as the length needs, without the call
// and the length's dispatch of memcpy.
[[gnu::always_inline]] inline char* copyShort(const char* from, std::size_t n, char* to) {
    if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n >= 2) {
        std::memcpy(to, from, 2);
        std::memcpy(to + n - 2, from + n - 2, 2);
    } else if (n == 1) {
        *to = *from;
    }
    return to + n;
}

// Copies bytes and returns the end of the copy. Most pieces of a menu's
// files (a run of one colour, a colour code, a command) are short: up to 32
// bytes go by fixed moves, only longer ones by memcpy.
[[gnu::always_inline]] inline char* copyPiece(const char* from, std::size_t n, char* to) {
    if (n > 32) {
        std::memcpy(to, from, n);
        return to + n;
    }
    if (n < 16) return copyShort(from, n, to);
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
    return to + n;
}
[[gnu::always_inline]] inline char* copyPiece(std::string_view bytes, char* to) {
    return copyPiece(bytes.data(), bytes.size(), to);
}
template <std::size_t N>
[[gnu::always_inline]] inline char* copyPiece(const char (&literal)[N], char* to) {
    return copyPiece(literal, N - 1, to);
}
[[gnu::always_inline]] inline char* copyPiece(const Numeral& n, char* to) {
    const std::string_view digits = n;
    return copyShort(digits.data(), digits.size(), to);
}

// The text of a menu file, made in one string piece by piece. Room is made
// ahead of the pieces (once for all the pieces of a call), each goes in by a
// plain copy, a literal's of a length known here, and the string is cut to
// what was written at the end: the string's own append would test its room
// and call a copy for every piece, and a menu's files have some hundred.
class FileText {
public:
    explicit FileText(std::size_t expected) : text_(expected, '\0') {}

    // Room for n more bytes at the end of what is written, to be written
    // directly and handed back by wrote().
    [[gnu::always_inline]] char* room(std::size_t n) {
        if (text_.size() - used_ < n) grow(n);
        return text_.data() + used_;
    }
    void wrote(const char* end) { used_ = static_cast<std::size_t>(end - text_.data()); }

    template <typename... Pieces>
    [[gnu::always_inline]] void put(const Pieces&... pieces) {
        const std::size_t n = (std::size_t{0} + ... + piece(pieces).size());
        char* at = room(n);
        ((at = copyPiece(pieces, at)), ...);
        used_ += n;
    }
    // The pieces and the line's CR LF.
    template <typename... Pieces>
    [[gnu::always_inline]] void line(const Pieces&... pieces) {
        put(pieces..., "\r\n");
    }
    std::string take() {
        text_.resize(used_);
        return std::move(text_);
    }

private:
    [[gnu::noinline]] void grow(std::size_t n) { text_.resize(std::max(2 * text_.size(), used_ + n)); }
    std::string text_;
    std::size_t used_ = 0;
};

// What selection n types at the DOS prompt, into a string kept for reuse.
void formCommand(std::string& command, const MenuItem& item) {
    command = item.commandPart1;
    if (!command.empty()) command += ' ';
    command += item.commandTail;
}

// The command as its echo line shows it: the first command alone, without
// a pipe and what it pipes into, and without its redirections (an operator
// "<", ">" or ">>", the blanks around it and the file name after it), so
// that showing a command never creates or extends a file nor runs another
// program. A command with neither is kept byte for byte: then the result is
// a view of the command itself, otherwise of the text made in shown.
// Where the next redirection operator is from a place on, or the text's end.
// A plain scan: find_first_of looks each byte up in the set by a call.
std::size_t nextRedirection(std::string_view text, std::size_t from) {
    while (from < text.size() && text[from] != '<' && text[from] != '>') ++from;
    return from;
}

std::string_view shownCommand(std::string_view command, std::string& shown) {
    const std::size_t pipe = command.find('|');
    const std::string_view first = command.substr(0, pipe);
    if (pipe == std::string_view::npos && nextRedirection(first, 0) == first.size()) return command;
    shown.clear();
    std::size_t i = 0;
    while (i < first.size()) {
        // The text up to the next operator goes over as one piece.
        const std::size_t op = nextRedirection(first, i);
        shown.append(first.substr(i, op - i));
        i = op;
        if (i == first.size()) break;
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        while (i < first.size() && (first[i] == '<' || first[i] == '>')) ++i;
        while (i < first.size() && first[i] == ' ') ++i;
        while (i < first.size() && first[i] != ' ' && first[i] != '<' && first[i] != '>') ++i;
    }
    if (pipe != std::string_view::npos)
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    return shown;
}

bool sameInUpperCase(std::string_view word, std::string_view upper) {
    return word.size() == upper.size() &&
           std::equal(word.begin(), word.end(), upper.begin(), [](char a, char b) { return upperAsciiChar(a) == b; });
}

// "Type FILE | more" as DOSBox's own shell pages it: that shell runs no
// pipe (the file would scroll by unpaged), but it reads input from a file,
// so "more < FILE" pages it with a MORE on the PATH. Any other command is
// written as it stands.
void appendDosboxCommandLine(FileText& out, std::string_view command) {
    std::string_view rest = command;
    auto word = [&rest]() {
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        const std::size_t end = std::min(rest.find_first_of(" |<>"), rest.size());
        const std::string_view w = rest.substr(0, end);
        rest.remove_prefix(end);
        return w;
    };
    if (!sameInUpperCase(word(), "TYPE")) return out.line(command);
    const std::string_view file = word();
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    if (file.empty() || !rest.starts_with('|')) return out.line(command);
    rest.remove_prefix(1);
    if (!sameInUpperCase(word(), "MORE") || rest.find_first_not_of(' ') != std::string_view::npos)
        return out.line(command);
    out.line("more < ", file);
}

// The dispatch lines of key codes 33 to lastCode, each code's end noted
// (ends[code - 33]). The FOR form puts twenty numbers on a line and leaves
// the last line open; DOSBox's own shell has no FOR and gets one line each.
struct DispatchLines {
    std::string text;
    std::vector<std::size_t> ends;
};

DispatchLines dispatchLinesUpTo(DosShell shell, int lastCode) {
    DispatchLines lines;
    std::string& text = lines.text;
    for (int code = 33; code <= lastCode; ++code) {
        const Numeral n(code);
        if (shell == DosShell::dosbox) {
            text.append("if errorlevel ").append(n).append(" set err=:").append(n).append(crlf);
        } else {
            if ((code - 33) % 20 == 0) {
                if (code != 33) text.append(dispatchEnd).append(crlf);
                text += "for %%a in (";
            }
            text.append(" ").append(n);
        }
        lines.ends.push_back(text.size());
    }
    return lines;
}

// The dispatch lines of codes 33 to lastCode. Those of any menu are the
// front of the lines of every code a menu's table can hold, up to the end of
// its last code: they are made once for each form, and the FOR form's last
// line is closed here.
void appendDispatchLines(FileText& out, DosShell shell, int lastCode) {
    constexpr int selectionRoom = static_cast<int>(std::tuple_size_v<decltype(MenuTables::menuItems)>);
    static const std::array<DispatchLines, 2> forms{dispatchLinesUpTo(DosShell::command, selectionRoom + 33),
                                                     dispatchLinesUpTo(DosShell::dosbox, selectionRoom + 33)};
    const DispatchLines& lines = forms[shell == DosShell::dosbox ? 1 : 0];
    if (lastCode >= 33) out.put(std::string_view(lines.text).substr(0, lines.ends.at(static_cast<std::size_t>(lastCode - 33))));
    if (shell == DosShell::command) out.line(dispatchEnd);
}

// Whether the key reader runs at all, before the menu waits on it: a
// Z-KEY that cannot be run leaves ERRORLEVEL as it was, and the key loop
// would go round for ever on that old value. Z-KEY reads its key from
// standard input, so given a file it ends with the file's first byte: "e"
// (101) of this batch file's "echo off", then the screen file's first byte,
// which is not "e" (ESC for a colour screen, a blank for a plain one, "Z"
// for the DOS-side stand-in's). No old ERRORLEVEL passes both tests,
// wherever Z-KEY is looked for (this folder, the PATH) and whichever shell
// runs the menu; only a screen file of one's own that begins with "e" would
// be taken for a missing key reader.
void keyReaderCheck(FileText& out, std::string_view page, std::string_view screen) {
    out.line("z-key < ", page, ".BAT");
    out.put("if not errorlevel 101 goto nokey\r\n"
            "if errorlevel 102 goto nokey\r\n");
    out.line("z-key < ", screen);
    out.line("if errorlevel 101 if not errorlevel 102 goto nokey");
}

// DOSBox keeps its own list of a folder's names and the ~N numbers it gave
// them; a menu remade on the host while DOSBox runs may number them anew.
// Before a selection runs, RESCAN has DOSBox read the drive again, so the
// names in the batch file mean what the menu maker meant. RESCAN ends with
// ERRORLEVEL 0, so it runs only for a selection's key: the keys that wait
// again still need their code at ":3". Its message (or, where RESCAN is
// missing, the shell's) goes to NUL.
void driveRescan(FileText& out, int selections) {
    out.line("if errorlevel 33 if not errorlevel ", Numeral(selections + 33), " rescan >nul");
}

// The extra command without blanks (code 32 only) at either end.
std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The cells of one screen row, from column 1.
const Cell* rowCells(const Console& con, int row) { return &con.image()[static_cast<std::size_t>((row - 1) * screenCols)]; }

// Four cells read as one number, so that a row's scans pass over a run of
// shade or of one attribute four cells a round.
constexpr int cellsPerWord = 4;
using FourCells = std::array<Cell, cellsPerWord>;
static_assert(sizeof(FourCells) == sizeof(std::uint64_t), "four cells fill one 64-bit word");

std::uint64_t wordOf(const Cell* cells) {
    std::uint64_t word;
    std::memcpy(&word, cells, sizeof word);
    return word;
}

// Four copies of one cell as a word: for a mask or for the value looked for.
constexpr std::uint64_t wordOfCell(Cell cell) { return std::bit_cast<std::uint64_t>(FourCells{cell, cell, cell, cell}); }

constexpr std::uint64_t characterBytes = wordOfCell(Cell{0xFF, 0});
constexpr std::uint64_t shadeCharacters = wordOfCell(Cell{shade, 0});
constexpr std::uint64_t attributeBytes = wordOfCell(Cell{0, 0xFF});
// Times an attribute, the word of four cells of that attribute (and no
// characters): the bytes lie apart, so nothing carries.
constexpr std::uint64_t attributeOnes = wordOfCell(Cell{0, 1});

// The cells of a word whose bytes of mask differ from those of want, as
// their bits; and of those (when there are any) the first and the last,
// 0 to 3 from the word's first cell, wherever the machine puts that cell.
constexpr bool firstCellLow = std::endian::native == std::endian::little;
std::uint64_t differing(std::uint64_t word, std::uint64_t want, std::uint64_t mask) { return (word ^ want) & mask; }
int firstCellOf(std::uint64_t bits) { return (firstCellLow ? std::countr_zero(bits) : std::countl_zero(bits)) / 16; }
int lastCellOf(std::uint64_t bits) { return 3 - (firstCellLow ? std::countl_zero(bits) : std::countr_zero(bits)) / 16; }

int lastWrittenColumn(const Console& con, int row) {
    const Cell* cells = rowCells(con, row);
    // Column 1 counts as written, shade or not.
    int c = screenCols;
    for (; c - cellsPerWord >= 1; c -= cellsPerWord)
        if (const std::uint64_t other = differing(wordOf(cells + c - cellsPerWord), shadeCharacters, characterBytes))
            return c - cellsPerWord + lastCellOf(other) + 1;
    while (c > 1 && cells[c - 1].ch == shade) --c;
    return c;
}

// The first cell from `from` on, before `to`, of another attribute than
// attr; `to` when there is none. A row changes colour often, at runs of a
// single cell too (a box's bars): the cell is found in the word itself.
[[gnu::always_inline]] inline int nextAttributeChange(const Cell* cells, int from, int to, std::uint8_t attr) {
    const std::uint64_t same = attributeOnes * attr;
    for (; to - from >= cellsPerWord; from += cellsPerWord)
        if (const std::uint64_t other = differing(wordOf(cells + from), same, attributeBytes))
            return from + firstCellOf(other);
    while (from < to && cells[from].attr == attr) ++from;
    return from;
}

}  // namespace

std::string screenFileText(ProgramState& s, int lastRow) {
    const Console& con = s.console();
    const bool colour = s.menuStyle.colourMenu == 1;
    // Each row is made in room for its position, its characters and a
    // colour code before each of them: a colour changes often, and a test
    // of the room for each run and each code cost more than the bytes.
    std::size_t longestCode = 0;
    if (colour)
        for (const std::string& code : s.ansiCodeTable) longestCode = std::max(longestCode, code.size());
    const std::size_t rowRoom = 16 + screenCols * (longestCode + 1);
    FileText out(8192);
    std::uint8_t written = 0;  // the attribute written last, carried across rows
    char row[screenCols];
    for (int r = 1; r <= lastRow; ++r) {
        char* end = out.room(rowRoom);
        if (colour) {
            end = copyPiece("\x1b[", end);
            end = copyPiece(Numeral(r), end);
            end = copyPiece(";1H", end);
        }
        const int last = lastWrittenColumn(con, r);
        const Cell* cells = rowCells(con, r);
        // The row's characters first, in one pass the compiler can widen;
        // then they go out in runs of one attribute.
        for (int c = 0; c < last; ++c) row[c] = cells[c].ch == shade ? ' ' : static_cast<char>(cells[c].ch);
        int runStart = 0;
        if (colour)
            for (int c = nextAttributeChange(cells, 0, last, written); c != last;
                 c = nextAttributeChange(cells, c, last, written)) {
                end = copyPiece(row + runStart, static_cast<std::size_t>(c - runStart), end);
                const std::string& code = s.ansiCodeTable[cells[c].attr & 0x7F];
                end = copyPiece(code, end);
                written = cells[c].attr;
                runStart = c;
            }
        end = copyPiece(row + runStart, static_cast<std::size_t>(last - runStart), end);
        // An 80-column row has already moved the DOS cursor to the next row.
        if (last != screenCols && r != lastRow) end = copyPiece("\r\n", end);
        out.wrote(end);
    }
    return out.take();
}

std::string batchFileText(const ProgramState& s) {
    const int n = s.menu.selectionCount;
    // This page's own names: Z-Z.ans and z-z on the first page.
    const std::string page = pageFileName(s.menu.pageNumber);
    const std::string screen = page + ".ans";
    const std::string call = pageCall(s.menu.pageNumber);
    const bool dosbox = s.io->dosShell == DosShell::dosbox;
    FileText out(4096);
    // Lines that never change are written as one block each.
    out.put("echo off\r\n"
            "cls\r\n");
    out.line("if not exist ", screen, " goto 2");
    out.put("goto 1\r\n"
            ":2\r\n");
    const std::string_view styleLetter(&s.menuStyle.styleLetter, 1);
    out.line("TVX ", Numeral(s.menuChoice), " ", styleLetter, " ", s.menuStyle.boxAnswer);
    // The remade menu may have fewer pages: then its first page is shown.
    if (s.menu.pageNumber > 1) out.line("if exist ", screen, " ", call);
    // Without a TVX that remakes the screen, the next z-z would come back
    // here for ever.
    out.put("if not exist Z-Z.ans goto nomenu\r\n"
            "z-z\r\n"
            ":32\r\n"
            "TVX 9\r\n"
            "z-z\r\n"
            ":1\r\n");
    // Each page reads its own two files: a page's check must not depend on
    // another page's screen being there.
    keyReaderCheck(out, page, screen);
    out.line("type ", screen);
    out.put("goto 4\r\n"
            ":3\r\n"
            "if errorlevel 1 goto 4\r\n"
            "Z-key\r\n"
            ":4\r\n"
            "z-key\r\n"
            "set err=:3\r\n"
            "if errorlevel 27 set err=:27\r\n"
            "if errorlevel 32 set err=:32\r\n");
    appendDispatchLines(out, s.io->dosShell, n + 33);
    if (dosbox && n > 0) driveRescan(out, n);
    out.line("goto %err%");
    std::string command;
    std::string shownText;
    for (int k = 1; k <= n; ++k) {
        const MenuItem& item = s.menu.menuItems[static_cast<std::size_t>(k)];
        if (item.showsPage != 0) {
            out.line(":", Numeral(k + 32));
            out.line(pageCall(item.showsPage));
            out.line("goto nomenu");
            continue;
        }
        formCommand(command, item);
        const std::string_view extra = trimBlanks(item.extraCommand);
        out.line(":", Numeral(k + 32));
        if (!command.empty()) {
            // A command that is nothing but a redirection shows nothing: a
            // bare "echo" would answer "ECHO is off".
            const std::string_view shown = shownCommand(command, shownText);
            if (shown.find_first_not_of(' ') != std::string_view::npos) out.line("echo ", shown);
            if (dosbox)
                appendDosboxCommandLine(out, command);
            else
                out.line(command);
        }
        if (!extra.empty()) out.line(extra);
        if (command.empty() && extra.empty()) {
            out.line("goto :3");
            continue;
        }
        out.line(returnsToThisPage(item) ? std::string_view(call) : std::string_view("z-z"));
        // Reached only when the folder moved into has no menu (a CD into a
        // folder without one, another drive): end instead of running the
        // next selection's block.
        out.put("goto nomenu\r\n");
    }
    out.line(":", Numeral(n + 33));
    out.put("goto :3\r\n"
            ":nokey\r\n"
            "echo No key reader: Z-KEY.COM is not in this folder or on the PATH.\r\n"
            "goto 27\r\n"
            ":nomenu\r\n"
            "echo No menu here: Z-Z.BAT or Z-Z.ANS is missing.\r\n"
            ":27\r\n"
            "echo off\r\n"
            "echo QUIT!\x07\r\n");
    return out.take();
}

std::vector<DosDisk::FileBytes> menuFileBytes(ProgramState& s) {
    const std::string screenPath = s.targetDir + "\\" + pageFileName(s.menu.pageNumber) + ".ANS";
    const int lastRow = s.console().cursorRow();
    showStatus(s, "-=[Saving " + screenPath + "]=-");
    std::string screen = screenFileText(s, lastRow);

    const std::string batchPath = s.targetDir + "\\" + pageFileName(s.menu.pageNumber) + ".BAT";
    showStatus(s, "-=[Saving " + batchPath + "]=-");
    std::vector<DosDisk::FileBytes> files;
    files.reserve(3);  // and the undo record, which goes in front when the set is written
    files.emplace_back(screenPath, std::move(screen));
    files.emplace_back(batchPath, batchFileText(s));
    return files;
}

void writeMenuFileSet(ProgramState& s, std::vector<DosDisk::FileBytes> files) {
    // The keys a screen file shows are its batch file's: the files replace
    // the old ones together, or none does, and the folder's undo record
    // (what they replace) goes in with them, first.
    files.insert(files.begin(), undoRecordBeforeWriting(s.disk(), s.targetDir, files));
    s.disk().writeFilesTogether(files);
}

void writeMenuFiles(ProgramState& s) { writeMenuFileSet(s, menuFileBytes(s)); }
