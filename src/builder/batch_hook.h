#pragma once
// Appends "IF EXIST Z-Z.BAT Z-Z" to every batch file of the menu's directory
// that does not mention the menu yet.
#include <string>
#include <string_view>
#include <vector>

// What the hook adds: an empty line, then the call. When the file's last
// line has no line end, the first CR LF completes that line instead.
inline constexpr std::string_view hookLines = "\r\nIF EXIST Z-Z.BAT Z-Z\r\n";

struct ProgramState;

// Over the lines of TVX.TMP already read (the capture reads them once for
// the hook and the menu).
void hookBatchFiles(ProgramState& s, const std::vector<std::string>& listingLines);
void hookBatchFile(ProgramState& s, const std::string& listingLine);
