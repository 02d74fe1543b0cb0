#include "platform/interpreter.h"
#include <string>

// Placeholder: replaced by the host platform implementation.
void runCommandLine(const DosDisk&, const std::string&) {}
std::string commandOutput(const DosDisk&, const std::string&) { return ""; }
