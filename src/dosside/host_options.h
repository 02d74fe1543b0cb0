#pragma once
// The host's own command-line options and settings around the DOS program:
// --install-dos-tvx and --dosbox-autoexec, over the DOSBox set-up.
#include <optional>
#include <string>

#include "dosside/dosbox_autoexec.h"
#include "dosside/host_setup.h"

// Runs --install-dos-tvx DOSFOLDER or --dosbox-autoexec and returns the exit
// status; nothing (and does nothing) for any other command line.
std::optional<int> runHostOption(int argc, char** argv, const HostSetup& setup);
