#pragma once
// The command interpreter's VOL and DIR, run in-process for one command line
// with an optional output redirection "> FILE".
#include <string>

class DosDisk;

void runCommandLine(DosDisk& disk, const std::string& commandLine);

// The text the interpreter writes for a command (without the redirection);
// lines end with CR LF.
std::string commandOutput(const DosDisk& disk, const std::string& command);
