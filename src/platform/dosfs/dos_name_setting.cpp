/*
 * Turns the two setting texts into one rules value, checking the namer first, so when both are
 * wrong only the namer is reported.
 */
#include "platform/dosfs/dos_name_setting.h"

#include "platform/dosfs/ascii_case.h"

std::optional<DosNameRules> dosNameRulesFrom(std::string_view names, std::string_view lfn, std::string& whyNot) {
    DosNameRules rules;
    const std::string namer = upperAscii(std::string(names));
    // Empty text or "dosbox" falls through both branches and keeps the default namer.
    if (namer == "DOSBOX-X") rules.namer = DosNamer::dosboxX;
    else if (!namer.empty() && namer != "DOSBOX") {
        whyNot = "TVX_DOS_NAMES is \"" + std::string(names) + "\"; use dosbox (DOSBox 0.74's short names) or dosbox-x";
        return std::nullopt;
    }
    const std::string longNames = upperAscii(std::string(lfn));
    // Accepted with either namer, though only DOSBox-X's search for taken names reads it.
    if (longNames == "TRUE" || longNames == "1") rules.lfn = true;
    else if (!longNames.empty() && longNames != "FALSE" && longNames != "0") {
        whyNot = "TVX_DOS_LFN is \"" + std::string(lfn) + "\"; use true or false (DOSBox-X's [dos] lfn setting)";
        return std::nullopt;
    }
    return rules;
}
