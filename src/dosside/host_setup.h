#pragma once
// The DOS that tvx works in, from the host: its drives, its PATH and the
// shell the menus are written for, each from its TVX_ variable or else from
// the user's DOSBox configuration, and the lines that tell the user where
// they came from.
#include <optional>
#include <string>
#include <vector>

#include "dosside/dosbox_autoexec.h"
#include "dosside/dosbox_conf.h"
#include "platform/dosfs/dos_drives.h"

struct HostSetup {
    DosDrives drives;
    std::string dosPath;  // the DOS PATH
    DosShellSetting shell;
    std::string confFile;            // the DOSBox configuration read, as shown ("~/..."); "" for none
    std::optional<DosboxConf> conf;  // what it says
    bool drivesFromConf = false;     // at least one drive is its mount
    std::array<bool, 26> mountedByConf{};  // the drives that are its mounts
    bool implicitDriveC = false;     // no drive asked for: drive C is the start folder
    std::vector<std::string> messages;  // for stderr, each a whole line without "\n"
};

// TVX_DOS_SHELL: unset, empty or "command" for a DOS COMMAND.COM, "dosbox"
// for DOSBox's own shell. Empty, with the reason in whyNot, for any other
// value.
std::optional<DosShellSetting> dosShellFromEnvironment(std::string& whyNot);

// The user's configuration as the set-up read it, when its mounts are drives.
std::optional<UserDosbox> userDosboxOf(const HostSetup& setup);

// confOption is --dosbox-conf's file ("" when not given; TVX_DOSBOX_CONF is
// read then). Without a file named and with no TVX_DRIVE_* set, the user's
// own DOSBox configuration is looked for. Empty, with the reason in whyNot,
// when the set-up is unusable: a file that cannot be read or is malformed, a
// drive folder that is not one, a start folder on no drive.
std::optional<HostSetup> hostSetupFromEnvironment(const std::string& confOption, std::string& whyNot);
