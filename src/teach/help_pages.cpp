#include "teach/help_pages.h"

#include <algorithm>

#include "core/program_state.h"
#include "core/screen_kit.h"

HelpExit showHelpPage(ProgramState& s, const HelpPage& page) {
    Console& con = s.console();
    const ScreenImage kept = con.saveScreen();
    const int keptRow = con.cursorRow();
    const int keptCol = con.cursorCol();
    const std::uint8_t keptAttr = con.currentAttr();

    con.setColour(14, 1);
    con.clearScreen();
    printCentered(s, page.title);
    printCentered(s, std::string(page.title.size(), '-'));
    // The text lines are padded to one width so that each page reads as one
    // left-aligned block in the middle of the screen.
    std::size_t width = 0;
    for (const auto& line : page.lines) width = std::max(width, line.size());
    for (const auto& line : page.lines) printCentered(s, line + std::string(width - line.size(), ' '));
    showStatus(s, page.status);

    if (s.keyboard().readKey().is(key::escape)) return HelpExit::leftEditor;
    con.restoreScreen(kept);
    con.gotoRowCol(keptRow, keptCol);
    const int blink = (keptAttr & 0x80) ? 16 : 0;
    con.setColour((keptAttr & 15) + blink, (keptAttr >> 4) & 7);
    return HelpExit::returned;
}
