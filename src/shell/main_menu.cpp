#include "shell/main_menu.h"

#include <array>
#include <chrono>
#include <thread>

#include "autocreate/auto_pass.h"
#include "autocreate/tree_walk.h"
#include "builder/capture.h"
#include "builder/layout.h"
#include "builder/matching.h"
#include "builder/menu_files.h"
#include "builder/style.h"
#include "help/help_reader.h"
#include "shell/exit_screen.h"
#include "shell/program_state.h"
#include "shell/screen_kit.h"
#include "shell/startup.h"
#include "teach/command_list.h"
#include "workfiles/command_table.h"
#include "workfiles/home_dir.h"

namespace {

const std::array<std::string, 7> menuLines{
    " [0] ...................... Describe what TVX is and how to use it ",
    " [1] ............................. Create a single ANSI COLOR menu ",
    " [2] .............................. Create a single ASCII B/W menu ",
    " [3] Create ANSI COLOR menus for this path and it's sub-directorys ",
    " [4]  Create ASCII B/W menus for this path and it's sub-directorys ",
    " [5] ................... Customize TVX by teaching it NEW commands ",
    " [6] or [ESC] ................ To QUIT using TVX and return to DOS ",
};

// The position of a key in this table (from 1) is its action code.
const std::string keyTable = std::string("1234506") + key::escape;

enum Action { refused = 0, colourMenu = 1, bwMenu = 2, colourTree = 3, bwTree = 4, teach = 5, help = 6,
              quit = 7, quitByEscape = 8 };

bool isExtended(const std::string& k, unsigned char scan) {
    return k.size() >= 2 && k[0] == '\0' && static_cast<unsigned char>(k[1]) == scan;
}

// Waits until the clock's whole second changes, so that the style screen
// comes up on a fresh second; never longer than one real second, since the
// clock handed in may stand still.
void waitForNextSecond(ProgramState& s) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::seconds(1);
    const long start = s.io->secondsOfDay();
    while (s.io->secondsOfDay() == start && clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

[[noreturn]] void buildMenu(ProgramState& s) {
    captureDirectory(s);
    matchCommands(s);
    layoutMenu(s);
    writeMenuFiles(s);
    // The writer ends the build itself; these keep the promise never to
    // return should it come back.
    if (s.autoPass) endOfPassStep(s);
    showExitScreen(s);
}

}  // namespace

void drawMainMenu(ProgramState& s) {
    Console& con = s.console();
    con.gotoRowCol(15, 1);
    con.setColour(14, 1);
    s.highlightRow = 16 + s.menuChoice;
    for (const auto& line : menuLines) printChoiceLine(s, line);
    con.setColour(10, 1);
    drawFrame(s, 15, 6, 23, 76);
}

void drawMainMenuPrompt(ProgramState& s) {
    Console& con = s.console();
    con.gotoRowCol(24, 1);
    con.setColour(15, 1);
    printCentered(s, std::string("-=[ ") + char(24) + " & " + char(25) +
                         " To Move and (ENTER) To Select or Tap (0-6) ]=-");
}

void runMainMenu(ProgramState& s) {
    for (;;) {
        s.console().setColour(14, 1);
        while (s.pendingKey.empty()) s.pendingKey = s.keyboard().readKey();
        if (isExtended(s.pendingKey, key::scanUp)) {
            s.pendingKey.clear();
            if (--s.menuChoice < 0) s.menuChoice = 6;
            drawMainMenu(s);
            continue;
        }
        if (isExtended(s.pendingKey, key::scanDown)) {
            s.pendingKey.clear();
            if (++s.menuChoice > 6) s.menuChoice = 0;
            drawMainMenu(s);
            continue;
        }
        if (s.pendingKey[0] == key::enter) {
            // The digit of the highlighted line; a highlight off the menu
            // (a strange pre-typed number) has none and is refused below.
            const int item = s.highlightRow - 16;
            s.pendingKey = item >= 0 && item <= 9 ? std::string(1, static_cast<char>('0' + item)) : "?";
        }
        const std::size_t at = keyTable.find(s.pendingKey[0]);
        const int action = at == std::string::npos ? refused : static_cast<int>(at) + 1;
        if (action == refused) {
            s.io->beep();
            s.pendingKey.clear();
            continue;
        }
        s.menuChoice = action;
        dispatchChoice(s);
    }
}

void dispatchChoice(ProgramState& s) {
    const int choice = s.menuChoice;
    if (choice == quit || choice == quitByEscape) showExitScreen(s);
    if (choice == help) {
        showHelp(s);
        restartProgram(s);
    }
    s.menuStyle.styleRows = choice == colourMenu ? 6 : 1;
    s.menuStyle.colourMenu = choice % 2 == 1 ? 1 : 0;
    if (s.autoPass) {
        styleForPass(s);
        showPassProgress(s);
        buildMenu(s);
    }
    if (choice != teach) {
        waitForNextSecond(s);
        chooseMenuStyle(s);
    } else {
        deriveStyleFields(s);
    }
    showStatus(s, "-=[Finding TVX.EXE Location]=-");
    const char drive = readCurrentDrive(s);
    writeKeyReader(s, s.homeDir, drive);
    loadCommandTable(s);
    if (choice == teach) {
        s.console().clearScreen();
        runCommandEditor(s);
        restartProgram(s);
    }
    if (choice == colourTree || choice == bwTree) {
        walkDirectoryTree(s);
        if (s.menuChoice > 0) returnToTitle(s);
        restartProgram(s);
    }
    buildMenu(s);
}
