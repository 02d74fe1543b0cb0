#include "shell/exit_screen.h"

#include "core/program_state.h"
#include "core/screen_kit.h"
#include "shell/banner.h"

int showExitScreen(ProgramState& s) {
    // Called by a menu batch file: end at once so that it can go on.
    if (!s.commandText.empty()) return 0;

    Console& con = s.console();
    con.setColour(0, 1);
    con.clearScreen();
    s.highlightRow = 0;
    drawBanner(con);
    con.lineEnd();
    con.lineEnd();
    con.setColour(15, 1);
    printCentered(s, "Thank You For Using Kalvorin To Make Menus!");
    con.lineEnd();
    con.lineEnd();
    con.setColour(10, 1);
    printCentered(s, "Remember, To Use Menus You Must Type:");
    con.setColour(14, 1);
    printCentered(s, "Z-Z [enter]");
    con.setColour(10, 1);
    printCentered(s, "At Your Dos Prompt");
    con.setColour(12, 1);
    drawFrame(s, con.cursorRow() - 3, 20, con.cursorRow() + 1, 60);
    con.lineEnd();
    con.lineEnd();
    con.setColour(15, 1);
    printCentered(s, "-=[Tap Any Key To Complete Exiting Kalvorin]=-");
    try {
        s.keyboard().readKey();
    } catch (const KeyInputEnded&) {
        // The last wait of the program: with no key left it simply ends.
    }
    return 0;
}
