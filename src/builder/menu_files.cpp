#include "builder/menu_files.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "builder/page_names.h"
#include "builder/undo_record.h"
#include "core/program_state.h"
#include "core/screen_kit.h"
#include "platform/dosfs/ascii_case.h"
#include "platform/machine/platform.h"

namespace {

constexpr std::uint8_t shade = 176;
const std::string crlf = "\r\n";
const std::string dispatchEnd = ") do if errorlevel %%a set err=:%%a";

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
// program. A command with neither is kept byte for byte.
std::string shownCommand(const std::string& command) {
    const std::size_t pipe = command.find('|');
    const std::string_view first = std::string_view(command).substr(0, pipe);
    if (pipe == std::string::npos && first.find_first_of("<>") == std::string_view::npos) return command;
    std::string shown;
    std::size_t i = 0;
    while (i < first.size()) {
        if (first[i] != '<' && first[i] != '>') {
            shown += first[i++];
            continue;
        }
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        while (i < first.size() && (first[i] == '<' || first[i] == '>')) ++i;
        while (i < first.size() && first[i] == ' ') ++i;
        while (i < first.size() && first[i] != ' ' && first[i] != '<' && first[i] != '>') ++i;
    }
    if (pipe != std::string::npos)
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    return shown;
}

// "Type FILE | more" as DOSBox's own shell pages it: that shell runs no
// pipe (the file would scroll by unpaged), but it reads input from a file,
// so "more < FILE" pages it with a MORE on the PATH. Any other command is
// written as it stands.
std::string dosboxCommand(const std::string& command) {
    std::string_view rest = command;
    auto word = [&rest]() {
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        const std::size_t end = std::min(rest.find_first_of(" |<>"), rest.size());
        const std::string_view w = rest.substr(0, end);
        rest.remove_prefix(end);
        return w;
    };
    if (upperAscii(std::string(word())) != "TYPE") return command;
    const std::string_view file = word();
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    if (file.empty() || !rest.starts_with('|')) return command;
    rest.remove_prefix(1);
    if (upperAscii(std::string(word())) != "MORE" || rest.find_first_not_of(' ') != std::string_view::npos) return command;
    return "more < " + std::string(file);
}

void appendNumber(std::string& out, int n) {
    char digits[12];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    (void)ec;  // 12 places hold any int
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// The dispatch lines for key codes 33 to lastCode. The FOR form puts twenty
// numbers on a line; DOSBox's own shell has no FOR and gets one line each.
std::string dispatchLines(DosShell shell, int lastCode) {
    std::string out;
    for (int code = 33; code <= lastCode; ++code) {
        if (shell == DosShell::dosbox) {
            out += "if errorlevel ";
            appendNumber(out, code);
            out += " set err=:";
            appendNumber(out, code);
            out += crlf;
            continue;
        }
        if ((code - 33) % 20 == 0) {
            if (code != 33) out += dispatchEnd + crlf;
            out += "for %%a in (";
        }
        out += ' ';
        appendNumber(out, code);
    }
    if (shell == DosShell::command) out += dispatchEnd + crlf;
    return out;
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
void keyReaderCheck(std::string& out, const std::string& batch, const std::string& screen) {
    for (const std::string& text : {"z-key < " + batch, std::string("if not errorlevel 101 goto nokey"),
                                    std::string("if errorlevel 102 goto nokey"), "z-key < " + screen,
                                    std::string("if errorlevel 101 if not errorlevel 102 goto nokey")}) {
        out += text;
        out += crlf;
    }
}

// DOSBox keeps its own list of a folder's names and the ~N numbers it gave
// them; a menu remade on the host while DOSBox runs may number them anew.
// Before a selection runs, RESCAN has DOSBox read the drive again, so the
// names in the batch file mean what the menu maker meant. RESCAN ends with
// ERRORLEVEL 0, so it runs only for a selection's key: the keys that wait
// again still need their code at ":3". Its message (or, where RESCAN is
// missing, the shell's) goes to NUL.
void driveRescan(std::string& out, int selections) {
    out += "if errorlevel 33 if not errorlevel ";
    appendNumber(out, selections + 33);
    out += " rescan >nul";
    out += crlf;
}

// The extra command without blanks (code 32 only) at either end.
std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The cells of one screen row, from column 1.
const Cell* rowCells(const Console& con, int row) { return &con.image()[static_cast<std::size_t>((row - 1) * screenCols)]; }

int lastWrittenColumn(const Console& con, int row) {
    const Cell* cells = rowCells(con, row);
    for (int c = screenCols; c > 1; --c)
        if (cells[c - 1].ch != shade) return c;
    return 1;
}

}  // namespace

std::string screenFileText(ProgramState& s, int lastRow) {
    const Console& con = s.console();
    const bool colour = s.menuStyle.colourMenu == 1;
    std::string out;
    out.reserve(8192);
    int written = 0;  // the attribute written last, carried across rows
    char row[screenCols];
    for (int r = 1; r <= lastRow; ++r) {
        if (colour) {
            out += "\x1b[";
            out += std::to_string(r);
            out += ";1H";
        }
        const int last = lastWrittenColumn(con, r);
        const Cell* cells = rowCells(con, r);
        // The row's bytes go out in runs of one attribute.
        std::size_t run = 0;
        for (int c = 1; c <= last; ++c) {
            const Cell cell = cells[c - 1];
            if (colour && cell.attr != written) {
                out.append(row, run);
                run = 0;
                out += s.ansiCodeTable[cell.attr & 0x7F];
                written = cell.attr;
            }
            row[run++] = cell.ch == shade ? ' ' : static_cast<char>(cell.ch);
        }
        out.append(row, run);
        // An 80-column row has already moved the DOS cursor to the next row.
        if (last != screenCols && r != lastRow) out += crlf;
    }
    return out;
}

std::string batchFileText(const ProgramState& s) {
    const int n = s.menu.selectionCount;
    // This page's own names: Z-Z.ans and z-z on the first page.
    const std::string screen = pageFileName(s.menu.pageNumber) + ".ans";
    const std::string call = pageCall(s.menu.pageNumber);
    std::string out;
    out.reserve(4096);
    auto line = [&out](std::string_view text) {
        out += text;
        out += crlf;
    };
    line("echo off");
    line("cls");
    line("if not exist " + screen + " goto 2");
    line("goto 1");
    line(":2");
    line("TVX " + std::to_string(s.menuChoice) + " " + s.menuStyle.styleLetter + " " + s.menuStyle.boxAnswer);
    // The remade menu may have fewer pages: then its first page is shown.
    if (s.menu.pageNumber > 1) line("if exist " + screen + " " + call);
    // Without a TVX that remakes the screen, the next z-z would come back
    // here for ever.
    line("if not exist Z-Z.ans goto nomenu");
    line("z-z");
    line(":32");
    line("TVX 9");
    line("z-z");
    line(":1");
    // Each page reads its own two files: a page's check must not depend on
    // another page's screen being there.
    keyReaderCheck(out, pageFileName(s.menu.pageNumber) + ".BAT", screen);
    line("type " + screen);
    line("goto 4");
    line(":3");
    line("if errorlevel 1 goto 4");
    line("Z-key");
    line(":4");
    line("z-key");
    line("set err=:3");
    line("if errorlevel 27 set err=:27");
    line("if errorlevel 32 set err=:32");
    out += dispatchLines(s.io->dosShell, n + 33);
    if (s.io->dosShell == DosShell::dosbox && n > 0) driveRescan(out, n);
    line("goto %err%");
    auto label = [&out](int k) {
        out += ':';
        appendNumber(out, k);
        out += crlf;
    };
    std::string command;
    for (int k = 1; k <= n; ++k) {
        const MenuItem& item = s.menu.menuItems[static_cast<std::size_t>(k)];
        if (item.showsPage != 0) {
            label(k + 32);
            line(pageCall(item.showsPage));
            line("goto nomenu");
            continue;
        }
        formCommand(command, item);
        const std::string_view extra = trimBlanks(item.extraCommand);
        label(k + 32);
        if (!command.empty()) {
            // A command that is nothing but a redirection shows nothing: a
            // bare "echo" would answer "ECHO is off".
            const std::string shown = shownCommand(command);
            if (shown.find_first_not_of(' ') != std::string::npos) line("echo " + shown);
            line(s.io->dosShell == DosShell::dosbox ? dosboxCommand(command) : command);
        }
        if (!extra.empty()) line(extra);
        if (command.empty() && extra.empty()) {
            line("goto :3");
            continue;
        }
        line(returnsToThisPage(item) ? call : "z-z");
        // Reached only when the folder moved into has no menu (a CD into a
        // folder without one, another drive): end instead of running the
        // next selection's block.
        line("goto nomenu");
    }
    label(n + 33);
    line("goto :3");
    line(":nokey");
    line("echo No key reader: Z-KEY.COM is not in this folder or on the PATH.");
    line("goto 27");
    line(":nomenu");
    line("echo No menu here: Z-Z.BAT or Z-Z.ANS is missing.");
    line(":27");
    line("echo off");
    line("echo QUIT!\x07");
    return out;
}

std::vector<DosDisk::FileBytes> menuFileBytes(ProgramState& s) {
    const std::string screenPath = s.targetDir + "\\" + pageFileName(s.menu.pageNumber) + ".ANS";
    const int lastRow = s.console().cursorRow();
    showStatus(s, "-=[Saving " + screenPath + "]=-");
    std::string screen = screenFileText(s, lastRow);

    const std::string batchPath = s.targetDir + "\\" + pageFileName(s.menu.pageNumber) + ".BAT";
    showStatus(s, "-=[Saving " + batchPath + "]=-");
    std::vector<DosDisk::FileBytes> files;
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
