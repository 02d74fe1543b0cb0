#include "shell/startup.h"
#include "shell/program_state.h"
#include "platform/dos_error.h"

// Placeholder: replaced by the shell implementation.
int runProgram(Platform&, const std::string&) { return 0; }
void startUp(ProgramState&) {}
void showTitle(ProgramState&) {}
void restartProgram(ProgramState&) { throw RestartRequested{}; }
void returnToTitle(ProgramState&) { throw TitleRequested{}; }
const std::array<std::string, 9>& bannerLines() { static std::array<std::string, 9> lines; return lines; }
