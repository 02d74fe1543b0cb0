#pragma once
// The lines of a DOSBox [autoexec] section under which the menus made for
// the current drives and DOS PATH run: mounts, a PATH that holds Z-KEY.COM
// and TVX.EXE, the current folder, and notes as REM lines.
#include <array>
#include <string>

#include "platform/machine/platform.h"

struct DosShellSetting {
    DosShell shell = DosShell::command;
    bool given = false;  // TVX_DOS_SHELL was set
};

// The user's own DOSBox configuration, when the drives come from it.
struct UserDosbox {
    std::string file;               // as shown to the user ("~/.dosbox/...")
    std::array<bool, 26> mounts{};  // the drives it mounts itself
    std::string dosPath;            // the PATH its autoexec leaves
};

// One line per entry, each ending with "\n" (it is pasted into a host file).
// With the user's configuration, only what it lacks: no mount it has, and a
// PATH line only when its PATH misses the folder of Z-KEY.COM or TVX.EXE.
std::string dosboxAutoexec(DosDisk& disk, const std::string& dosPath, DosShellSetting setting,
                           const UserDosbox* user = nullptr);

// For a user whose own DOSBox configuration's PATH does not reach the
// Z-KEY.COM the menus call: one line saying where it is and the PATH line
// to add ("" when the PATH reaches it, or it is in the menu's own folder).
std::string keyReaderPathNote(DosDisk& disk, const std::string& dosPath, const UserDosbox& user);
