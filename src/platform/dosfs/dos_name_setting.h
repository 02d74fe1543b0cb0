#pragma once
// The name rules as the user sets them: which emulator's drive cache the
// menus are made for, and whether its long file names are on. Given as the
// texts of the settings (TVX_DOS_NAMES, TVX_DOS_LFN or a configuration
// file's values), so that every source is read the same way.
#include <optional>
#include <string>
#include <string_view>

#include "platform/dosfs/dos_names.h"

// names: "dosbox" or "" (DOSBox 0.74's names), "dosbox-x"; lfn: "true" or
// "1", "false", "0" or "" (off). Letter case does not count. Anything else
// gives nothing, and whyNot says what was wrong.
std::optional<DosNameRules> dosNameRulesFrom(std::string_view names, std::string_view lfn, std::string& whyNot);
