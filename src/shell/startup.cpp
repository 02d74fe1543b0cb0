#include "shell/startup.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <string>

#include "autocreate/auto_pass.h"
#include "builder/make_menu.h"
#include "builder/style.h"
#include "core/program_state.h"
#include "core/screen_kit.h"
#include "core/text_helpers.h"
#include "platform/dosfs/dos_error.h"
#include "shell/banner.h"
#include "shell/error_report.h"
#include "shell/exit_screen.h"
#include "shell/main_menu.h"
#include "version.h"
#include "workfiles/home_dir.h"

namespace {

const std::string versionLine =
    std::string(" Ver ") + kalvorinVersion + " -=- Kalvorin, the menu maker for DOS directory trees ";

// The command tail as the program sees it: leading blanks removed and a-z
// upper-cased; everything else, trailing blanks included, kept.
std::string commandTextOf(const std::string& tail) {
    std::size_t first = tail.find_first_not_of(' ');
    return upperAscii(first == std::string::npos ? std::string{} : tail.substr(first));
}

}  // namespace

void startUp(ProgramState& s, bool feedCommandKey) {
    Console& con = s.console();
    con.setWindow(1, screenRows);
    con.setColour(7, 0);
    con.clearScreen();
    s.commandText = s.launchCommandText;
    s.pendingKey = feedCommandKey ? s.commandText : std::string{};
    long first = numericValue(std::string(1, charAt(s.commandText, 1)));
    // With --yes a script may start a pass too (3 or 4): nothing is asked.
    const bool scriptedPass = s.answerYes && (first == 3 || first == 4);
    if (first > 2 && !scriptedPass) s.pendingKey.clear();
    s.highlightRow = 0;
}

Next showTitle(ProgramState& s) {
    Console& con = s.console();
    clearPerMenuTables(s);
    con.setWindow(1, screenRows);
    con.setColour(11, 1);
    con.clearScreen();
    // The line lit is that of the key the last choice was made with: the
    // pre-typed key at a start, the key that began a walk, and between two
    // folders of a pass the choice the pass made, as its digit typed would.
    // The menu choice is a 16-bit number; a long digit string must not
    // overflow the highlight row worked out from it.
    const long lastKey = s.autoPass ? s.menuChoice : numericValue(s.pendingKey);
    s.mainMenuLine = static_cast<int>(std::clamp(lastKey, -32768L, 32767L));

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
    if (s.strayTemporariesRemovedIn != s.homeDir) {
        s.disk().removeStrayTemporaries(s.homeDir);
        s.strayTemporariesRemovedIn = s.homeDir;
    }
    s.targetDir = ".";
    switch (detectPass(s)) {
    case PassFound::finished: return Next::exitScreen;
    case PassFound::directory: return Next::passFolder;
    case PassFound::none: break;
    }
    // A progress file that a pass in another tvx holds is that pass's.
    const std::string progressFile = s.homeDir + "TVX.DIR";
    if (s.disk().fileExists(progressFile) && s.disk().holdLock(progressFile))
        s.disk().deleteIfPresent(progressFile);
    buildAnsiCodeTable(s);
    return Next::mainMenu;
}

int runProgram(Platform& io, const std::string& commandTail, RunOptions options) {
    ProgramState s;
    s.io = &io;
    s.launchCommandText = commandTextOf(commandTail);
    s.answerYes = options.answerYes;
    // The whole path of the program: each step returns where to go next, so
    // a pass over any number of directories runs in constant stack depth.
    // Only the ways out that no step chooses (Ctrl-C, the end of the keys, a
    // DOS error) arrive as exceptions.
    Next next = Next::startUp;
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
                break;
            case Next::mainMenu:
                next = runMainMenu(s);
                break;
            case Next::singleMenu:
                makeMenu(s);
                next = Next::exitScreen;
                break;
            case Next::passFolder:
                next = makePassMenu(s);
                break;
            case Next::passStep:
                next = endOfPassStep(s);
                break;
            case Next::exitScreen:
                return showExitScreen(s);
            }
        } catch (const ProgramEnd& end) {
            // Ctrl-C, a signal or a quit behind the too-small notice ends a
            // pass with the program: nobody would watch a later start take
            // it up.
            if (s.autoPass) dropProgressFile(s);
            return end.status;
        } catch (const KeyInputEnded&) {
            std::cerr << "tvx: key input ended\n";
            return 3;
        } catch (const std::bad_alloc&) {
            // Out of memory: a pass ends as Ctrl-C ends it, its files tidied
            // as far as the memory left allows, and the end is reported.
            if (s.autoPass) dropProgressFile(s);
            try {
                s.disk().deleteIfPresent("\\TVX.TMP");
                s.disk().deleteIfPresent("TVX.TMP");
            } catch (...) {
                // What cannot be deleted now stays; the end is what matters.
            }
            throw;
        } catch (const DosError& error) {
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
