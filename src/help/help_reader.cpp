#include "help/help_reader.h"

// Placeholder: replaced by the help implementation.
const std::vector<std::string>& helpText() { static std::vector<std::string> lines; return lines; }
void showHelp(ProgramState&) {}
