#include "builder/menu_files.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "builder/undo_record.h"
#include "core/program_state.h"
#include "core/screen_kit.h"
#include "platform/platform.h"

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

// The command as its echo line shows it: without its redirections (an
// operator "<", ">" or ">>", the blanks around it and the file name after
// it), so that showing a command never creates or extends a file. Pipes
// stay, and a command without redirection is kept byte for byte.
void appendWithoutRedirection(std::string& out, const std::string& command) {
    if (std::none_of(command.begin(), command.end(), [](char c) { return c == '<' || c == '>'; })) {
        out += command;
        return;
    }
    std::string shown;
    std::size_t i = 0;
    while (i < command.size()) {
        if (command[i] != '<' && command[i] != '>') {
            shown += command[i++];
            continue;
        }
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        while (i < command.size() && (command[i] == '<' || command[i] == '>')) ++i;
        while (i < command.size() && command[i] == ' ') ++i;
        while (i < command.size() && command[i] != ' ' && command[i] != '|' && command[i] != '<' &&
               command[i] != '>')
            ++i;
    }
    out += shown;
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
    std::string out;
    out.reserve(4096);
    auto line = [&out](std::string_view text) {
        out += text;
        out += crlf;
    };
    line("echo off");
    line("cls");
    line("if not exist Z-Z.ans goto 2");
    line("goto 1");
    line(":2");
    line("TVX " + std::to_string(s.menuChoice) + " " + s.menuStyle.styleLetter + " " + s.menuStyle.boxAnswer);
    // Without a TVX that remakes the screen, the next z-z would come back
    // here for ever.
    line("if not exist Z-Z.ans goto nomenu");
    line("z-z");
    line(":32");
    line("TVX 9");
    line("z-z");
    line(":1");
    line("type Z-Z.ans");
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
    line("goto %err%");
    auto label = [&out](int k) {
        out += ':';
        appendNumber(out, k);
        out += crlf;
    };
    std::string command;
    for (int k = 1; k <= n; ++k) {
        const MenuItem& item = s.menu.menuItems[static_cast<std::size_t>(k)];
        formCommand(command, item);
        const std::string_view extra = trimBlanks(item.extraCommand);
        label(k + 32);
        if (!command.empty()) {
            out += "echo ";
            appendWithoutRedirection(out, command);
            out += crlf;
            line(command);
        }
        if (!extra.empty()) line(extra);
        if (command.empty() && extra.empty()) {
            line("goto :3");
            continue;
        }
        line("z-z");
        // Reached only when the folder moved into has no menu (a CD into a
        // folder without one, another drive): end instead of running the
        // next selection's block.
        line("goto nomenu");
    }
    label(n + 33);
    line("goto :3");
    line(":nomenu");
    line("echo No menu here: Z-Z.BAT or Z-Z.ANS is missing.");
    line(":27");
    line("echo off");
    line("echo QUIT!\x07");
    return out;
}

void writeMenuFiles(ProgramState& s) {
    const std::string screenPath = s.targetDir + "\\Z-Z.ANS";
    const int lastRow = s.console().cursorRow();
    showStatus(s, "-=[Saving " + screenPath + "]=-");
    std::string screen = screenFileText(s, lastRow);

    const std::string batchPath = s.targetDir + "\\Z-Z.BAT";
    showStatus(s, "-=[Saving " + batchPath + "]=-");
    // The keys the screen file shows are the batch file's: the two replace
    // the old pair together, or neither does, and the folder's undo record
    // (what the pair replaces) goes in with them, first.
    std::vector<DosDisk::FileBytes> files{{screenPath, std::move(screen)}, {batchPath, batchFileText(s)}};
    files.insert(files.begin(), undoRecordBeforeWriting(s.disk(), s.targetDir, files));
    s.disk().writeFilesTogether(files);
}
