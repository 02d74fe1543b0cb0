#include "shell/startup.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "autocreate/auto_pass.h"
#include "builder/style.h"
#include "core/program_state.h"
#include "core/screen_kit.h"
#include "core/text_helpers.h"
#include "platform/dos_error.h"
#include "platform/dos_folder_tables.h"
#include "shell/error_report.h"
#include "shell/exit_screen.h"
#include "shell/main_menu.h"
#include "version.h"
#include "workfiles/home_dir.h"

namespace {

// The banner art, '#' a full block (219) and '.' the light shade (176), kept
// as a picture so that it can be read and changed here.
constexpr std::array<const char*, 9> bannerPicture{
    "..............................................................................",
    ".......##...##...........###...............................##.................",
    ".......##..##.............##..................................................",
    ".......##.##.....#####....##...##...##...#####...##.###...###...##.###........",
    ".......####..........##...##...##...##..##...##..###..##...##...###..##.......",
    ".......##.##.....######...##...##...##..##...##..##........##...##...##.......",
    ".......##..##...##...##...##....##.##...##...##..##........##...##...##.......",
    ".......##...##...######..####....###.....#####...##.......####..##...##.......",
    "..............................................................................",
};

const std::string versionLine =
    std::string(" Ver ") + kalvorinVersion + " -=- Kalvorin, the menu maker for DOS directory trees ";

// The command tail as the program sees it: leading blanks removed and a-z
// upper-cased; everything else, trailing blanks included, kept.
std::string commandTextOf(const std::string& tail) {
    std::size_t first = tail.find_first_not_of(' ');
    return upperAscii(first == std::string::npos ? std::string{} : tail.substr(first));
}

}  // namespace

void drawBanner(Console& con) {
    // Every title shows the same picture: its glyphs are worked out once.
    static const std::vector<std::string> glyphs = [] {
        std::vector<std::string> lines;
        for (std::string line : bannerPicture) {
            for (char& c : line) c = static_cast<char>(c == '#' ? 219 : 176);
            lines.push_back(std::move(line));
        }
        return lines;
    }();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        con.gotoRowCol(2 + static_cast<int>(i), 2);
        con.print(glyphs[i]);
        con.lineEnd();
    }
}

void startUp(ProgramState& s, bool feedCommandKey) {
    Console& con = s.console();
    con.setWindow(1, screenRows);
    con.setColour(7, 0);
    con.clearScreen();
    s.commandText = s.launchCommandText;
    s.pendingKey = feedCommandKey ? s.commandText : std::string{};
    long first = numericValue(std::string(1, charAt(s.commandText, 1)));
    if (first > 2) s.pendingKey.clear();
    s.highlightRow = 0;
}

Next showTitle(ProgramState& s) {
    Console& con = s.console();
    clearPerMenuTables(s);
    con.setWindow(1, screenRows);
    con.setColour(11, 1);
    con.clearScreen();
    // The menu choice is a 16-bit number; a long digit string must not
    // overflow the highlight row worked out from it.
    s.mainMenuLine = static_cast<int>(std::clamp(numericValue(s.pendingKey), -32768L, 32767L));

    drawBanner(con);
    // Row 11 stays empty; the version line goes on row 12, invisible (blue on
    // blue) on every title but the first after a start or a restart.
    if (s.highlightRow == 0)
        con.setColour(15, 1);
    else
        con.setColour(1, 1);
    con.gotoRowCol(11, 1);
    printCentered(s, versionLine);

    s.autoPass = false;
    drawMainMenu(s);
    drawMainMenuPrompt(s);
    s.homeDir = findHomeDir(s);
    s.disk().removeStrayTemporaries(s.homeDir);
    s.targetDir = ".";
    if (detectPass(s) == PassFound::finished) return Next::exitScreen;
    if (!s.autoPass) {
        // A progress file that a pass in another tvx holds is that pass's.
        const std::string progressFile = s.homeDir + "TVX.DIR";
        if (s.disk().fileExists(progressFile) && s.disk().holdLock(progressFile))
            s.disk().deleteIfPresent(progressFile);
        buildAnsiCodeTable(s);
    }
    return Next::mainMenu;
}

int runProgram(Platform& io, const std::string& commandTail) {
    ProgramState s;
    s.io = &io;
    s.launchCommandText = commandTextOf(commandTail);
    // The whole path of the program: each step returns where to go next, so
    // a pass over any number of directories runs in constant stack depth.
    // Only the ways out that no step chooses (Ctrl-C, the end of the keys, a
    // DOS error) arrive as exceptions.
    Next next = Next::startUp;
    // A pass takes up its next folder and makes that folder's menu in one
    // disk step: no key is waited for between the two. The step ends with
    // the menu, and before anything that waits.
    std::optional<DiskStep> passFolderStep;
    for (;;) {
        try {
            switch (next) {
            case Next::startUp:
                startUp(s, true);
                next = Next::title;
                break;
            case Next::restart:
                resetProgramState(s);
                startUp(s, false);
                next = Next::title;
                break;
            case Next::title:
                next = showTitle(s);
                if (!s.autoPass || next != Next::mainMenu) passFolderStep.reset();
                break;
            case Next::mainMenu:
                next = runMainMenu(s);
                break;
            case Next::passStep:
                passFolderStep.reset();
                next = endOfPassStep(s);
                if (next == Next::title) passFolderStep.emplace();
                break;
            case Next::exitScreen:
                passFolderStep.reset();
                return showExitScreen(s);
            }
        } catch (const ProgramEnd& end) {
            return end.status;
        } catch (const KeyInputEnded&) {
            std::cerr << "tvx: key input ended\n";
            return 3;
        } catch (const std::bad_alloc&) {
            // Out of memory: a pass ends as Ctrl-C ends it, its files tidied
            // as far as the memory left allows, and the end is reported.
            passFolderStep.reset();
            if (s.autoPass) dropProgressFile(s);
            try {
                s.disk().deleteIfPresent("\\TVX.TMP");
                s.disk().deleteIfPresent("TVX.TMP");
            } catch (...) {
                // What cannot be deleted now stays; the end is what matters.
            }
            throw;
        } catch (const DosError& error) {
            passFolderStep.reset();
            // A pass that ends here would be taken up by the next start, with
            // nobody watching it: it ends as Ctrl-C ends it.
            if (s.autoPass) dropProgressFile(s);
            try {
                return showErrorReport(s, error);
            } catch (const ProgramEnd& end) {
                return end.status;  // Ctrl-C at the report's key wait
            }
        }
    }
}
