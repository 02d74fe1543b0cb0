#include "builder/layout.h"

#include <array>
#include <string_view>

#include "builder/capture.h"
#include "builder/style.h"
#include "builder/tree_sort.h"
#include "core/program_state.h"
#include "core/screen_kit.h"
#include "core/text_helpers.h"

namespace {

const std::string parentLabel = "..       <-{";

// One group separator after the selections of each MENU, MOVE and SWAP type,
// and one after each USE1 and USE2 row's selections.
void addSeparators(ProgramState& s) {
    for (int t = 1; t <= 4; ++t) s.menu.typeMarks[static_cast<std::size_t>(t)] = false;
    for (int r = 1; r <= s.commandCount; ++r) {
        const CommandRow& row = s.commandTable[static_cast<std::size_t>(r)];
        const long t = numericValue(row.typeCode);
        if (!s.menu.rowProducedSelection[static_cast<std::size_t>(r)] || s.menu.selectionCount >= maxSelections) continue;
        // Codes below 0 count as MENU rows, as matching treats them.
        const std::size_t mark = t < 0 ? 0 : static_cast<std::size_t>(t);
        const bool marked = mark < s.menu.typeMarks.size() && s.menu.typeMarks[mark];
        if (t <= 2 && marked) continue;
        MenuItem separator;
        separator.typeCode = row.typeCode;
        if (t == 3 || t == 4) separator.extension = row.extension;
        s.menu.menuItems[static_cast<std::size_t>(++s.menu.selectionCount)] = separator;
        if (mark < s.menu.typeMarks.size()) s.menu.typeMarks[mark] = true;
    }
}

// A cell of the grid is 16 screen cells in three colours: bars and frame in
// the frame's, the choice's character and label in the cell's own. It goes
// to the console as one piece.
void drawCell(ProgramState& s, int n, int frame, int frameBack) {
    Console& con = s.console();
    const BorderStrings& b = s.borders;
    const MenuStyle& m = s.menuStyle;
    const std::uint8_t frameAttr = attributeOf(frame, frameBack);
    if (n > s.menu.selectionCount || s.menu.menuItems[static_cast<std::size_t>(n)].label.empty()) {
        con.setColour(frame, frameBack);
        con.print(b.middle);
        return;
    }
    const MenuItem& item = s.menu.menuItems[static_cast<std::size_t>(n)];
    std::string parentName;
    std::string_view text = item.label;
    if (text == parentLabel) text = parentName = parentDirName(s, item.label);
    const int cellBack =
        m.colourMenu == 1 ? m.boxColours[static_cast<std::size_t>(item.colourClass) % m.boxColours.size()] : 8;
    const std::uint8_t cellAttr = attributeOf(frame, cellBack);
    const std::uint8_t bar = static_cast<std::uint8_t>(b.vertical.front());
    // A label is shown in 12 characters: a shorter one is padded so that the
    // right bar stays where the box needs it, a longer one cut.
    constexpr std::size_t labelWidth = 12;
    std::array<Cell, labelWidth + 4> cells;
    cells[0] = Cell{bar, frameAttr};
    cells[1] = Cell{static_cast<std::uint8_t>(n + 32), cellAttr};
    cells[2] = Cell{bar, frameAttr};
    for (std::size_t i = 0; i < labelWidth; ++i)
        cells[3 + i] = Cell{i < text.size() ? static_cast<std::uint8_t>(text[i]) : std::uint8_t{' '}, cellAttr};
    cells[labelWidth + 3] = Cell{bar, frameAttr};
    con.setColour(frame, frameBack);
    con.printCells(cells);
}

void drawLegend(ProgramState& s, int row, int left, int columns, int frame) {
    Console& con = s.console();
    const MenuStyle& m = s.menuStyle;
    con.gotoRowCol(row, left);
    con.setColour(frame, m.colourMenu * m.boxColours[2]);
    con.print(" {ESC}--> QUIT! ");
    if (columns == 1) con.gotoRowCol(++row, left);
    con.setColour(frame, m.colourMenu * m.boxColours[3]);
    con.print(" {SPACE}--> TVX ");
    if (columns < 3) con.gotoRowCol(++row, left);
    con.setColour(frame, m.colourMenu * m.boxColours[4]);
    con.print(" Press a Choice:");
    con.setColour(7, 0);
    con.printChar(' ');
}

}  // namespace

MenuGrid chooseGrid(int selections) {
    MenuGrid grid{5, (selections + 4) / 5};
    for (int c = 5; c >= 1; --c) {
        const int rows = (selections + c - 1) / c;
        if (rows <= 18 && rows < 4 * c + 2) grid = {c, rows};
    }
    return grid;
}

void layoutMenu(ProgramState& s) {
    arrangeSelections(s);
    drawMenu(s);
}

void arrangeSelections(ProgramState& s) {
    showStatus(s, "-=[Sorting Menu Items]=-");
    // A pass keeps its scratch listing for the next folder's.
    if (!s.autoPass) {
        s.disk().deleteIfPresent(listingScratch);
        s.listingKept = false;
    }

    addSeparators(s);
    if (s.menu.selectionCount >= 2) {
        treeSort(s, SortMode::menuItems, 1, s.menu.selectionCount);
        // The line after the last group has nothing below it.
        if (s.menu.menuItems[static_cast<std::size_t>(s.menu.selectionCount)].label.empty()) --s.menu.selectionCount;
    }
}

void drawMenu(ProgramState& s) {
    Console& con = s.console();
    const MenuStyle& m = s.menuStyle;
    con.setColour(7, 0);
    con.gotoRowCol(1, 1);
    con.printRepeated(176, 24 * screenCols);
    showStatus(s, "-=[Creating Menu Screen]=-");

    const MenuGrid grid = chooseGrid(s.menu.selectionCount);
    const int c = grid.columns;
    const int h = grid.rows;
    buildBorders(s, m.borderSet, 12);
    const int top = 12 - h / 2;
    const int left = 41 - 8 * c;
    const int frame = m.colourMenu * (m.frameColour + 1) + 7;
    const int frameBack = m.colourMenu * m.baseColour;

    con.setColour(frame, m.colourMenu * m.boxColours[1]);
    con.gotoRowCol(top - 1, 41 - static_cast<int>(s.menuTitle.size() / 2));
    con.print(s.menuTitle);

    con.setColour(frame, frameBack);
    con.gotoRowCol(top, left);
    for (int j = 0; j < c; ++j) con.print(s.borders.top);

    for (int i = 1; i <= h; ++i)
        for (int j = 0; j < c; ++j) {
            con.gotoRowCol(top + i, left + 16 * j);
            drawCell(s, j * h + i, frame, frameBack);
        }

    con.setColour(frame, frameBack);
    con.gotoRowCol(top + h + 1, left);
    for (int j = 0; j < c; ++j) con.print(s.borders.bottom);

    drawLegend(s, top + h + 2, left, c, frame);
}
