#include "core/program_state.h"

void clearPerMenuTables(ProgramState& s) {
    // Emptied in place, as MenuTables{} would leave them: a pass does this
    // once per folder, and the tables keep their room for the next menu.
    MenuTables& m = s.menu;
    m.dirEntries.assign(dirEntryRoom, {});
    m.dirText.clear();
    m.dirEntryCount = 0;
    m.folderHoldsLinks = true;
    m.rowProducedSelection.fill(false);
    // The strings keep their room for the next menu's selections.
    for (MenuItem& item : m.menuItems) emptyItem(item);
    m.selectionCount = 0;
    m.typeMarks.fill(false);
    m.matches.clear();
    m.pageNumber = 1;
    m.pageCount = 1;
    m.listedPageCount = 1;
    s.menuStyle.boxColours.fill(0);
}

void resetProgramState(ProgramState& s) {
    Platform* io = s.io;
    std::string launch = s.launchCommandText;
    const bool answerYes = s.answerYes;
    s = ProgramState{};
    s.io = io;
    s.launchCommandText = launch;
    s.answerYes = answerYes;
}
