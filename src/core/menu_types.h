#pragma once
// What a menu is made of: its selections, its style and its borders.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/command_row.h"

// One selection or group separator of a menu.
struct MenuItem {
    std::string label;
    std::string commandPart1;
    std::string commandTail;
    std::string extraCommand;
    std::string extension;
    std::string typeCode;
    int colourClass = 0;  // 1-5, kept beside the row; moves with it in a sort
    // A selection that shows another page of the menu: that page's number
    // (1 for Z-Z.BAT); 0 for every other selection.
    int showsPage = 0;
    bool operator==(const MenuItem&) const = default;
};

// Empties an item in place, as MenuItem{} would leave it, without freeing
// its strings' room: the menu's table is emptied and filled again for every
// folder. A new field of MenuItem needs its line here (the size check says
// so).
inline void emptyItem(MenuItem& item) {
    static_assert(sizeof(MenuItem) == 6 * sizeof(std::string) + 2 * sizeof(int), "emptyItem empties every field");
    item.label.clear();
    item.commandPart1.clear();
    item.commandTail.clear();
    item.extraCommand.clear();
    item.extension.clear();
    item.typeCode.clear();
    item.colourClass = 0;
    item.showsPage = 0;
}

inline constexpr int maxSelections = 90;
// The pages one folder's menu may have: Z-Z.BAT, Z-Z2.BAT ... Z-Z999.BAT.
inline constexpr int maxMenuPages = 999;

// One match of a command row with the listing, kept so that a folder with
// more matches than one page holds can be laid out page by page: the row,
// the kind of selection and the name and extension columns (the first 12)
// of the listing line it was made from (empty for MENU and SWAP rows).
// A big folder keeps one for every entry, so the columns are held in the
// match itself, in 16 bytes.
struct MatchedSelection {
    MatchedSelection() = default;
    MatchedSelection(int row, CommandType kind, std::string_view line)
        : row(static_cast<std::int16_t>(row)), kind(kind),
          length(static_cast<std::uint8_t>(std::min(line.size(), sizeof columns))) {
        line.copy(columns, length);
    }
    std::string_view line() const { return {columns, length}; }

    std::int16_t row = 0;
    CommandType kind = CommandType::menu;
    std::uint8_t length = 0;
    char columns[12] = {};
};
static_assert(commandRowsInTable < 32768, "a row number fits a match's 16 bits");
static_assert(sizeof(MatchedSelection) == 16);

// The listing's first room, lines 0-201; a bigger folder makes it grow.
inline constexpr int dirEntryRoom = 202;

struct MenuStyle {
    int styleRows = 6;
    int colourMenu = 1;
    char styleLetter = 'A';
    int borderSet = 0;
    int scheme = 0;
    std::string boxAnswer = "N";
    int boxColourFlag = 1;
    int baseColour = 1;
    int frameColour = 7;
    std::array<int, 7> boxColours{};  // entries 1-6 used
};

// The border strings of one border set for an inner width (buildBorders).
struct BorderStrings {
    std::string vertical;
    std::string top;
    std::string middle;
    std::string bottom;
};
