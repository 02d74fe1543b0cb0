#include "core/program_state.h"

void clearPerMenuTables(ProgramState& s) {
    s.menu = MenuTables{};
    s.menuStyle.boxColours.fill(0);
}

void resetProgramState(ProgramState& s) {
    Platform* io = s.io;
    std::string launch = s.launchCommandText;
    s = ProgramState{};
    s.io = io;
    s.launchCommandText = launch;
}
