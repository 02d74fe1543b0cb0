#pragma once
// The command interpreter's VOL and DIR, run in-process for one command line
// with an optional output redirection "> FILE".
#include <string>

class DosDisk;

// Returns the text the command wrote, which a redirected command has just put
// into its file: a caller that reads the file back at once can take this.
std::string runCommandLine(DosDisk& disk, const std::string& commandLine);

// The text the interpreter writes for a command (without the redirection);
// lines end with CR LF.
std::string commandOutput(const DosDisk& disk, const std::string& command);
