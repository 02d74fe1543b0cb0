#pragma once
// The lines of a DOSBox [autoexec] section under which the menus made for
// the current drives and DOS PATH run: mounts, a PATH that holds Z-KEY.COM
// and TVX.EXE, the current folder, and notes as REM lines.
#include <string>

#include "platform/platform.h"

struct DosShellSetting {
    DosShell shell = DosShell::command;
    bool given = false;  // TVX_DOS_SHELL was set
};

// One line per entry, each ending with "\n" (it is pasted into a host file).
std::string dosboxAutoexec(const DosDisk& disk, const std::string& dosPath, DosShellSetting setting);
