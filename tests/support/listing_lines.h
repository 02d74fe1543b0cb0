#pragma once
// Lines put into a menu's listing as they are, for the tests that start
// from a listing already cut and chosen: their text goes into dirText, as
// the capture keeps it, so that the views in dirEntries outlive the lines.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_state.h"

inline void putListingLines(MenuTables& m, const std::vector<std::string>& lines) {
    m.dirText.clear();
    for (const std::string& line : lines) m.dirText += line;
    m.dirEntries.assign(std::max<std::size_t>(lines.size() + 1, dirEntryRoom), {});
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        m.dirEntries[i] = std::string_view(m.dirText).substr(at, lines[i].size());
        at += lines[i].size();
    }
    m.dirEntryCount = static_cast<int>(lines.size());
}
