#include "shell/main_menu.h"

#include <array>
#include <chrono>
#include <thread>

#include "autocreate/tree_walk.h"
#include "builder/style.h"
#include "core/program_state.h"
#include "core/screen_kit.h"
#include "help/help_reader.h"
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

// The main-menu choices by their number (s.menuChoice).
enum class Action { refused = 0, colourMenu = 1, bwMenu = 2, colourTree = 3, bwTree = 4, teach = 5, help = 6,
                    quit = 7, quitByEscape = 8 };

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

}  // namespace

void drawMainMenu(ProgramState& s) {
    Console& con = s.console();
    con.gotoRowCol(15, 1);
    con.setColour(14, 1);
    s.highlightRow = 16 + s.mainMenuLine;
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

Next runMainMenu(ProgramState& s) {
    for (;;) {
        s.console().setColour(14, 1);
        if (s.pendingKey.empty()) s.pendingKey = s.keyboard().readKey().bytes();
        // The command text counts as typed keys: its first is the key.
        const Key k = Key::ofBytes(s.pendingKey);
        if (k == key::up) {
            s.pendingKey.clear();
            if (--s.mainMenuLine < 0) s.mainMenuLine = 6;
            drawMainMenu(s);
            continue;
        }
        if (k == key::down) {
            s.pendingKey.clear();
            if (++s.mainMenuLine > 6) s.mainMenuLine = 0;
            drawMainMenu(s);
            continue;
        }
        char typed = static_cast<char>(k.code());
        if (k.isExtended()) typed = '\0';
        if (k.is(key::enter)) {
            // The digit of the highlighted line; a highlight off the menu
            // (a strange pre-typed number) has none and is refused below.
            const int item = s.highlightRow - 16;
            s.pendingKey = item >= 0 && item <= 9 ? std::string(1, static_cast<char>('0' + item)) : "?";
            typed = s.pendingKey[0];
        }
        const std::size_t at = keyTable.find(typed);
        const int action = at == std::string::npos ? 0 : static_cast<int>(at) + 1;
        if (static_cast<Action>(action) == Action::refused) {
            s.io->beep();
            s.pendingKey.clear();
            continue;
        }
        s.menuChoice = action;
        return dispatchChoice(s);
    }
}

Next dispatchChoice(ProgramState& s) {
    const auto choice = static_cast<Action>(s.menuChoice);
    if (choice == Action::quit || choice == Action::quitByEscape) return Next::exitScreen;
    if (choice == Action::help) {
        showHelp(s);
        return Next::restart;
    }
    setStyleOfChoice(s.menuStyle, s.menuChoice);
    if (choice != Action::teach) {
        waitForNextSecond(s);
        if (!chooseMenuStyle(s)) return Next::restart;
    } else {
        deriveStyleFields(s);
    }
    showStatus(s, "-=[Finding TVX.EXE Location]=-");
    const char drive = readCurrentDrive(s, choice == Action::colourMenu || choice == Action::bwMenu);
    writeKeyReader(s, s.homeDir, drive);
    loadCommandTable(s);
    if (choice == Action::teach) {
        s.console().clearScreen();
        runCommandEditor(s);
        return Next::restart;
    }
    // A walk agreed to makes TVX.DIR, which the title then takes up.
    if (choice == Action::colourTree || choice == Action::bwTree)
        return walkDirectoryTree(s) ? Next::title : Next::restart;
    return Next::singleMenu;
}
