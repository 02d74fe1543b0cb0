#pragma once
// The host's own command-line options and settings around the DOS program:
// the DOS shell the menus are written for, and the DOSBox set-up.
#include <optional>
#include <string>

#include "dosside/dosbox_autoexec.h"
#include "dosside/host_setup.h"

// TVX_DOS_SHELL: unset, empty or "command" for a DOS COMMAND.COM, "dosbox"
// for DOSBox's own shell. Empty, with the reason in whyNot, for any other
// value.
std::optional<DosShellSetting> dosShellFromEnvironment(std::string& whyNot);

// Runs --install-dos-tvx DOSFOLDER or --dosbox-autoexec and returns the exit
// status; nothing (and does nothing) for any other command line.
std::optional<int> runHostOption(int argc, char** argv, const HostSetup& setup);
